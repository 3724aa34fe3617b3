# KORDIN_SANITIZE=address,undefined builds everything (layers, library, tools, tests) with those
# sanitizers; a finding stops the program with an error, so a test that meets one fails.
if(NOT KORDIN_SANITIZE)
  return()
endif()
set(kordin_sanitize_flags -fsanitize=${KORDIN_SANITIZE} -fno-omit-frame-pointer)
if(KORDIN_SANITIZE MATCHES "undefined")
  list(APPEND kordin_sanitize_flags -fno-sanitize-recover=undefined)
endif()
add_compile_options(${kordin_sanitize_flags})
add_link_options(-fsanitize=${KORDIN_SANITIZE})
# A C program (the C hosts) loads the C++ library: it needs the sanitizers' C++ parts too.
if(CMAKE_C_COMPILER_ID MATCHES "Clang")
  add_link_options($<$<LINK_LANGUAGE:C>:-fsanitize-link-c++-runtime>)
endif()
