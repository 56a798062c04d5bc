# Runs TOOL [TOOL_ARGS] SOURCE OUTPUT and fails unless OUTPUT equals COMMITTED byte for byte.
execute_process(COMMAND ${TOOL} ${TOOL_ARGS} ${SOURCE} ${OUTPUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMMITTED} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} differs from what ${SOURCE} makes: run the tool again and commit")
endif()
