# cmake -DTOOL=kelvaran-report -DSHELL_NAME=bash -DOUT=file -P WriteCompletion.cmake
# The tool's completion script for one shell, into OUT.
execute_process(COMMAND ${TOOL} --completions ${SHELL_NAME} OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${TOOL} --completions ${SHELL_NAME} failed: ${status}")
endif()
