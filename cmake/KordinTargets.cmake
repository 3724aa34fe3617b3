# Helpers that give every layer library and test binary the same settings.

set(KORDIN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual)

function(kordin_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${KORDIN_WARNINGS}>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra -Wpedantic>)
  if(KORDIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# kordin_layer(NAME SOURCES ... [DEPENDS ...] [SYSTEM ...])
# One static, position-independent library per folder; all of them go into libkordin.so.
function(kordin_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPENDS;SYSTEM" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${L_DEPENDS} PRIVATE ${L_SYSTEM})
  # kordin.h declares the exports alone here: a layer includes the platform topics it uses.
  target_compile_definitions(${name} PRIVATE KORDIN_EXPORTS_ONLY)
  kordin_warnings(${name})
  set(KORDIN_LAYER_TARGETS ${KORDIN_LAYER_TARGETS} ${name} CACHE INTERNAL "")
endfunction()

# Every test runs with HOME pointed at a folder that is empty when the tests start and is checked
# to be empty when they end (tests/CMakeLists.txt): nothing a test does reaches a user's home.
set(KORDIN_TEST_HOME ${PROJECT_BINARY_DIR}/tests/home)
set(KORDIN_TEST_HOME_PROPERTIES
  FIXTURES_REQUIRED test_home ENVIRONMENT HOME=${KORDIN_TEST_HOME}
  ENVIRONMENT_MODIFICATION XDG_CONFIG_HOME=unset:)

# kordin_test_home(TEST...): the same for tests that are not GoogleTest binaries, which also get
# a profile of their own (a GoogleTest binary's main names one).
function(kordin_test_home)
  foreach(test IN LISTS ARGN)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      KORDIN_WININI=${CMAKE_CURRENT_BINARY_DIR}/${test}.win.ini)
  endforeach()
  set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED test_home)
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT HOME=${KORDIN_TEST_HOME})
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION XDG_CONFIG_HOME=unset:)
endfunction()

# kordin_test(NAME SOURCES ... [DEPENDS ...])
# One GoogleTest binary per folder, registered with ctest test by test.
function(kordin_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPENDS} kordin_test_main GTest::gtest GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    KORDIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KORDIN_PEER_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures/peer/"
    KORDIN_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  kordin_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ${KORDIN_TEST_HOME_PROPERTIES})
endfunction()

# kordin_folder_layer(NAME [DEPENDS ...] [SYSTEM ...]): the folder's library from every .cpp in it.
function(kordin_folder_layer name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  kordin_layer(${name} SOURCES ${sources} ${ARGN})
endfunction()

# kordin_folder_test(NAME [DEPENDS ...]): the folder's test binary from every .cpp in it.
function(kordin_folder_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    kordin_test(${name} SOURCES ${sources} ${ARGN})
  endif()
endfunction()

# kordin_exports_only(TARGET): the shared library resolves every symbol it uses and exports the
# C interface alone.
function(kordin_exports_only target)
  set(map ${PROJECT_SOURCE_DIR}/cmake/kordin_exports.map)
  target_link_options(${target} PRIVATE -Wl,--version-script=${map})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  if(NOT KORDIN_SANITIZE)
    # Sanitizer run-times come with the program that loads the library, not with the library.
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
