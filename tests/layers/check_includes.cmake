# Fails when a core folder includes a Qt header or a folder above it, or
# when a room of the windows includes a room above its floor: the
# foundation (gui/) includes no window, the document manager stands on it,
# the tree and the notes on these,
# the show's windows on them, printing on the show, the tools on all of
# these, and the frame (shell/ui) on everything; only the program and the
# frame's own files (its parts and command families) include the main
# window.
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
set(allowed_tree         base model transactions tree)
set(allowed_notes        base model notes)
set(allowed_shell        base model transactions documents tree shell)
set(allowed_playback     base model transactions web playback)
set(core_folders base model transactions documents web tools tree notes shell playback)

set(failures "")
foreach(folder ${core_folders})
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

# The windows' rooms, lowest floor first, and the rooms each may include
# besides the core and the platform's and the browser's adapters.
set(rooms gui documents/ui tree/ui notes/ui playback/ui playback/print/ui editor/ui tools/ui shell/ui)
set(room_gui                gui)
set(room_documents/ui       gui documents/ui)
set(room_tree/ui            gui documents/ui tree/ui)
set(room_notes/ui           gui documents/ui notes/ui)
set(room_playback/ui        gui documents/ui playback/ui)
set(room_playback/print/ui  gui documents/ui notes/ui playback/ui playback/print/ui)
set(room_editor/ui          gui documents/ui notes/ui editor/ui)
set(room_tools/ui           gui documents/ui tree/ui notes/ui playback/ui playback/print/ui editor/ui tools/ui)
set(room_shell/ui           ${rooms})
# The adapters stand below every window.
set(room_web/qt             )
set(room_platform/qt        )

# The room of a path: the longest room it lies in, or none.
function(room_of path out)
  set(found "")
  foreach(room ${rooms} web/qt platform/qt)
    string(LENGTH "${room}" length)
    string(LENGTH "${found}" found_length)
    if(path MATCHES "^${room}/[^/]+$" AND length GREATER found_length)
      set(found ${room})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(main_window_includers "^app/" "^shell/ui/")
file(GLOB_RECURSE windows RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(source ${windows})
  if(source MATCHES "^(tests|build[^/]*|fuzz|bench)/")
    continue()
  endif()
  room_of("${source}" room)
  if(room STREQUAL "" AND NOT source MATCHES "^app/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
    if(included STREQUAL "shell/ui/MainForm.h")
      set(allowed FALSE)
      foreach(pattern ${main_window_includers})
        if(source MATCHES "${pattern}")
          set(allowed TRUE)
        endif()
      endforeach()
      if(NOT allowed)
        list(APPEND failures "${source}: only the program and the frame include the main window: ${line}")
      endif()
    endif()
    if(room STREQUAL "")
      continue()
    endif()
    room_of("${included}" included_room)
    if(included MATCHES "^app/")
      list(APPEND failures "${source}: ${room}/ may not include the program: ${line}")
    elseif(NOT included_room STREQUAL "" AND included_room IN_LIST rooms AND
           NOT included_room IN_LIST room_${room})
      list(APPEND failures "${source}: ${room}/ may not include ${included_room}/: ${line}")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Includes that run upward:\n${text}")
endif()
message(STATUS "every core include runs downward, every window stays on its floor")
