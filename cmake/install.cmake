# cmake --install: the public headers, both libraries, the CMake package (find_package(vantorell)
# gives vantorell::vantorell, the shared library, and vantorell::vantorell_static), vantorell.pc,
# the licence and the library's page, and, where they were built, the two programs with their
# man pages and bash completion.
include(CMakePackageConfigHelpers)

set(VANTORELL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vantorell)
set(VANTORELL_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vantorell
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS vantorell_shared vantorell_static EXPORT vantorell-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The licence goes with every copy.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/docs/library.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(VANTORELL_PROGRAMS)
  install(TARGETS vantorell-play vantorell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/man/vantorell-play.1 ${PROJECT_SOURCE_DIR}/docs/man/vantorell.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # bash-completion loads a command's completion from a file named after it: one file, two names.
  foreach(program vantorell-play vantorell)
    install(FILES ${PROJECT_SOURCE_DIR}/docs/completion/vantorell.bash
      DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
  endforeach()
endif()
install(EXPORT vantorell-targets NAMESPACE vantorell:: DESTINATION ${VANTORELL_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vantorell-config.cmake.in
  ${PROJECT_BINARY_DIR}/vantorell-config.cmake INSTALL_DESTINATION ${VANTORELL_CMAKE_DIR})
# 1.x releases keep the interface of 1.0.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vantorell-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vantorell-config.cmake
  ${PROJECT_BINARY_DIR}/vantorell-config-version.cmake DESTINATION ${VANTORELL_CMAKE_DIR})

# vantorell.pc finds its prefix from its own place (pkg-config's pcfiledir), so the tree works
# wherever `cmake --install --prefix` put it; folders given as absolute paths stay as given.
function(vantorell_pc_path variable folder)
  if(IS_ABSOLUTE "${folder}")
    set(${variable} "${folder}" PARENT_SCOPE)
  else()
    set(${variable} "\${prefix}/${folder}" PARENT_SCOPE)
  endif()
endfunction()
file(RELATIVE_PATH pc_to_prefix /prefix/${VANTORELL_PKGCONFIG_DIR} /prefix)
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
set(PC_PREFIX "\${pcfiledir}/${pc_to_prefix}")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
endif()
vantorell_pc_path(PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
vantorell_pc_path(PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
set(PC_SHARED_DEFINE "")
if(WIN32)
  set(PC_SHARED_DEFINE " -DVANTORELL_SHARED")  # what the DLL's users compile with
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/vantorell.pc.in ${PROJECT_BINARY_DIR}/vantorell.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vantorell.pc DESTINATION ${VANTORELL_PKGCONFIG_DIR})
