# Finishes a browser build's folder: the page and its service worker get the
# build's version (a hash of the game's files and of the page, so every build
# that changes one is a new version: the page asks for its files by it and
# the worker keeps them under it), and every file the page loads is also
# written compressed (gzip, and brotli where it is installed) for a server to
# send as it stands.
#   cmake -DFOLDER=BIN -DSHELL=shell.html -DWORKER=sw.js [-DBROTLI=brotli] -P stamp_page.cmake
cmake_policy(VERSION 3.20)  # @NAME@ in a string is plain text here
set(files gridblast.js gridblast.wasm gridblast.data manifest.webmanifest icon.png icon_192.png icon_512.png)
file(SHA256 ${SHELL} hashes)
foreach(file IN LISTS files)
  if(NOT EXISTS ${FOLDER}/${file})
    message(FATAL_ERROR "stamp_page: ${FOLDER}/${file} is missing")
  endif()
  file(SHA256 ${FOLDER}/${file} hash)
  string(APPEND hashes ${hash})
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 GRIDBLAST_VERSION)

file(READ ${SHELL} page)
string(REPLACE "@GRIDBLAST_VERSION@" ${GRIDBLAST_VERSION} page "${page}")
file(WRITE ${FOLDER}/gridblast.html "${page}")

# The game's files as the page asks for them (by the version), so the
# worker's copies come from what the page has just loaded.
set(listed "'./', 'gridblast.html'")
foreach(file IN LISTS files)
  if(file MATCHES "^gridblast\\.")
    string(APPEND listed ", '${file}?v=${GRIDBLAST_VERSION}'")
  else()
    string(APPEND listed ", '${file}'")
  endif()
endforeach()
file(READ ${WORKER} worker)
string(REPLACE "@GRIDBLAST_VERSION@" ${GRIDBLAST_VERSION} worker "${worker}")
string(REPLACE "@GRIDBLAST_FILES@" "${listed}" worker "${worker}")
file(WRITE ${FOLDER}/sw.js "${worker}")

foreach(file gridblast.html gridblast.js gridblast.wasm gridblast.data sw.js manifest.webmanifest)
  execute_process(COMMAND gzip -9 -n -k -f ${FOLDER}/${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "stamp_page: gzip ${file} failed")
  endif()
  if(BROTLI)
    execute_process(COMMAND ${BROTLI} -q 11 -k -f ${FOLDER}/${file} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "stamp_page: brotli ${file} failed")
    endif()
  endif()
endforeach()
