# kordin.1: help2man reads `kordin --help` and `kordin --version`; the text of every command's
# own --help is added as the COMMANDS section, so the page says what the tool says. Without
# help2man (scripts/install-deps.sh installs it) the page is left out with a warning.
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(WARNING "help2man not found: the manual page kordin.1 is not built")
  return()
endif()
set(manual ${PROJECT_BINARY_DIR}/kordin.1)
add_custom_command(
  OUTPUT ${manual}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 KORDIN_DISPLAY=headless
          ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:kordin_tool> -DHELP2MAN=${HELP2MAN}
          -DINCLUDE=${PROJECT_BINARY_DIR}/kordin.h2m -DOUTPUT=${manual}
          -P ${PROJECT_SOURCE_DIR}/tools/kordin/make_manual.cmake
  DEPENDS kordin_tool ${PROJECT_SOURCE_DIR}/tools/kordin/make_manual.cmake
  COMMENT "Making the manual page kordin.1 from the tool's help")
add_custom_target(kordin_manual ALL DEPENDS ${manual})
install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
