// SPDX-License-Identifier: MIT
// The world table over either store: the rows that replays booked, each with the recording it
// came from, their ranks, and the schema's migrations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scores/HighScoreFile.h"
#include "server/Database.h"

namespace zyzy {

struct WorldRow {
    std::int64_t id = 0;
    std::int64_t rank = 0;  // 1 for the highest score
    std::string name;       // UTF-8, the characters the game showed
    int score = 0;
    std::string date;  // when the recording came, UTC, as 2026-12-25T18:30:00Z
};

// One migration of the schema: migrations/NNN_*.sql, applied once, in order of NNN.
struct Migration {
    int version = 0;
    const char* script = nullptr;
};
// The repository's migrations, built into the program (Migrations.cpp is generated).
const std::vector<Migration>& worldTableMigrations();

class WorldTable {
public:
    // The most rows a single answer lists.
    static constexpr int kMostRows = 100;

    explicit WorldTable(DatabasePool& pool) : pool_(pool) {}

    // Applies the migrations the store has not had yet.
    void migrate();

    // The rows a recording booked before, found by the SHA-256 of its bytes; empty when none.
    std::vector<WorldRow> rowsOf(const std::string& sha256);

    struct Booking {
        bool duplicate = false;  // the recording was booked before: these are its old rows
        std::vector<WorldRow> rows;
    };
    // Books the rows a replay of the recording booked (in the game's code page), each at
    // `received`, unless the same recording was booked first.
    Booking book(const std::string& sha256, const std::vector<HighScoreRow>& rows,
                 const std::string& received);

    // The first `limit` rows (at most kMostRows), in rank order.
    std::vector<WorldRow> top(int limit);

    // Takes a row down; false when there is no such row.
    bool remove(std::int64_t id);

    // Whether the store answers.
    bool alive();

private:
    std::vector<WorldRow> ranked(Database& db, const std::vector<SqlRow>& rows);

    DatabasePool& pool_;
};

// The time now as the table writes it.
std::string utcNow();

}  // namespace zyzy
