# SPDX-License-Identifier: MIT
# The page: the game built with emscripten into build-web/ as index.html, zyzy.js, zyzy.wasm and
# zyzy.data (the pictures and the shipped high-score table). The fonts and pictures are made by
# the native build's tools, so that build comes first (`make web` does both).
set(ZYZY_PAGE_DIR ${CMAKE_BINARY_DIR})
set(ZYZY_PAGE_SOURCES ${CMAKE_SOURCE_DIR}/src/backends/page)
set(ZYZY_NATIVE_BIN ${ZYZY_NATIVE_BUILD}/bin)
set(ZYZY_PAGE_FILES santa.zy earth.zy level1.zy level2.zy zyzy.zy)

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
set_property(TARGET zyzy APPEND PROPERTY LINK_DEPENDS
             ${ZYZY_PAGE_SOURCES}/index.html ${ZYZY_PAGE_SOURCES}/page.js
             ${ZYZY_PAGE_SOURCES}/speaker-worklet.js)
foreach(file ${ZYZY_PAGE_FILES})
  set_property(TARGET zyzy APPEND PROPERTY LINK_DEPENDS ${ZYZY_NATIVE_BIN}/${file})
endforeach()

# The page itself: plain files beside the script.
add_custom_command(
  TARGET zyzy POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZYZY_PAGE_SOURCES}/index.html
          ${ZYZY_PAGE_SOURCES}/page.js ${ZYZY_PAGE_SOURCES}/speaker-worklet.js ${ZYZY_PAGE_DIR}
  COMMENT "Copying the page")
