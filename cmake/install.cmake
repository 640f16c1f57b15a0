# cmake --install: the public headers, both libraries, the CMake package (find_package(vantorell)
# gives vantorell::vantorell, the shared library, and vantorell::vantorell_static), vantorell.pc,
# the licence and the library's page, and, where they were built, the two programs with their
# man pages and bash completion, and on Linux the viewer's desktop entry, icons and AppStream
# metadata. Three components, the parts a distribution packages apart: `library` (the shared
# library), `development` (headers, static library, CMake and pkg-config files) and `programs`.
include(CMakePackageConfigHelpers)

set(VANTORELL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vantorell)
set(VANTORELL_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The package build (cmake/package.cmake) gives each package its own documentation folder and
# compressed man pages; a plain install keeps one folder and the pages as they are.
if(NOT DEFINED VANTORELL_LIBRARY_DOCDIR)
  set(VANTORELL_LIBRARY_DOCDIR ${CMAKE_INSTALL_DOCDIR})
endif()
if(NOT DEFINED VANTORELL_MAN_PAGES)
  set(VANTORELL_MAN_PAGES ${PROJECT_SOURCE_DIR}/docs/man/vantorell-play.1
    ${PROJECT_SOURCE_DIR}/docs/man/vantorell.1)
endif()

# The metadata carries the version of the release.
set(VANTORELL_METAINFO ${PROJECT_BINARY_DIR}/${VANTORELL_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/data/${VANTORELL_APP_ID}.metainfo.xml.in ${VANTORELL_METAINFO}
  @ONLY)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vantorell
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(TARGETS vantorell_shared vantorell_static EXPORT vantorell-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library)
# The licence goes with every copy (in the packages, as each one's copyright file).
if(NOT VANTORELL_DEB)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${VANTORELL_LIBRARY_DOCDIR}
    COMPONENT development)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/docs/library.md DESTINATION ${VANTORELL_LIBRARY_DOCDIR}
  COMPONENT development)
if(VANTORELL_PROGRAMS)
  install(TARGETS vantorell-play vantorell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT programs)
  install(FILES ${VANTORELL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
  # bash-completion loads a command's completion from a file named after it: one file, two names.
  foreach(program vantorell-play vantorell)
    install(FILES ${PROJECT_SOURCE_DIR}/docs/completion/vantorell.bash
      DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program}
      COMPONENT programs)
  endforeach()
  # The desktop opens .nfo files with the viewer (an entry for the file manager's "Open
  # With", not for the menu), shows its icon from the hicolor theme and lists it in software
  # centres (the AppStream metadata). Every file is named by the reverse-DNS id.
  if(NOT WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/data/${VANTORELL_APP_ID}.desktop
      DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT programs)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT programs)
    install(FILES ${VANTORELL_METAINFO}
      DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT programs)
  endif()
endif()
install(EXPORT vantorell-targets NAMESPACE vantorell:: DESTINATION ${VANTORELL_CMAKE_DIR}
  COMPONENT development)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vantorell-config.cmake.in
  ${PROJECT_BINARY_DIR}/vantorell-config.cmake INSTALL_DESTINATION ${VANTORELL_CMAKE_DIR})
# 1.x releases keep the interface of 1.0.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vantorell-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vantorell-config.cmake
  ${PROJECT_BINARY_DIR}/vantorell-config-version.cmake DESTINATION ${VANTORELL_CMAKE_DIR}
  COMPONENT development)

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
install(FILES ${PROJECT_BINARY_DIR}/vantorell.pc DESTINATION ${VANTORELL_PKGCONFIG_DIR}
  COMPONENT development)
