// SPDX-License-Identifier: MIT
// The embedded store: one SQLite file (--db FILE), in write-ahead mode so that readers do not
// wait for a writer.
#pragma once

#include <memory>
#include <string>

#include "server/Database.h"

namespace zyzy {

// Opens (and creates) the database file at `path`; ":memory:" is a private one in memory.
std::unique_ptr<Database> openSqlite(const std::string& path);

}  // namespace zyzy
