// SPDX-License-Identifier: MIT
// The build without libpqxx: the server keeps to its SQLite store and says so.
#include "server/PostgresDatabase.h"

namespace zyzy {

bool havePostgres() {
    return false;
}

std::unique_ptr<Database> openPostgres(const std::string&) {
    throw StoreError("this build of zyzy-scores has no PostgreSQL store (libpqxx-dev)");
}

}  // namespace zyzy
