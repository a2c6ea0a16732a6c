# Writes the service worker of a browser build: its version is a hash of
# the game's files, so every build that changes one is a new version.
#   cmake -DFOLDER=BIN -DTEMPLATE=sw.js -P stamp_worker.cmake
set(files gridblast.html gridblast.js gridblast.wasm gridblast.data manifest.webmanifest icon.png icon_192.png icon_512.png)
set(hashes "")
set(listed "'./'")
foreach(file IN LISTS files)
  if(NOT EXISTS ${FOLDER}/${file})
    message(FATAL_ERROR "stamp_worker: ${FOLDER}/${file} is missing")
  endif()
  file(SHA256 ${FOLDER}/${file} hash)
  string(APPEND hashes ${hash})
  string(APPEND listed ", '${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 GRIDBLAST_VERSION)
set(GRIDBLAST_FILES ${listed})
configure_file(${TEMPLATE} ${FOLDER}/sw.js @ONLY)
