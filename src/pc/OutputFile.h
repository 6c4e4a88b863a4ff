// SPDX-License-Identifier: MIT
// A file the program writes for its user (a sound log, a recording, a WAV file): opened without
// waiting for a reader, every write and the close checked, and a failure named with the path.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace zyzy {

class OutputFile {
public:
    // Creates `path`, or empties it when it exists. `what` names the file in the failures:
    // "cannot write WHAT 'PATH': why". A pipe that no program reads is refused at once instead
    // of waited on. Throws std::runtime_error.
    OutputFile(std::string path, std::string what);
    ~OutputFile();  // closes the file; a failure then goes unreported, close() reports it
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes `bytes` after what was written before; they reach the system in large pieces, or
    // at flush(). Once a write has failed nothing more is written, and a file on a disk keeps
    // what reached it at the last flush before the failure, not part of a later piece.
    void write(std::string_view bytes);
    // Hands what was written to the system, so that a program killed later keeps it.
    void flush();
    // Flushes, then writes `bytes` over those at `offset` (a header's sizes).
    void writeAt(std::uint64_t offset, std::string_view bytes);
    // Whether writeAt() can work: a file on a disk, not a pipe.
    bool seekable() const { return seekable_; }
    // The first failure of a write or a flush; empty while there is none.
    const std::string& failure() const { return failure_; }
    // Flushes and closes the file. Throws std::runtime_error with the first failure, or the
    // close's own; later calls do nothing.
    void close();

private:
    void fail(int error);  // keeps the first failure, and takes back the unfinished piece

    std::string path_;
    std::string what_;
    int fd_ = -1;
    bool seekable_ = false;
    std::string waiting_;          // written, not yet handed to the system
    std::uint64_t flushedTo_ = 0;  // what the file holds of whole flushes
    std::string failure_;
};

// The end of a run that closes several outputs: each is closed whatever the ones before it did,
// and the first failure is thrown once all are done.
class FirstFailure {
public:
    template <typename Step>
    void attempt(Step&& step) {
        try {
            step();
        } catch (...) {
            if (!first_) first_ = std::current_exception();
        }
    }
    void rethrow() const {
        if (first_) std::rethrow_exception(first_);
    }

private:
    std::exception_ptr first_;
};

}  // namespace zyzy
