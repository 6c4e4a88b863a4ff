// SPDX-License-Identifier: MIT
// The pool of connections. A connection that broke mid-request is not given back: the next
// borrower opens a fresh one.
#include "server/Database.h"

namespace zyzy {

DatabasePool::DatabasePool(Opener open, std::size_t size)
    : open_(std::move(open)), size_(size == 0 ? 1 : size) {}

DatabasePool::Lease DatabasePool::borrow() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [&] { return !idle_.empty() || out_ < size_; });
    ++out_;
    if (!idle_.empty()) {
        std::unique_ptr<Database> database = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(database));
    }
    lock.unlock();
    try {
        return Lease(*this, open_());
    } catch (...) {
        giveBack(nullptr);
        throw;
    }
}

void DatabasePool::giveBack(std::unique_ptr<Database> database) {
    {
        std::lock_guard lock(mutex_);
        --out_;
        if (database) idle_.push_back(std::move(database));
    }
    returned_.notify_one();
}

}  // namespace zyzy
