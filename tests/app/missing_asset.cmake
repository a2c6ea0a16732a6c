# Plays the game on a copy of its assets with one file removed (REMOVE) or
# filled with garbage (GARBAGE): it must say what it could not load (EXPECT),
# play on and exit cleanly, and the store must hold what the run saved.
# RUNNER, when set, runs the binary.
set(assets ${WORK}/assets)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SOURCE_ASSETS}/ DESTINATION ${assets})
if(REMOVE)
  file(REMOVE ${assets}/${REMOVE})
endif()
if(GARBAGE)
  file(WRITE ${assets}/${GARBAGE} "RIFF, and then not a sound at all")
endif()
set(store ${WORK}/prefs.db)
# The menu saves the volume before its first frame; the run plays past it.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env GRIDBLAST_ASSETS=${assets} ${RUNNER} ${BINARY}
          --headless --scene Menu --seconds 4 --prefs ${store} --screenshot ${WORK}/menu.png
  RESULT_VARIABLE code
  ERROR_VARIABLE err
  OUTPUT_VARIABLE out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "expected a clean exit, got ${code}: ${err}${out}")
endif()
string(FIND "${err}${out}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected \"${EXPECT}\" in the log, got: ${err}${out}")
endif()
# The next start finds the saved volume.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env GRIDBLAST_ASSETS=${SOURCE_ASSETS} ${RUNNER} ${BINARY}
          --headless --scene Developer --seconds 0.1 --prefs ${store} --dump -
  RESULT_VARIABLE code
  OUTPUT_VARIABLE dump)
string(FIND "${dump}" "\"volume\"" saved)
if(NOT code EQUAL 0 OR saved EQUAL -1)
  message(FATAL_ERROR "the store lost the run's volume (exit ${code}): ${dump}")
endif()
file(REMOVE_RECURSE ${WORK})
