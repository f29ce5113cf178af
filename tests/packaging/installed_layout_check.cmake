# The build installed into a scratch prefix as a package would be: every
# file in its FHS place and nothing else, what the desktop reads passing the
# desktop's own validators, and the installed programs working from there.

include(${CMAKE_CURRENT_LIST_DIR}/../app/run_command.cmake)

function(expect_equal actual expected what)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}:\n  found    [${actual}]\n  expected [${expected}]")
  endif()
endfunction()

unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} OUT ignored)

# The layout.
set(presentation application-x-pavilo-presentation)
set(toolbox application-x-pavilo-toolbox)
set(expected
    bin/pavedit bin/pavilo-doc bin/pvview
    share/applications/${APP_ID}.desktop
    share/doc/pavilo/THIRD-PARTY-NOTICES share/doc/pavilo/changelog.gz share/doc/pavilo/copyright
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/icons/hicolor/scalable/mimetypes/${presentation}.svg
    share/icons/hicolor/scalable/mimetypes/${toolbox}.svg
    share/man/man1/pavedit.1.gz share/man/man1/pavilo-doc.1.gz share/man/man1/pvview.1.gz
    share/metainfo/${APP_ID}.metainfo.xml
    share/mime/packages/${APP_ID}.xml
    share/pavilo/Toolbox.pvt share/pavilo/Tour.pvp share/pavilo/pavedit.qch share/pavilo/pavedit.qhc
    share/pavilo/tour.css share/pavilo/translations/pavilo_de.qm)
set(sizes 16 22 24 32 48 64 128 256)
foreach(size ${sizes})
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png
                       share/icons/hicolor/${size}x${size}/mimetypes/${presentation}.png
                       share/icons/hicolor/${size}x${size}/mimetypes/${toolbox}.png)
endforeach()
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
list(SORT installed)
list(SORT expected)
string(REPLACE ";" "\n  " installed_lines "${installed}")
string(REPLACE ";" "\n  " expected_lines "${expected}")
expect_equal("${installed_lines}" "${expected_lines}" "the installed files")

# Each picture is the size its folder names.
foreach(size ${sizes})
  file(GLOB pictures ${prefix}/share/icons/hicolor/${size}x${size}/*/*.png)
  foreach(picture ${pictures})
    file(READ ${picture} ihdr HEX OFFSET 16 LIMIT 8)
    string(SUBSTRING ${ihdr} 0 8 width)
    string(SUBSTRING ${ihdr} 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    expect_equal("${width}x${height}" "${size}x${size}" "${picture}")
  endforeach()
endforeach()

# The desktop's validators.
set(entry ${prefix}/share/applications/${APP_ID}.desktop)
run(COMMAND ${DESKTOP_FILE_VALIDATE} ${entry} OUT said ERR complained)
expect_equal("${said}${complained}" "" "desktop-file-validate ${entry}")
run(COMMAND ${APPSTREAMCLI} validate --no-net ${prefix}/share/metainfo/${APP_ID}.metainfo.xml OUT said)
# The metainfo with what it names: the desktop entry and the icons.
run(COMMAND ${APPSTREAMCLI} validate-tree --no-net ${prefix} OUT said)
run(COMMAND ${XMLLINT} --noout ${prefix}/share/mime/packages/${APP_ID}.xml OUT said ERR complained)
expect_equal("${said}${complained}" "" "xmllint")
foreach(page pavedit pvview pavilo-doc)
  execute_process(COMMAND gzip -dc ${prefix}/share/man/man1/${page}.1.gz
                  COMMAND ${GROFF} -man -ww -z
                  RESULTS_VARIABLE rcs ERROR_VARIABLE complained)
  expect_equal("${rcs}${complained}" "0;0" "groff on the manual page ${page}.1")
endforeach()

# The programs run from the prefix, on the files installed with them.
foreach(program pavedit pvview)
  run(COMMAND ${prefix}/bin/${program} --version OUT said)
  if(NOT said MATCHES "^${program} \\(Pavilo\\) ${VERSION}\n")
    message(FATAL_ERROR "${program} --version from the prefix: [${said}]")
  endif()
endforeach()
run(COMMAND ${prefix}/bin/pavilo-doc show-order ${prefix}/share/pavilo/Tour.pvp OUT said)
if(NOT said MATCHES "Welcome")
  message(FATAL_ERROR "pavilo-doc show-order on the installed sample: [${said}]")
endif()

# A program in the prefix finds the help book and the samples in share/pavilo,
# and the book opens there.
file(COPY ${PROBE} DESTINATION ${prefix}/bin)
get_filename_component(probe_name ${PROBE} NAME)
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
run(COMMAND ${prefix}/bin/${probe_name} OUT said)
expect_equal("${said}" "${prefix}/share/pavilo/pavedit.qhc\nready\n${prefix}/share/pavilo"
             "the installed program's help book and shipped documents")
file(REMOVE ${prefix}/bin/${probe_name})

# Registration per user from the installed copy: the installed package and
# entry under the same names, Exec naming this copy; taken back, nothing is
# left of it.
set(ENV{XDG_DATA_HOME} ${WORK}/home/data)
set(ENV{XDG_CONFIG_HOME} ${WORK}/home/config)
file(MAKE_DIRECTORY ${WORK}/home)
run(COMMAND ${prefix}/bin/pavedit --register-file-types)
file(READ ${WORK}/home/data/applications/${APP_ID}.desktop registered)
file(READ ${entry} installed_entry)
string(REPLACE "\nExec=pavedit " "\nExec=${prefix}/bin/pavedit " expected_entry "${installed_entry}")
expect_equal("${registered}" "${expected_entry}" "the registered desktop entry")
file(READ ${WORK}/home/data/mime/packages/${APP_ID}.xml registered)
file(READ ${prefix}/share/mime/packages/${APP_ID}.xml installed_package)
expect_equal("${registered}" "${installed_package}" "the registered MIME package")
file(READ ${WORK}/home/data/icons/hicolor/scalable/apps/${APP_ID}.svg registered)
file(READ ${prefix}/share/icons/hicolor/scalable/apps/${APP_ID}.svg installed_icon)
expect_equal("${registered}" "${installed_icon}" "the registered icon")
run(COMMAND ${prefix}/bin/pavedit --unregister-file-types)
file(GLOB_RECURSE left LIST_DIRECTORIES true ${WORK}/home/*)
expect_equal("${left}" "" "what unregistering left")
