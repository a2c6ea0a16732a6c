# Runs the binary with a broken script: it must exit non-zero and name the line.
execute_process(
  COMMAND ${BINARY} --headless --seconds 1 --script ${SCRIPT}
  RESULT_VARIABLE code
  ERROR_VARIABLE err
  OUTPUT_QUIET)
if(code EQUAL 0)
  message(FATAL_ERROR "expected a non-zero exit, got 0")
endif()
if(NOT err MATCHES "bad_script.txt:3: unknown command \"jump\"")
  message(FATAL_ERROR "expected FILE:LINE: unknown command, got: ${err}")
endif()
