# KORDIN_SANITIZE=address,undefined builds everything (layers, library, tools, tests) with those
# sanitizers; a finding stops the program with an error, so a test that meets one fails.
# KORDIN_SANITIZE=thread builds with the thread sanitizer instead (it cannot be combined with
# the address sanitizer); a program that met a data race ends with a failing exit status.
if(NOT KORDIN_SANITIZE)
  return()
endif()
if(KORDIN_SANITIZE MATCHES "thread" AND KORDIN_SANITIZE MATCHES "address")
  message(FATAL_ERROR "KORDIN_SANITIZE: the thread sanitizer cannot be combined with address")
endif()
set(kordin_sanitize_flags -fsanitize=${KORDIN_SANITIZE} -fno-omit-frame-pointer)
if(KORDIN_SANITIZE MATCHES "undefined")
  list(APPEND kordin_sanitize_flags -fno-sanitize-recover=undefined)
endif()
add_compile_options(${kordin_sanitize_flags})
add_link_options(-fsanitize=${KORDIN_SANITIZE})

# Every program built from here on (tests, tools, fuzz targets) carries the sanitizers' defaults.
add_library(kordin_sanitizer_defaults OBJECT ${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.c)
link_libraries($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:kordin_sanitizer_defaults>)
