# SPDX-License-Identifier: MIT
# The Windows game, cross-built with MinGW-w64 (cmake/MinGW.cmake, `make windows`): the same
# layers as on Linux with the Windows side of the platform's services, the programs, and the
# portable zip of everything a player unpacks. The fonts, the pictures and the icons come from a
# native build, whose tools made them; the libraries from tools/build-mingw-libs.sh.
set(ZYZY_NATIVE_BUILD "" CACHE PATH "The native build whose tools made the fonts and pictures")
set(ZYZY_FONT_SOURCE ${ZYZY_NATIVE_BUILD}/generated/FontData.cpp)
set(ZYZY_NATIVE_BIN ${ZYZY_NATIVE_BUILD}/bin)
if(NOT EXISTS "${ZYZY_FONT_SOURCE}" OR NOT EXISTS "${ZYZY_NATIVE_BIN}/santa.zy")
  message(FATAL_ERROR "ZYZY_NATIVE_BUILD must name a finished native build (make build)")
endif()

set(ZYZY_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ZYZY_BIN_DIR})

find_package(SDL2 CONFIG REQUIRED)
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)
# The layers link SDL2 by the name the native build's pkg-config gives it.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2)

# Unicode by default in the system's headers: the wide calls, which take every path.
# Every program has its own main: SDL does not rename it (SDL2main).
add_compile_definitions(SDL_MAIN_HANDLED UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                        # localtime_r, as MinGW's own headers give it
                        _POSIX_THREAD_SAFE_FUNCTIONS)
# The C++ and thread runtimes inside each program: a zip needs no MinGW DLLs beside them. SDL2
# comes as SDL2.dll, linked through its import library by its full path. The symbols are left
# out (-s): a player has no debugger for them.
add_link_options(-static -s)

set(ZYZY_APP_ID org.zyzy.Zyzy)
add_subdirectory(src)

add_executable(zyzy-tune ${CMAKE_SOURCE_DIR}/tools/tune/main.cpp)
target_link_libraries(zyzy-tune PRIVATE zyzy_headless zyzy_window)
add_executable(zyzy-picture ${CMAKE_SOURCE_DIR}/tools/picture/PictureTool.cpp
                            ${CMAKE_SOURCE_DIR}/tools/picture/PictureConvert.cpp)
target_link_libraries(zyzy-picture PRIVATE zyzy_common zyzy_media)

# Each program carries the game's icon, its version and the manifest: per-monitor DPI
# awareness, so that Windows does not stretch a blurred copy of the window, and UTF-8 as the
# code page of the narrow calls, for the names the game prints and takes on its command line.
set(ZYZY_WINDOWS_SOURCES ${CMAKE_SOURCE_DIR}/assets/windows)
set(ZYZY_ICON ${CMAKE_BINARY_DIR}/zyzy.ico)
find_program(ZYZY_PYTHON python3 REQUIRED)
file(GLOB ZYZY_ICON_PNGS ${ZYZY_NATIVE_BUILD}/icons/*.png)
add_custom_command(
  OUTPUT ${ZYZY_ICON}
  COMMAND ${ZYZY_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make-ico.py ${ZYZY_ICON} ${ZYZY_ICON_PNGS}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make-ico.py ${ZYZY_ICON_PNGS}
  COMMENT "Packing the icons into zyzy.ico")
string(REPLACE "." "," ZYZY_VERSION_COMMAS "${PROJECT_VERSION},0")
foreach(program zyzy zyzy-tune zyzy-picture)
  set(ZYZY_RC_PROGRAM ${program})
  configure_file(${ZYZY_WINDOWS_SOURCES}/zyzy.rc.in ${CMAKE_BINARY_DIR}/rc/${program}.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/rc/${program}.rc PROPERTIES
    OBJECT_DEPENDS "${ZYZY_ICON};${ZYZY_WINDOWS_SOURCES}/zyzy.manifest")
  target_sources(${program} PRIVATE ${CMAKE_BINARY_DIR}/rc/${program}.rc)
endforeach()

# --- the files beside the programs ------------------------------------------------------------
set(ZYZY_GAME_FILES santa.zy earth.zy level1.zy level2.zy zyzy.zy icon.png)
list(TRANSFORM ZYZY_GAME_FILES PREPEND ${ZYZY_NATIVE_BIN}/ OUTPUT_VARIABLE ZYZY_GAME_FILE_PATHS)
get_target_property(ZYZY_SDL2_DLL SDL2::SDL2 IMPORTED_LOCATION_RELEASE)
if(NOT ZYZY_SDL2_DLL)
  get_target_property(ZYZY_SDL2_DLL SDL2::SDL2 IMPORTED_LOCATION_NOCONFIG)
endif()
get_filename_component(ZYZY_LIBRARY_PREFIX ${ZYZY_SDL2_DLL} DIRECTORY)
get_filename_component(ZYZY_LIBRARY_PREFIX ${ZYZY_LIBRARY_PREFIX} DIRECTORY)
# The build's bin folder plays as the unpacked zip does: SDL2.dll and the game's files beside
# the programs, copied when the native build paints them anew (a table the game rewrote there
# stays until then, as on Linux).
list(TRANSFORM ZYZY_GAME_FILES PREPEND ${ZYZY_BIN_DIR}/ OUTPUT_VARIABLE ZYZY_BIN_GAME_FILES)
add_custom_command(
  OUTPUT ${ZYZY_BIN_DIR}/SDL2.dll ${ZYZY_BIN_GAME_FILES}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZYZY_SDL2_DLL} ${ZYZY_GAME_FILE_PATHS} ${ZYZY_BIN_DIR}
  DEPENDS ${ZYZY_SDL2_DLL} ${ZYZY_GAME_FILE_PATHS}
  COMMENT "Putting SDL2.dll and the game's files beside the programs")
add_custom_target(zyzy_windows_bin ALL DEPENDS ${ZYZY_BIN_DIR}/SDL2.dll ${ZYZY_BIN_GAME_FILES})

# --- the portable zip ----------------------------------------------------------------------------
# One folder, zyzy-VERSION-windows-x64, as the old game's disk held one folder: the programs,
# SDL2.dll, the pictures, the shipped table, README.txt and the licences.
set(ZYZY_PACKAGE zyzy-${PROJECT_VERSION}-windows-x64)
set(ZYZY_STAGE ${CMAKE_BINARY_DIR}/stage/${ZYZY_PACKAGE})
set(ZYZY_ZIP ${CMAKE_BINARY_DIR}/${ZYZY_PACKAGE}.zip)
set(ZYZY_SDL2_VERSION ${SDL2_VERSION})
configure_file(${ZYZY_WINDOWS_SOURCES}/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
add_custom_command(
  OUTPUT ${ZYZY_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/stage
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZYZY_STAGE}/licenses
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zyzy> $<TARGET_FILE:zyzy-tune>
          $<TARGET_FILE:zyzy-picture> ${ZYZY_SDL2_DLL} ${ZYZY_GAME_FILE_PATHS}
          ${CMAKE_BINARY_DIR}/README.txt ${ZYZY_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${ZYZY_STAGE}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${ZYZY_LIBRARY_PREFIX}/licenses ${ZYZY_STAGE}/licenses
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ZYZY_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/stage
          ${CMAKE_COMMAND} -E tar cf ${ZYZY_ZIP} --format=zip ${ZYZY_PACKAGE}
  DEPENDS zyzy zyzy-tune zyzy-picture ${ZYZY_GAME_FILE_PATHS} ${CMAKE_BINARY_DIR}/README.txt
          ${CMAKE_SOURCE_DIR}/LICENSE
  COMMENT "Packing ${ZYZY_PACKAGE}.zip")
add_custom_target(windows-zip ALL DEPENDS ${ZYZY_ZIP})
