// SPDX-License-Identifier: MIT
// What the world table asks of a store: statements with bound parameters, transactions and
// the migrations' scripts. SQLite and PostgreSQL each answer it in a file of their own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace zyzy {

// A value bound to a statement's $N.
using SqlValue = std::variant<std::int64_t, std::string>;
// A row of an answer, every field as its text.
using SqlRow = std::vector<std::string>;

// A store that failed: it cannot be reached, or it refused a statement.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One connection to a store; one thread at a time.
class Database {
public:
    virtual ~Database() = default;
    // Runs one statement with `parameters` bound to $1, $2, ... in order.
    virtual std::vector<SqlRow> run(const char* statement,
                                    const std::vector<SqlValue>& parameters = {}) = 0;
    // Runs a script of several statements, without parameters: the migrations.
    virtual void runScript(const std::string& script) = 0;
    // A transaction that writes; the other connections wait for it rather than fail.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Inside a transaction: keeps every other connection from changing the schema until it
    // ends.
    virtual void lockSchema() = 0;
    // How this store spells an integer key that counts up by itself.
    virtual const char* rowIdColumn() const = 0;
};

// A few connections shared by the server's threads: each request borrows one for as long as
// it needs it, and waits when all are out.
class DatabasePool {
public:
    using Opener = std::function<std::unique_ptr<Database>()>;
    DatabasePool(Opener open, std::size_t size);

    class Lease {
    public:
        Lease(DatabasePool& pool, std::unique_ptr<Database> database)
            : pool_(pool), database_(std::move(database)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { pool_.giveBack(std::move(database_)); }
        Database& operator*() const { return *database_; }
        Database* operator->() const { return database_.get(); }

    private:
        DatabasePool& pool_;
        std::unique_ptr<Database> database_;
    };

    // A connection, opened when none is idle and fewer than `size` are out.
    Lease borrow();

private:
    void giveBack(std::unique_ptr<Database> database);

    Opener open_;
    std::size_t size_;
    std::size_t out_ = 0;
    std::vector<std::unique_ptr<Database>> idle_;
    std::mutex mutex_;
    std::condition_variable returned_;
};

}  // namespace zyzy
