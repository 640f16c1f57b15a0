# libvantorell: the engine's libraries as one shared library (libvantorell.so.1) and one static
# one (libvantorell.a), made from the same position-independent objects. They need nothing
# but the C and C++ runtime; the public headers are include/vantorell/.
set(VANTORELL_ENGINE_LIBRARIES vantorell_platform_base vantorell_module vantorell_mixer
  vantorell_sequencer vantorell_engine)
# Hidden by default, their names are not interposable: calls inside the engine compile as they
# would in a program (inlined, direct), and only what the header marks VANTORELL_API is public.
set(engine_objects)
foreach(library IN LISTS VANTORELL_ENGINE_LIBRARIES)
  set_target_properties(${library} PROPERTIES CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  list(APPEND engine_objects $<TARGET_OBJECTS:${library}>)
endforeach()

add_library(vantorell_shared SHARED ${engine_objects})
add_library(vantorell_static STATIC ${engine_objects})
add_library(vantorell::vantorell ALIAS vantorell_shared)
add_library(vantorell::vantorell_static ALIAS vantorell_static)
foreach(library vantorell_shared vantorell_static)
  target_include_directories(${library} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  set_target_properties(${library} PROPERTIES OUTPUT_NAME vantorell LINKER_LANGUAGE CXX)
endforeach()
set_target_properties(vantorell_shared PROPERTIES EXPORT_NAME vantorell
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
set_target_properties(vantorell_static PROPERTIES EXPORT_NAME vantorell_static)
# The archive's users may link with a C compiler's driver, which adds neither the C++ runtime
# nor the maths library that the engine calls.
target_link_libraries(vantorell_static INTERFACE $<$<NOT:$<LINK_LANGUAGE:CXX>>:stdc++> m)

# Only the public vantorell_* functions leave the shared library (the engine's own names and
# the C++ runtime's inline code stay inside), and it must resolve everything it calls; a
# sanitizer's runtime comes with the program, so the sanitizer builds leave its names open. A
# Windows DLL exports what the header marks (VANTORELL_BUILDING while the engine compiles), and
# its users import it (VANTORELL_SHARED).
if(WIN32)
  target_compile_definitions(vantorell_engine PRIVATE VANTORELL_BUILDING)
  target_compile_definitions(vantorell_shared INTERFACE VANTORELL_SHARED)
else()
  set(symbol_map ${CMAKE_CURRENT_LIST_DIR}/libvantorell.map)
  # What no exported function reaches (the XM writer the tests use) is left out.
  target_link_options(vantorell_shared PRIVATE -Wl,--version-script=${symbol_map} -Wl,--gc-sections)
  set_target_properties(vantorell_shared PROPERTIES LINK_DEPENDS ${symbol_map})
endif()
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  target_link_options(vantorell_shared PRIVATE -Wl,--no-undefined)
endif()
