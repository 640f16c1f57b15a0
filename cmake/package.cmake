# The Debian packages (`make deb`, CPack's DEB generator), as Debian splits a library:
#   vantorell          the viewer and vantorell-play, their man pages, completion, desktop files
#   libvantorell1      the shared library
#   libvantorell-dev   headers, static library, CMake package and vantorell.pc
# Run-time dependencies are computed by dpkg-shlibdeps. VANTORELL_DEB lays the install out as
# the packages want it (a documentation folder with the copyright and changelog in each
# package, man pages compressed); configure it with the prefix /usr and Debian's build flags.
set(VANTORELL_DEB_MAINTAINER "The Vantorell developers <maintainers@vantorell.example>"
  CACHE STRING "The packages' Maintainer field")

set(deb_components programs library development)
set(deb_package_programs vantorell)
set(deb_package_library libvantorell1)
set(deb_package_development libvantorell-dev)

set(VANTORELL_LIBRARY_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${deb_package_development})
set(deb_work ${PROJECT_BINARY_DIR}/deb)
file(MAKE_DIRECTORY ${deb_work})

# The licence in the machine-readable copyright format; Debian calls the MIT licence "Expat".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
string(APPEND copyright "Upstream-Name: ${PROJECT_NAME}\nSource: ${PROJECT_HOMEPAGE_URL}\n\n")
string(APPEND copyright "Files: *\nCopyright: 2026 The Vantorell developers\nLicense: Expat\n")
foreach(line IN LISTS licence_lines)
  if(line STREQUAL "")
    set(line ".")
  endif()
  string(APPEND copyright " ${line}\n")
endforeach()
file(WRITE ${deb_work}/copyright "${copyright}")

# Man pages and changelogs are compressed, the same bytes on every build (gzip -n: no name or
# time inside).
set(deb_changelog ${deb_work}/changelog)
execute_process(COMMAND date -u -R -d ${VANTORELL_RELEASE_DATE} OUTPUT_VARIABLE release_day
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${deb_changelog} "${PROJECT_NAME} (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}.\n\n"
  " -- ${VANTORELL_DEB_MAINTAINER}  ${release_day}\n")
set(deb_compressed)
set(VANTORELL_MAN_PAGES)
foreach(source ${deb_changelog} ${PROJECT_SOURCE_DIR}/docs/man/vantorell-play.1
    ${PROJECT_SOURCE_DIR}/docs/man/vantorell.1)
  get_filename_component(name ${source} NAME)
  set(output ${deb_work}/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  list(APPEND deb_compressed ${output})
  if(name MATCHES "\\.1$")
    list(APPEND VANTORELL_MAN_PAGES ${output})
  endif()
endforeach()
add_custom_target(vantorell_deb_files ALL DEPENDS ${deb_compressed} ${deb_work}/symbols)

foreach(component ${deb_components})
  install(FILES ${deb_work}/copyright ${deb_work}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${deb_package_${component}} COMPONENT ${component})
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${deb_package_${component}})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
# Each package's summary is the first line of its component's description; CPack puts a
# package-wide summary above it unless that summary is CPack's own default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_VENDOR "The Vantorell developers")
set(CPACK_PACKAGE_CONTACT ${VANTORELL_DEB_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${deb_components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The library's shlibs and symbols files and its ldconfig trigger are ours. CPack (3.25) also writes
# maintainer scripts that run ldconfig for any library under /usr/lib, which Debian replaced by
# the trigger; scripts/build-deb takes them out of the package again.
file(WRITE ${deb_work}/shlibs "libvantorell 1 ${deb_package_library} (>= ${PROJECT_VERSION})\n")
file(WRITE ${deb_work}/triggers "activate-noawait ldconfig\n")
add_custom_command(OUTPUT ${deb_work}/symbols
  COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:vantorell_shared>
    -DSONAME=$<TARGET_SONAME_FILE_NAME:vantorell_shared> -DPACKAGE=${deb_package_library}
    -DDEVELOPMENT=${deb_package_development}
    -DVERSION=${PROJECT_VERSION} -DOUTPUT=${deb_work}/symbols
    -P ${CMAKE_CURRENT_LIST_DIR}/deb_symbols.cmake
  DEPENDS vantorell_shared ${CMAKE_CURRENT_LIST_DIR}/deb_symbols.cmake VERBATIM)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${deb_work}/shlibs ${deb_work}/symbols
  ${deb_work}/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)

include(CPack)
include(CPackComponent)
cpack_add_component(programs
  DESCRIPTION "NFO viewer with an XM (FastTracker 2) music replayer
Vantorell shows a release information (NFO) file, code page 437 text
with box lines and shades, scrolling in a small window while its own
complete XM replayer plays a built-in module or one given on the command
line. The desktop opens .nfo files with it.
.
vantorell-play, on the same engine, plays XM modules in the terminal,
prints their contents and renders them to WAV files.")
cpack_add_component(library
  DESCRIPTION "XM (FastTracker 2) module replayer library
libvantorell loads XM modules and renders them into the caller's
buffers, 16-bit or float stereo at any common rate, with loop control,
seeking, row events and channel mutes, through a C interface.
.
This package holds the shared library.")
cpack_add_component(development DEPENDS library
  DESCRIPTION "XM (FastTracker 2) module replayer library (development files)
libvantorell loads XM modules and renders them into the caller's
buffers, 16-bit or float stereo at any common rate, with loop control,
seeking, row events and channel mutes, through a C interface.
.
This package holds the headers, the static library, the CMake package
and the pkg-config file.")

# What dh_strip would do: the static library without debug information, and no binary with
# the compilers' .comment notes. Deferred to the end of the project, after the install rules
# of the files it works on.
foreach(target vantorell_static vantorell_shared vantorell vantorell-play)
  if(target STREQUAL "vantorell_static")
    set(folder ${CMAKE_INSTALL_LIBDIR})
    set(component development)
  elseif(target STREQUAL "vantorell_shared")
    set(folder ${CMAKE_INSTALL_LIBDIR})
    set(component library)
  else()
    set(folder ${CMAKE_INSTALL_BINDIR})
    set(component programs)
  endif()
  set(file "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}/$<TARGET_FILE_NAME:${target}>")
  set(strip "execute_process(COMMAND ${CMAKE_STRIP} --strip-debug --remove-section=.comment
    --remove-section=.note \"${file}\" COMMAND_ERROR_IS_FATAL ANY)")
  # A deferred call reads its variables when it runs: the values go in now, as a bracket text.
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL install CODE [==[${strip}]==] COMPONENT ${component})")
endforeach()
