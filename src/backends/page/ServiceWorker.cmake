# SPDX-License-Identifier: MIT
# Run by the page's build (cmake -P) once the page's files are in ZYZY_PAGE_DIR: writes the
# service worker, whose build is the game's version and a hash of every file it keeps
# (ZYZY_PAGE_PARTS, comma-separated), so that any change to the page is a new build.
string(REPLACE "," ";" parts "${ZYZY_PAGE_PARTS}")
set(hashes "")
set(quoted "")
foreach(file ${parts})
  file(SHA256 ${ZYZY_PAGE_DIR}/${file} hash)
  string(APPEND hashes "${hash}  ${file}\n")
  list(APPEND quoted "\"${file}\"")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 build)
set(ZYZY_PAGE_BUILD "${ZYZY_VERSION}-${build}")
list(JOIN quoted ", " ZYZY_PAGE_FILES)
configure_file(${ZYZY_PAGE_WORKER} ${ZYZY_PAGE_DIR}/service-worker.js @ONLY)
