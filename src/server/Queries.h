// SPDX-License-Identifier: MIT
// Every statement the world table runs, the same text for both stores. Values only ever reach
// them as the parameters $1, $2, ... that the stores bind; no statement is ever put together
// from what a request holds.
#pragma once

namespace zyzy::sql {

// The versions of the schema already applied (migrations/NNN_*.sql).
inline constexpr const char* kCreateMigrations =
    "create table if not exists schema_migrations (version integer primary key, "
    "applied text not null)";
inline constexpr const char* kMigrationApplied =
    "select version from schema_migrations where version = $1";
inline constexpr const char* kRecordMigration =
    "insert into schema_migrations (version, applied) values ($1, $2)";

// A recording's rows, when it was booked before.
inline constexpr const char* kRowsOfRecording =
    "select id, name, score, received from world_rows where recording = $1 order by id";
// No row comes back when another request booked the same recording first.
inline constexpr const char* kAddRecording =
    "insert into recordings (sha256, received) values ($1, $2) on conflict do nothing "
    "returning sha256";
inline constexpr const char* kAddRow =
    "insert into world_rows (recording, name, score, received) values ($1, $2, $3, $4) "
    "returning id";
// The rows above a row: a higher score, or the same score booked earlier.
inline constexpr const char* kRowsAbove =
    "select count(*) from world_rows where score > $1 or (score = $1 and id < $2)";
inline constexpr const char* kTopRows =
    "select id, name, score, received from world_rows order by score desc, id limit $1";
inline constexpr const char* kRemoveRow = "delete from world_rows where id = $1 returning id";
inline constexpr const char* kAlive = "select 1";

}  // namespace zyzy::sql
