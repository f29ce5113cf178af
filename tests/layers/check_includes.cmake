# Fails when a core folder includes a Qt header or a folder above it, or
# when a window reaches past its share of the windows: only the program and
# the main window's command families include the main window, and the
# show's windows (playback/ui) stand on a small foundation of the shell's.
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
set(allowed_playback     base model transactions web playback)

set(failures "")
foreach(folder base model transactions documents web tools shell playback)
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

# The windows.
set(main_window_includers "^app/" "^shell/ui/MainForm\\.cpp$" "^shell/ui/[A-Za-z]+Commands\\.(h|cpp)$")
set(playback_foundation shell/ui/NodeLinkForm.h shell/ui/Dialogs.h shell/ui/Colors.h shell/ui/CaptionStrip.h
    shell/ui/ShownText.h shell/ui/ThemeIcon.h shell/ui/CommandRegistry.h shell/ui/HelpWindow.h)
file(GLOB_RECURSE windows RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/*/ui/*.h ${SOURCE_DIR}/*/ui/*.cpp ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp)
foreach(source ${windows})
  if(source MATCHES "^(tests|build[^/]*|fuzz|bench)/")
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
        list(APPEND failures "${source}: only the program and the command families include the main window: ${line}")
      endif()
    endif()
    if(source MATCHES "^playback/ui/")
      if(included MATCHES "^(tools/ui|app)/" OR
         (included MATCHES "^shell/ui/" AND NOT included IN_LIST playback_foundation))
        list(APPEND failures "${source}: the show's windows stand only on the shell's foundation: ${line}")
      endif()
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Includes that run upward:\n${text}")
endif()
message(STATUS "every core include runs downward, every window stays in its share")
