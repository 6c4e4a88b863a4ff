// SPDX-License-Identifier: MIT
// Once the window is asked to end (closed, or a stop signal), the program ends within a few
// seconds whatever its threads are doing: a game thread caught in a call that never returns,
// such as a read from a pipe that nobody writes to, cannot keep the window open.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zyzy {

class EndDeadline {
public:
    // A program asked to end that has not ended `seconds` later ends with `status`.
    EndDeadline(double seconds, int status) : seconds_(seconds), status_(status) {}
    // The program has ended in time: the deadline is called off.
    ~EndDeadline();
    EndDeadline(const EndDeadline&) = delete;
    EndDeadline& operator=(const EndDeadline&) = delete;

    // Starts the count, from any thread; later calls do nothing.
    void start();

private:
    const double seconds_;
    const int status_;
    std::mutex mutex_;
    std::condition_variable calledOff_;
    bool started_ = false;  // guarded by mutex_, as are the two below
    bool over_ = false;
    std::thread watch_;
};

}  // namespace zyzy
