# SPDX-License-Identifier: MIT
# The libraries of the world high-score table: its server (src/server) needs SQLite, OpenSSL's
# digests, nlohmann-json and cpp-httplib, its PostgreSQL store libpqxx; the desktop game's
# client (--world) cpp-httplib and nlohmann-json. Each part is built where its libraries are
# found, and said to be left out where they are not.
pkg_check_modules(SQLITE3 IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBCRYPTO IMPORTED_TARGET libcrypto)
find_package(nlohmann_json 3 QUIET)
pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
pkg_check_modules(PQXX IMPORTED_TARGET libpqxx)

set(ZYZY_WORLD_STORE OFF)
if(SQLITE3_FOUND AND LIBCRYPTO_FOUND AND nlohmann_json_FOUND)
  set(ZYZY_WORLD_STORE ON)
endif()
set(ZYZY_WORLD_CLIENT OFF)
if(HTTPLIB_FOUND AND nlohmann_json_FOUND)
  set(ZYZY_WORLD_CLIENT ON)
endif()
if(NOT ZYZY_FUZZ)
  if(NOT (ZYZY_WORLD_STORE AND HTTPLIB_FOUND))
    message(STATUS "zyzy-scores left out: it needs libcpp-httplib-dev, nlohmann-json3-dev, "
                   "libsqlite3-dev and libssl-dev")
  elseif(NOT PQXX_FOUND)
    message(STATUS "zyzy-scores without its PostgreSQL store: it needs libpqxx-dev")
  endif()
  if(NOT ZYZY_WORLD_CLIENT)
    message(STATUS "zyzy --world left out: it needs libcpp-httplib-dev and nlohmann-json3-dev")
  endif()
endif()
