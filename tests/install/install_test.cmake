# Installs the build into an empty prefix and uses what it installed as a user would.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${code}): ${command}\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(installed ${LIBDIR}/${SONAME} ${LIBDIR}/libkordin.so.${VERSION} ${LIBDIR}/libkordin.so
        include/kordin.h include/kordin_bulk.h include/kordin_win.h include/kordin_types.h include/kordin_win_kernel.h
        include/kordin_win_windows.h include/kordin_win_dialogs.h include/kordin_window_text.h
        ${LIBDIR}/pkgconfig/kordin.pc
        ${LIBDIR}/cmake/Kordin/KordinConfig.cmake ${BINDIR}/kordin ${BINDIR}/kdload
        share/man/man1/kordin.1 share/bash-completion/completions/kordin)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
run(objdump -p ${prefix}/${LIBDIR}/libkordin.so)
if(NOT output MATCHES "SONAME +${SONAME}\n")
  message(FATAL_ERROR "the library's SONAME is not ${SONAME}:\n${output}")
endif()

# The installed tool finds its library without help.
run(${prefix}/${BINDIR}/kordin --version)
if(NOT output STREQUAL "kordin ${VERSION}\n")
  message(FATAL_ERROR "kordin --version printed '${output}'")
endif()

# So does the installed loader, which says what it is for without opening a window.
run(${prefix}/${BINDIR}/kdload --help)
if(NOT output MATCHES "^usage: kdload\n.*loader")
  message(FATAL_ERROR "kdload --help printed '${output}'")
endif()

# The manual page holds the tool's commands and their options; man renders it.
file(READ ${prefix}/share/man/man1/kordin.1 manual)
foreach(expected "kordin \\- reads and changes xBase tables" ".SS browse" "\\-\\-encoding")
  string(FIND "${manual}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "kordin.1 lacks '${expected}'")
  endif()
endforeach()
find_program(MAN man)
if(MAN)
  run(${MAN} -l ${prefix}/share/man/man1/kordin.1)
endif()

# The completion completes the commands and a command's options from the installed tool.
find_program(BASH bash)
file(WRITE ${WORK_DIR}/complete.sh "source ${prefix}/share/bash-completion/completions/kordin
COMP_WORDS=(${prefix}/${BINDIR}/kordin br); COMP_CWORD=1; _kordin; echo \"\${COMPREPLY[*]}\"
COMP_WORDS=(${prefix}/${BINDIR}/kordin list --f); COMP_CWORD=2; _kordin; echo \"\${COMPREPLY[*]}\"
")
run(${BASH} ${WORK_DIR}/complete.sh)
if(NOT output STREQUAL "browse\n--filter --format\n")
  message(FATAL_ERROR "the completion gave '${output}'")
endif()

# A host built with pkg-config, run with the library from the prefix.
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run(${PKG_CONFIG} --cflags --libs kordin)
separate_arguments(flags UNIX_COMMAND "${output}")
run(${C_COMPILER} -std=c99 -Wall -Wextra -pedantic -Werror "-DKORDIN_VERSION=\"${VERSION}\""
    ${HOST_SOURCE} ${flags} -o ${WORK_DIR}/pkg_config_host)
set(ENV{LD_LIBRARY_PATH} ${prefix}/${LIBDIR})
run(${WORK_DIR}/pkg_config_host)
unset(ENV{LD_LIBRARY_PATH})

# A host built with find_package(Kordin): the imported target carries the headers and library.
run(${CMAKE_COMMAND} -S ${HOST_PROJECT} -B ${WORK_DIR}/cmake_host -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER} -DHOST_SOURCE=${HOST_SOURCE})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake_host)
run(${WORK_DIR}/cmake_host/c_host)
message(STATUS "installed into ${prefix}: pkg-config and find_package hosts ran")
