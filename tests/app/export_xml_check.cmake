# pavilo-doc export-xml on a sample presentation, the result validated by
# xmllint; then pavilo-doc resolve on the same document.

include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)

function(expect_equal actual expected what)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}: got [${actual}], expected [${expected}]")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(doc ${WORK}/Tour.pvp)
run(COMMAND ${MAKE_SAMPLE} ${doc})

run(COMMAND ${PAVILO_DOC} export-xml ${doc} ${WORK}/Tour.xml)
run(COMMAND ${XMLLINT} --noout ${WORK}/Tour.xml)
run(COMMAND ${XMLLINT} --xpath "count(/TFileNode/TRootNode/*)" ${WORK}/Tour.xml OUT n)
expect_equal("${n}" "3" "children of the root")
run(COMMAND ${XMLLINT} --xpath "string(/TFileNode/TRootNode/TPageNode/@Htmlfile)" ${WORK}/Tour.xml OUT html)
expect_equal("${html}" "FFFFFFFF.htm" "Htmlfile")
run(COMMAND ${XMLLINT} --xpath "string(/TFileNode/TRootNode/@BgColor)" ${WORK}/Tour.xml OUT bg)
expect_equal("${bg}" "BtnFace" "BgColor")
run(COMMAND ${XMLLINT} --xpath "string(/TFileNode/TRootNode/TPageNode/@PanelColor)" ${WORK}/Tour.xml OUT panel)
expect_equal("${panel}" "#996633" "PanelColor")
run(COMMAND ${PAVILO_DOC} export-xml ${doc} ${WORK}/no/such/folder/out.xml EXPECT_RC 1)
run(COMMAND ${PAVILO_DOC} export-xml ${WORK}/missing.pvp ${WORK}/out.xml EXPECT_RC 1)
run(COMMAND ${PAVILO_DOC} export-xml ${doc} EXPECT_RC 2)

# The launcher (ID 42) has no base URL: its references resolve in the
# document's folder. The page (ID -1) resolves in its base URL D:\Site\.
run(COMMAND ${PAVILO_DOC} resolve ${doc} 42 "img\\a.gif" OUT r)
expect_equal("${r}" "${WORK}/img/a.gif\n1" "missing picture")
file(MAKE_DIRECTORY ${WORK}/img)
file(WRITE ${WORK}/img/a.gif "GIF89a")
run(COMMAND ${PAVILO_DOC} resolve ${doc} 42 "img\\a.gif" OUT r)
expect_equal("${r}" "${WORK}/img/a.gif\n0" "existing picture")
run(COMMAND ${PAVILO_DOC} resolve ${doc} -1 "img\\a.gif" OUT r)
expect_equal("${r}" "D:\\Site\\img\\a.gif\n1" "page with a base URL")
run(COMMAND ${PAVILO_DOC} resolve ${doc} 0 "MAILTO:someone@example.com" OUT r)
expect_equal("${r}" "MAILTO:someone@example.com\n2" "mail link")
get_filename_component(appdir ${PAVILO_DOC} DIRECTORY)
run(COMMAND ${PAVILO_DOC} resolve ${doc} 0 "<apppath>/help/a.htm" OUT r)
expect_equal("${r}" "${appdir}/help/a.htm\n1" "program folder")
run(COMMAND ${PAVILO_DOC} resolve ${doc} 77 "a.htm" EXPECT_RC 1)
run(COMMAND ${PAVILO_DOC} resolve ${doc} x1 "a.htm" EXPECT_RC 2)
run(COMMAND ${PAVILO_DOC} resolve ${doc} 42 EXPECT_RC 2)
