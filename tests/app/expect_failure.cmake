# Runs the binary headless with ARGS (a tool other than the game: with ARGS
# alone, when PLAIN is set): it must exit non-zero and print EXPECT. RUNNER,
# when set, runs the binary (Node, for the browser build).
if(NOT PLAIN)
  # A store of the test's own: a run of the tests never touches the saves of
  # whoever runs them, nor another test's.
  string(MD5 tag "${ARGS}")
  set(ARGS --headless --seconds 1 --prefs ${CMAKE_CURRENT_BINARY_DIR}/expect_failure_${tag}.db ${ARGS})
endif()
execute_process(
  COMMAND ${RUNNER} ${BINARY} ${ARGS}
  RESULT_VARIABLE code
  ERROR_VARIABLE err
  OUTPUT_QUIET)
if(code EQUAL 0)
  message(FATAL_ERROR "expected a non-zero exit, got 0")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected \"${EXPECT}\" in the error, got: ${err}")
endif()
