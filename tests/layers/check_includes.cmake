# Fails when a core folder includes a Qt header or a folder above it.
# Usage: cmake -DSOURCE_DIR=<tree> -P check_includes.cmake
#
# Each core folder and the folders it may include, lowest layer first.
# Qt code lives in the qt/ and ui/ subfolders, which stand above the core.
cmake_minimum_required(VERSION 3.25)

set(allowed_base         base)
set(allowed_model        base model)
set(allowed_transactions base model transactions)
set(allowed_documents    base model transactions documents)
set(allowed_web          base model transactions web)
set(allowed_tools        base model transactions tools)
set(allowed_shell        base model transactions documents shell)

set(failures "")
foreach(folder base model transactions documents web tools shell)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    if(source MATCHES "/(qt|ui)/")
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "<(Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/[^>]*)>")
        list(APPEND failures "${source}: Qt header in the core: ${line}")
      elseif(line MATCHES "\"([A-Za-z0-9_]+)/[^\"]*\"")
        set(target ${CMAKE_MATCH_1})
        if(line MATCHES "\"[A-Za-z0-9_]+/(qt|ui)/")
          list(APPEND failures "${source}: includes Qt code: ${line}")
        elseif(NOT target IN_LIST allowed_${folder})
          list(APPEND failures "${source}: ${folder}/ may not include ${target}/: ${line}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Includes that run upward:\n${text}")
endif()
message(STATUS "every core include runs downward")
