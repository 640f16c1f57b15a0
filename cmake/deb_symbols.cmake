# cmake -DLIBRARY=FILE -DSONAME=NAME -DPACKAGE=NAME -DDEVELOPMENT=NAME -DVERSION=V
#       -DOUTPUT=FILE -P deb_symbols.cmake
# The shared library's dpkg symbols file: every name it exports, each first in VERSION. dpkg
# uses it to give a program that links the library the lowest version that has the names the
# program uses; DEVELOPMENT is the package a program builds against the library with.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE table
  COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" rows "${table}")
set(symbols "${SONAME} ${PACKAGE} #MINVER#\n* Build-Depends-Package: ${DEVELOPMENT}\n")
set(names)
foreach(row IN LISTS rows)
  # "ADDRESS TYPE NAME"; the exports are the code and data types.
  if(row MATCHES "^[0-9a-f]+ [TDBR] ([A-Za-z_][A-Za-z0-9_]*)$")
    list(APPEND names ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT names)
foreach(name IN LISTS names)
  string(APPEND symbols " ${name}@Base ${VERSION}\n")
endforeach()
file(WRITE ${OUTPUT} "${symbols}")
