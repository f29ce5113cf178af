# pavedit's display-free face: --help, --version and --export-xml, the last
# checked against pavilo-doc's export of the same document.

include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)

function(expect_match text pattern what)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: [${text}] does not match [${pattern}]")
  endif()
endfunction()

# No display is needed for any of these.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})

run(COMMAND ${PAVEDIT} --help OUT help)
expect_match("${help}" "--export-xml" "--help")
expect_match("${help}" "/run" "--help")
run(COMMAND ${PAVEDIT} --version OUT version)
expect_match("${version}" "Pavilo [0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+" "--version")

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run(COMMAND ${PAVEDIT} --export-xml ${SAMPLES}/Tour.pvp ${WORK}/editor.xml)
run(COMMAND ${PAVILO_DOC} export-xml ${SAMPLES}/Tour.pvp ${WORK}/tool.xml)
file(READ ${WORK}/editor.xml editor)
file(READ ${WORK}/tool.xml tool)
if(NOT editor STREQUAL tool)
  message(FATAL_ERROR "pavedit --export-xml differs from pavilo-doc export-xml")
endif()
expect_match("${editor}" "<" "the export")

# A document that cannot be read: a message and a failing exit, no output file.
run(COMMAND ${PAVEDIT} --export-xml ${WORK}/missing.pvp ${WORK}/missing.xml EXPECT_RC 1 ERR missing)
expect_match("${missing}" "pavedit: " "missing input")
if(EXISTS ${WORK}/missing.xml)
  message(FATAL_ERROR "an export of a missing document left a file")
endif()
run(COMMAND ${PAVEDIT} --export-xml ${SAMPLES}/Tour.pvp EXPECT_RC 2)

# --export-pdf: the sample as a handout, every page title in its headers;
# the link node is left out and named. Needs neither display nor printer.
find_program(PDFTOTEXT pdftotext)
set(ENV{QTWEBENGINE_DISABLE_SANDBOX} 1)
run(COMMAND ${PAVEDIT} --export-pdf ${SAMPLES}/Tour.pvp ${WORK}/tour.pdf ERR leftout)
expect_match("${leftout}" "left out \\(no page\\): Project site" "--export-pdf's note")
if(PDFTOTEXT)
  execute_process(COMMAND ${PDFTOTEXT} ${WORK}/tour.pdf - OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pdftotext could not read the handout")
  endif()
  foreach(title Welcome "Main menu" Basics Pages Styles Details Notes Scripts "Thank you")
    expect_match("${text}" "${title}" "the handout's titles")
  endforeach()
  expect_match("${text}" "Page 1 of 1" "the handout's page numbers")
endif()
# With the notes: a page's notes follow it under their own header.
run(COMMAND ${PAVEDIT} --export-pdf ${SAMPLES}/Tour.pvp ${WORK}/notes.pdf --with-notes)
if(PDFTOTEXT)
  execute_process(COMMAND ${PDFTOTEXT} ${WORK}/notes.pdf - OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  expect_match("${text}" "Notes - Notes" "the notes' header")
  expect_match("${text}" "Notes - Welcome" "the first page's notes")
endif()
run(COMMAND ${PAVEDIT} --export-pdf ${WORK}/missing.pvp ${WORK}/missing.pdf EXPECT_RC 1 ERR nopdf)
expect_match("${nopdf}" "pavedit: " "--export-pdf of a missing document")
if(EXISTS ${WORK}/missing.pdf)
  message(FATAL_ERROR "a handout of a missing document left a file")
endif()
run(COMMAND ${PAVEDIT} --export-pdf ${SAMPLES}/Tour.pvp EXPECT_RC 2)

# An export named by a link planted under the output's name replaces the
# link; the file it led to is never written. One that cannot be written (no
# such folder, a pipe) fails with a message, and whatever was there stays.
file(WRITE ${WORK}/precious.txt "precious")
foreach(kind pdf xml)
  file(CREATE_LINK ${WORK}/precious.txt ${WORK}/planted.${kind} SYMBOLIC)
  run(COMMAND ${PAVEDIT} --export-${kind} ${SAMPLES}/Tour.pvp ${WORK}/planted.${kind})
  file(READ ${WORK}/precious.txt still_there)
  if(NOT still_there STREQUAL "precious")
    message(FATAL_ERROR "--export-${kind} wrote through a link planted under its output's name")
  endif()
  if(IS_SYMLINK ${WORK}/planted.${kind} OR NOT EXISTS ${WORK}/planted.${kind})
    message(FATAL_ERROR "--export-${kind} left the planted link in place of its output")
  endif()
  run(COMMAND ${PAVEDIT} --export-${kind} ${SAMPLES}/Tour.pvp ${WORK}/no/such/folder/out.${kind}
      EXPECT_RC 1 ERR unwritable)
  expect_match("${unwritable}" "pavedit: [^\n]*out\\.${kind}" "--export-${kind} into a missing folder")
endforeach()
find_program(MKFIFO mkfifo)
if(MKFIFO)
  execute_process(COMMAND ${MKFIFO} ${WORK}/pipe.pdf)
  run(COMMAND ${PAVEDIT} --export-pdf ${SAMPLES}/Tour.pvp ${WORK}/pipe.pdf EXPECT_RC 1 ERR pipe)
  expect_match("${pipe}" "pavedit: [^\n]*pipe\\.pdf" "--export-pdf into a pipe")
endif()
file(GLOB leftovers ${WORK}/.pavilo-out-*)
if(leftovers)
  message(FATAL_ERROR "exports left their temporary files: ${leftovers}")
endif()

# --register-file-types and --unregister-file-types, in scratch folders: the
# entry names this program, and taking it back leaves the folders empty.
set(ENV{XDG_DATA_HOME} ${WORK}/xdg/data)
set(ENV{XDG_CONFIG_HOME} ${WORK}/xdg/config)
file(MAKE_DIRECTORY ${WORK}/xdg)
run(COMMAND ${PAVEDIT} --register-file-types)
file(READ ${WORK}/xdg/data/applications/pavilo.desktop entry)
expect_match("${entry}" "Exec=[^\n]*pavedit %F" "the desktop entry")
run(COMMAND ${PAVEDIT} --unregister-file-types)
file(GLOB_RECURSE left LIST_DIRECTORIES true ${WORK}/xdg/*)
if(left)
  message(FATAL_ERROR "--unregister-file-types left: ${left}")
endif()
