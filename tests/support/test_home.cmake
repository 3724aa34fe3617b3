# The home folder the tests run with: MODE=make empties it before the first test, MODE=check
# fails after the last one when a test left anything in it.
if(MODE STREQUAL "make")
  file(REMOVE_RECURSE ${HOME_DIR})
  file(MAKE_DIRECTORY ${HOME_DIR})
  return()
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE ${HOME_DIR} ${HOME_DIR}/* ${HOME_DIR}/.*)
if(left)
  message(FATAL_ERROR "the tests wrote into their home folder ${HOME_DIR}: ${left}")
endif()
message(STATUS "${HOME_DIR} is still empty")
