# cmake --install: the library (libkordin.so.3, with its SONAME), the public headers, kordin.pc,
# the CMake package (find_package(Kordin) gives Kordin::kordin), the kordin tool with its manual
# page and bash completion, and the loader kdload.
include(CMakePackageConfigHelpers)

# kordin_win.h gathers the platform's topic headers (kordin_win_*.h): a host includes it.
set(KORDIN_PUBLIC_HEADERS
  ${PROJECT_SOURCE_DIR}/include/kordin.h
  ${PROJECT_SOURCE_DIR}/include/kordin_bulk.h
  ${PROJECT_SOURCE_DIR}/include/kordin_expression_facts.h
  ${PROJECT_SOURCE_DIR}/include/kordin_index_facts.h
  ${PROJECT_SOURCE_DIR}/include/kordin_types.h
  ${PROJECT_SOURCE_DIR}/include/kordin_win.h
  ${PROJECT_SOURCE_DIR}/include/kordin_win_common.h
  ${PROJECT_SOURCE_DIR}/include/kordin_win_desktop.h
  ${PROJECT_SOURCE_DIR}/include/kordin_win_dialogs.h
  ${PROJECT_SOURCE_DIR}/include/kordin_win_gdi.h
  ${PROJECT_SOURCE_DIR}/include/kordin_win_kernel.h
  ${PROJECT_SOURCE_DIR}/include/kordin_win_keys.h
  ${PROJECT_SOURCE_DIR}/include/kordin_win_menus.h
  ${PROJECT_SOURCE_DIR}/include/kordin_win_print.h
  ${PROJECT_SOURCE_DIR}/include/kordin_win_windows.h
  ${PROJECT_SOURCE_DIR}/include/kordin_window_text.h)
set(kordin_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Kordin)

install(TARGETS kordin EXPORT KordinTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${KORDIN_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The programs find the library installed beside them, wherever the prefix is.
file(RELATIVE_PATH program_to_library /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
foreach(program kordin_tool kdload)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${program_to_library}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The tool's manual page, made from its help text by help2man at build time, and its bash
# completion, where bash-completion looks for a command's completion.
if(TARGET kordin_tool)
  include(cmake/KordinManual.cmake)
  install(FILES ${PROJECT_SOURCE_DIR}/tools/kordin/completion/kordin.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kordin)
endif()

# kordin.pc names its prefix relative to where it lies, so the install prefix may change after
# configuring (cmake --install --prefix).
file(RELATIVE_PATH KORDIN_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/kordin.pc.in ${PROJECT_BINARY_DIR}/kordin.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kordin.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(EXPORT KordinTargets NAMESPACE Kordin:: DESTINATION ${kordin_cmake_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KordinConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KordinConfig.cmake INSTALL_DESTINATION ${kordin_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KordinConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KordinConfig.cmake ${PROJECT_BINARY_DIR}/KordinConfigVersion.cmake
  DESTINATION ${kordin_cmake_dir})
