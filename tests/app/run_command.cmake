# The command runner of the command-line checks:
#   run(COMMAND ... [EXPECT_RC n] [OUT var] [ERR var])
# fails the check when the exit code differs (0 unless given); OUT takes the
# standard output without trailing white space, ERR the error output.

function(run)
  cmake_parse_arguments(R "" "EXPECT_RC;OUT;ERR" "COMMAND" ${ARGN})
  execute_process(COMMAND ${R_COMMAND} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT DEFINED R_EXPECT_RC)
    set(R_EXPECT_RC 0)
  endif()
  if(NOT rc STREQUAL R_EXPECT_RC)
    message(FATAL_ERROR "${R_COMMAND}: exit ${rc}, expected ${R_EXPECT_RC}\n${out}${err}")
  endif()
  if(DEFINED R_OUT)
    set(${R_OUT} "${out}" PARENT_SCOPE)
  endif()
  if(DEFINED R_ERR)
    set(${R_ERR} "${err}" PARENT_SCOPE)
  endif()
endfunction()
