# The include graph is the link graph: a file under src/ may include a header of its own folder's
# library or of a library that library links to (directly or through others), as
# src/CMakeLists.txt declares them with bulwark_library(). Anything else is reported with the
# including file, the header and the two libraries, and the script fails.
#
#   cmake -DSOURCE_DIR=<repository root> -P check_include_graph.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_include_graph: give -DSOURCE_DIR=<repository root>")
endif()
set(_src "${SOURCE_DIR}/src")
file(READ "${_src}/CMakeLists.txt" _lists)
# Comments out, so that a library named in a comment is not read as a declaration.
string(REGEX REPLACE "#[^\n]*" "" _lists "${_lists}")
string(REGEX MATCHALL "bulwark_library\\([^)]*\\)" _declarations "${_lists}")

set(_libraries "")
foreach(_declaration IN LISTS _declarations)
  string(REGEX REPLACE "^bulwark_library\\(|\\)$" "" _arguments "${_declaration}")
  string(STRIP "${_arguments}" _arguments)
  string(REGEX REPLACE "[ \t\r\n]+" ";" _arguments "${_arguments}")
  list(POP_FRONT _arguments _name _folder)
  list(APPEND _libraries ${_name})
  set(_folder_of_${_name} "${_folder}")
  set(_library_of_folder_${_folder} ${_name})
  set(_direct_${_name} "")
  foreach(_dependency IN LISTS _arguments)
    # "bulwark::debug" is the alias under which the debug library is linked.
    string(REGEX REPLACE "^bulwark::" "" _dependency "${_dependency}")
    list(APPEND _direct_${_name} ${_dependency})
  endforeach()
endforeach()
if(NOT _libraries)
  message(FATAL_ERROR "check_include_graph: no bulwark_library() in ${_src}/CMakeLists.txt")
endif()

# What each library reaches: its own folder's library and every library linked through others.
foreach(_name IN LISTS _libraries)
  set(_reach ${_name})
  set(_queue ${_direct_${_name}})
  while(_queue)
    list(POP_FRONT _queue _next)
    if(NOT DEFINED _folder_of_${_next})
      continue()  # a package (fmt, SDL, ...), not one of ours
    endif()
    if(NOT _next IN_LIST _reach)
      list(APPEND _reach ${_next})
      list(APPEND _queue ${_direct_${_next}})
    endif()
  endwhile()
  set(_reach_${_name} ${_reach})
endforeach()

# The library of a folder: the one declared for it, else for the nearest folder above it (the
# entry point under app/main belongs with app).
function(library_of_folder folder out)
  set(_folder "${folder}")
  while(NOT _folder STREQUAL "" AND NOT _folder STREQUAL ".")
    if(DEFINED _library_of_folder_${_folder})
      set(${out} ${_library_of_folder_${_folder}} PARENT_SCOPE)
      return()
    endif()
    get_filename_component(_folder "${_folder}" DIRECTORY)
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _files RELATIVE "${_src}" "${_src}/*.h" "${_src}/*.cpp")
list(SORT _files)
set(_breaks 0)
foreach(_file IN LISTS _files)
  get_filename_component(_folder "${_file}" DIRECTORY)
  library_of_folder("${_folder}" _own)
  if(NOT _own)
    message(NOTICE "${_file}: its folder belongs to no bulwark_library()")
    math(EXPR _breaks "${_breaks} + 1")
    continue()
  endif()
  file(STRINGS "${_src}/${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" _header "${_line}")
    if(NOT EXISTS "${_src}/${_header}")
      continue()  # not one of ours (the include path has only src/)
    endif()
    get_filename_component(_header_folder "${_header}" DIRECTORY)
    library_of_folder("${_header_folder}" _theirs)
    if(NOT _theirs)
      message(NOTICE "${_file} includes ${_header}, whose folder belongs to no library")
      math(EXPR _breaks "${_breaks} + 1")
    elseif(NOT _theirs IN_LIST _reach_${_own})
      message(NOTICE
        "${_file} includes ${_header}: library ${_own} does not link to ${_theirs}")
      math(EXPR _breaks "${_breaks} + 1")
    endif()
  endforeach()
endforeach()

if(_breaks GREATER 0)
  message(FATAL_ERROR "${_breaks} include(s) outside the link graph of src/CMakeLists.txt")
endif()
list(LENGTH _files _count)
message(STATUS "include graph: ${_count} files, every include within the link graph")
