// SPDX-License-Identifier: MIT
// Several processes doing one thing at the same moment, as games started together do.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <vector>

namespace zyzy {

// Runs `step(0)` to `step(count - 1)`, each in a child process of its own; all of them start
// together once every child is ready. True when each one ended without an exception.
inline bool allAtOnce(int count, const std::function<void(int)>& step) {
    int go[2];
    if (::pipe(go) != 0) return false;
    std::vector<pid_t> children;
    for (int k = 0; k < count; ++k) {
        const pid_t child = ::fork();
        if (child < 0) break;
        if (child == 0) {
            ::close(go[1]);
            char ready = 0;
            (void)::read(go[0], &ready, 1);  // returns when the parent closes its end
            try {
                step(k);
            } catch (const std::exception&) {
                std::_Exit(1);
            }
            std::_Exit(0);
        }
        children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    bool allWell = static_cast<int>(children.size()) == count;
    for (const pid_t child : children) {
        int status = 0;
        allWell = ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0 && allWell;
    }
    return allWell;
}

}  // namespace zyzy
