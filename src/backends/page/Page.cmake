# SPDX-License-Identifier: MIT
# The page: the game built with emscripten into build-web/page/, a folder of the page's files
# alone: index.html and its scripts, zyzy.js, zyzy.wasm and zyzy.data (the pictures and the
# shipped high-score table), the manifest, the icons and the service worker that keeps them all
# for offline play. The fonts, pictures and icons are made by the native build's tools, so that
# build comes first (`make web` does both). The target web-dist copies the page into dist/ and
# zips it as zyzy-web-VERSION.zip, ready to upload.
set(ZYZY_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(ZYZY_PAGE_SOURCES ${CMAKE_SOURCE_DIR}/src/backends/page)
set(ZYZY_NATIVE_BIN ${ZYZY_NATIVE_BUILD}/bin)
set(ZYZY_PAGE_FILES santa.zy earth.zy level1.zy level2.zy zyzy.zy)
# The page's own files, as they are in the sources, and the icons the desktop entry has too.
set(ZYZY_PAGE_SHELL index.html page.js site.js touch.js paint.js present.js
                     speaker-worklet.js world.js strips.js)
set(ZYZY_PAGE_ICONS icons/32x32.png icons/192x192.png icons/512x512.png
                    icons/512x512-maskable.png)
# Everything the page is made of; the service worker keeps every one of them.
set(ZYZY_PAGE_PARTS ${ZYZY_PAGE_SHELL} manifest.webmanifest ${ZYZY_PAGE_ICONS} zyzy.js zyzy.wasm
                    zyzy.data)

add_executable(zyzy ${CMAKE_SOURCE_DIR}/src/program/WebMain.cpp)
target_link_libraries(zyzy PRIVATE zyzy_program zyzy_page)
set(ZYZY_PAGE_DATA "")
foreach(file ${ZYZY_PAGE_FILES})
  list(APPEND ZYZY_PAGE_DATA "SHELL:--preload-file ${ZYZY_NATIVE_BIN}/${file}@/zyzy/${file}")
endforeach()
# The page starts the game itself (callMain) after the first click; the browser tests reach the
# game's files in memory through FS, as the game's own saves change them.
target_link_options(zyzy PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
  -sINVOKE_RUN=0 -sEXPORTED_RUNTIME_METHODS=callMain,FS -sLZ4
  ${ZYZY_PAGE_DATA})
set_target_properties(zyzy PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZYZY_PAGE_DIR} SUFFIX ".js")
list(TRANSFORM ZYZY_PAGE_SHELL PREPEND ${ZYZY_PAGE_SOURCES}/ OUTPUT_VARIABLE ZYZY_PAGE_SHELL_SOURCES)
set_property(TARGET zyzy APPEND PROPERTY LINK_DEPENDS ${ZYZY_PAGE_SHELL_SOURCES}
             ${ZYZY_PAGE_SOURCES}/service-worker.js.in ${ZYZY_PAGE_SOURCES}/ServiceWorker.cmake)
foreach(file ${ZYZY_PAGE_FILES})
  set_property(TARGET zyzy APPEND PROPERTY LINK_DEPENDS ${ZYZY_NATIVE_BIN}/${file})
endforeach()
list(TRANSFORM ZYZY_PAGE_ICONS REPLACE "^icons/" ${ZYZY_NATIVE_BUILD}/icons/
     OUTPUT_VARIABLE ZYZY_PAGE_ICON_SOURCES)
set_property(TARGET zyzy APPEND PROPERTY LINK_DEPENDS ${ZYZY_PAGE_ICON_SOURCES})

# The manifest names and describes the game as its desktop entry does. Made when the build is
# configured, it is in the page's folder before the service worker is named after its files.
set(ZYZY_DESKTOP_ENTRY ${CMAKE_SOURCE_DIR}/assets/install/org.zyzy.Zyzy.desktop.in)
set(ZYZY_PAGE_MANIFEST ${ZYZY_PAGE_SOURCES}/manifest.webmanifest.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZYZY_DESKTOP_ENTRY}
                                                               ${ZYZY_PAGE_MANIFEST})
file(STRINGS ${ZYZY_DESKTOP_ENTRY} ZYZY_PAGE_NAME REGEX "^Name=")
file(STRINGS ${ZYZY_DESKTOP_ENTRY} ZYZY_PAGE_DESCRIPTION REGEX "^Comment=")
string(REGEX REPLACE "^Name=" "" ZYZY_PAGE_NAME "${ZYZY_PAGE_NAME}")
string(REGEX REPLACE "^Comment=" "" ZYZY_PAGE_DESCRIPTION "${ZYZY_PAGE_DESCRIPTION}")
file(READ ${ZYZY_PAGE_MANIFEST} ZYZY_PAGE_MANIFEST_TEXT)
string(REGEX REPLACE "^#[^\n]*\n" "" ZYZY_PAGE_MANIFEST_TEXT "${ZYZY_PAGE_MANIFEST_TEXT}")
file(CONFIGURE OUTPUT ${ZYZY_PAGE_DIR}/manifest.webmanifest CONTENT "${ZYZY_PAGE_MANIFEST_TEXT}"
     @ONLY)

# The page itself: plain files beside the script, then the service worker, named after all of
# them.
list(JOIN ZYZY_PAGE_PARTS "," ZYZY_PAGE_PART_LIST)
add_custom_command(
  TARGET zyzy POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZYZY_PAGE_SHELL_SOURCES} ${ZYZY_PAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZYZY_PAGE_DIR}/icons
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZYZY_PAGE_ICON_SOURCES} ${ZYZY_PAGE_DIR}/icons
  COMMAND ${CMAKE_COMMAND} -DZYZY_PAGE_DIR=${ZYZY_PAGE_DIR}
          -DZYZY_PAGE_WORKER=${ZYZY_PAGE_SOURCES}/service-worker.js.in
          -DZYZY_PAGE_PARTS=${ZYZY_PAGE_PART_LIST} -DZYZY_VERSION=${PROJECT_VERSION}
          -P ${ZYZY_PAGE_SOURCES}/ServiceWorker.cmake
  COMMENT "Copying the page")

# The page ready to upload: a fresh folder of its files alone, and the same files zipped with
# index.html at the top, so that the page works from wherever the zip is unpacked.
set(ZYZY_PAGE_DIST ${CMAKE_BINARY_DIR}/dist)
set(ZYZY_PAGE_ZIP ${CMAKE_BINARY_DIR}/zyzy-web-${PROJECT_VERSION}.zip)
set(ZYZY_PAGE_UPLOAD ${ZYZY_PAGE_PARTS} service-worker.js)
set(ZYZY_PAGE_COPIES "")
foreach(file ${ZYZY_PAGE_UPLOAD})
  list(APPEND ZYZY_PAGE_COPIES COMMAND ${CMAKE_COMMAND} -E copy ${ZYZY_PAGE_DIR}/${file}
       ${ZYZY_PAGE_DIST}/${file})
endforeach()
add_custom_target(web-dist
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZYZY_PAGE_DIST} ${ZYZY_PAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZYZY_PAGE_DIST}/icons
  ${ZYZY_PAGE_COPIES}
  COMMAND ${CMAKE_COMMAND} -E chdir ${ZYZY_PAGE_DIST}
          ${CMAKE_COMMAND} -E tar cf ${ZYZY_PAGE_ZIP} --format=zip -- ${ZYZY_PAGE_UPLOAD}
  DEPENDS zyzy
  COMMENT "Making the page to upload: ${ZYZY_PAGE_DIST} and ${ZYZY_PAGE_ZIP}")
