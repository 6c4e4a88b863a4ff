// SPDX-License-Identifier: MIT
// The store for many servers: one PostgreSQL database (--postgres URL) that every server
// process books into.
#pragma once

#include <memory>
#include <string>

#include "server/Database.h"

namespace zyzy {

// Whether this build has the PostgreSQL store (it needs libpqxx).
bool havePostgres();

// Connects to the database the URL or connection string names.
std::unique_ptr<Database> openPostgres(const std::string& url);

}  // namespace zyzy
