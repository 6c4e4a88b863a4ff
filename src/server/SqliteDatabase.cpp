// SPDX-License-Identifier: MIT
// SQLite through its C interface: each statement prepared, its $N bound by name, stepped and
// finalised.
#include "server/SqliteDatabase.h"

#include <sqlite3.h>

namespace zyzy {

namespace {

// How long a writer waits for another connection's transaction before it fails.
constexpr int kBusyMilliseconds = 10000;

// Runs SQL on one SQLite connection. run prepares its text as a Statement, which is finalised even
// when a later step throws, then binds the values and steps to the end, taking every column as
// text. runScript executes whole scripts with no values and no rows, and begin and commit are
// built on it. A failed open, prepare, step or script throws StoreError with SQLite's message.
class Statement {
public:
    Statement(sqlite3* db, const char* text) {
        if (sqlite3_prepare_v2(db, text, -1, &statement_, nullptr) != SQLITE_OK) {
            throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase final : public Database {
public:
    explicit SqliteDatabase(const std::string& path) {
        // NOMUTEX leaves out the connection's own lock, so two threads must not use one connection
        // at once.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and has to be
            // closed. The message is copied first because closing frees it, and the destructor
            // does not run for a constructor that throws.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("cannot open " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, kBusyMilliseconds);
        runScript("pragma journal_mode = wal; pragma foreign_keys = on;");
    }
    ~SqliteDatabase() override { sqlite3_close(db_); }

    std::vector<SqlRow> run(const char* text, const std::vector<SqlValue>& parameters) override {
        Statement statement(db_, text);
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            // SQLite numbers $N names by their first appearance in the text, so the index is
            // looked up and not assumed: parameters[0] goes to $1 wherever that stands.
            const std::string name = "$" + std::to_string(i + 1);
            const int index = sqlite3_bind_parameter_index(statement.get(), name.c_str());
            if (index == 0) throw StoreError("SQLite: no parameter " + name);
            bind(statement.get(), index, parameters[i]);
        }
        std::vector<SqlRow> rows;
        for (;;) {
            const int step = sqlite3_step(statement.get());
            if (step == SQLITE_DONE) return rows;
            if (step != SQLITE_ROW) throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_));
            SqlRow row;
            for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
                const auto* field = sqlite3_column_text(statement.get(), column);
                // A NULL column becomes an empty string. The text is copied because SQLite's
                // pointer does not outlast the next step.
                row.emplace_back(field ? reinterpret_cast<const char*>(field) : "");
            }
            rows.push_back(std::move(row));
        }
    }

    void runScript(const std::string& script) override {
        char* message = nullptr;
        if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string why = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            throw StoreError("SQLite: " + why);
        }
    }

    // IMMEDIATE takes the write lock at once: two writers never both read and then deadlock
    // on the upgrade.
    void begin() override { runScript("begin immediate"); }
    void commit() override { runScript("commit"); }
    // The result is ignored because Transaction calls this from its destructor, where a throw
    // would end the program.
    void rollback() override { sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr); }
    // The transaction (begin immediate) holds the write lock already.
    void lockSchema() override {}
    // autoincrement keeps the ID of a removed row from being given to a new one.
    const char* rowIdColumn() const override { return "integer primary key autoincrement"; }

private:
    static void bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            sqlite3_bind_int64(statement, index, *number);
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
    }

    sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<Database> openSqlite(const std::string& path) {
    return std::make_unique<SqliteDatabase>(path);
}

}  // namespace zyzy
