// SPDX-License-Identifier: MIT
// The world table's work, in the statements of Queries.h, the same for both stores.
#include "server/WorldTable.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "pc/CodePage437.h"
#include "server/Queries.h"

namespace zyzy {

namespace {

// Keeps recordings and their score rows in the database, borrowing a connection from the pool for
// each public call. main runs migrate first, so that the schema is up to date before the other
// methods query it. book writes a recording and its rows in one transaction; the reading methods
// turn text fields into WorldRow values and take ranks from a count query or from the position in
// the list.
constexpr const char* kRowIdWord = "{{row_id}}";

// The queries must give ID, name, score and date in this order. rank stays 0 for the caller to
// fill.
WorldRow rowFrom(const SqlRow& fields) {
    WorldRow row;
    row.id = std::stoll(fields.at(0));
    row.name = fields.at(1);
    row.score = std::stoi(fields.at(2));
    row.date = fields.at(3);
    return row;
}

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.begin(); }
    ~Transaction() {
        if (!done_) db_.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        done_ = true;
        db_.commit();
    }

private:
    Database& db_;
    bool done_ = false;
};

}  // namespace

std::string utcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// All in one transaction, under the store's lock for the schema: servers that start together
// on one database apply each migration once, the others wait and find it applied.
void WorldTable::migrate() {
    auto db = pool_.borrow();
    // Declared after db, so it is destroyed first and a rollback happens while the connection is
    // still borrowed.
    Transaction transaction(*db);
    db->lockSchema();
    db->run(sql::kCreateMigrations);
    for (const Migration& migration : worldTableMigrations()) {
        if (!db->run(sql::kMigrationApplied, {std::int64_t{migration.version}}).empty()) continue;
        std::string script = migration.script;
        // Each round replaces the first placeholder left. The store's text must not contain the
        // placeholder itself, or the loop would not end.
        for (std::size_t at; (at = script.find(kRowIdWord)) != std::string::npos;) {
            script.replace(at, std::string_view(kRowIdWord).size(), db->rowIdColumn());
        }
        db->runScript(script);
        // Recorded in the same transaction as the script, so a failure leaves the version
        // unrecorded and the next start tries it again.
        db->run(sql::kRecordMigration, {std::int64_t{migration.version}, utcNow()});
    }
    transaction.commit();
}

std::vector<WorldRow> WorldTable::ranked(Database& db, const std::vector<SqlRow>& rows) {
    std::vector<WorldRow> result;
    for (const SqlRow& fields : rows) {
        WorldRow row = rowFrom(fields);
        const auto above = db.run(sql::kRowsAbove, {std::int64_t{row.score}, row.id});
        // One count query runs for each row: 0 rows above give rank 1, 4 give rank 5.
        row.rank = std::stoll(above.at(0).at(0)) + 1;
        result.push_back(std::move(row));
    }
    return result;
}

std::vector<WorldRow> WorldTable::rowsOf(const std::string& sha256) {
    auto db = pool_.borrow();
    return ranked(*db, db->run(sql::kRowsOfRecording, {sha256}));
}

WorldTable::Booking WorldTable::book(const std::string& sha256,
                                     const std::vector<HighScoreRow>& rows,
                                     const std::string& received) {
    auto db = pool_.borrow();
    Booking booking;
    {
        Transaction transaction(*db);
        // The insert is also the test: no returned row means that the recording was known, so two
        // posts of the same bytes cannot both book rows.
        if (db->run(sql::kAddRecording, {sha256, received}).empty()) {
            booking.duplicate = true;
        } else {
            for (const HighScoreRow& row : rows) {
                db->run(sql::kAddRow,
                        {sha256, utf8FromCp437(row.name), std::int64_t{row.score}, received});
            }
        }
        transaction.commit();
    }
    // The block above has ended the transaction, so the write lock is not held while the ranks are
    // counted.
    booking.rows = ranked(*db, db->run(sql::kRowsOfRecording, {sha256}));
    return booking;
}

std::vector<WorldRow> WorldTable::top(int limit) {
    auto db = pool_.borrow();
    std::vector<WorldRow> rows;
    // A limit of -5 becomes 0, and 500 becomes 100.
    const int count = std::clamp(limit, 0, kMostRows);
    for (const SqlRow& fields : db->run(sql::kTopRows, {std::int64_t{count}})) {
        rows.push_back(rowFrom(fields));
        // Taken after the push, so the first row gets 1; this relies on kTopRows returning the
        // rows in rank order.
        rows.back().rank = static_cast<std::int64_t>(rows.size());
    }
    return rows;
}

bool WorldTable::remove(std::int64_t id) {
    auto db = pool_.borrow();
    return !db->run(sql::kRemoveRow, {id}).empty();
}

bool WorldTable::alive() {
    try {
        auto db = pool_.borrow();
        // Borrowing is inside the try as well, so a StoreError from it counts as no answer.
        return !db->run(sql::kAlive).empty();
    } catch (const StoreError&) {
        return false;
    }
}

}  // namespace zyzy
