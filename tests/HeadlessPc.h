// SPDX-License-Identifier: MIT
// A whole emulated PC on the headless backend, for tests: a script of presses, virtual time.
#pragma once

#include <sstream>
#include <string>

#include "backends/headless/HeadlessBackend.h"
#include "machine/Machine.h"

namespace zyzy {

inline Script scriptFrom(const std::string& text) {
    std::istringstream in(text);
    return parseScript(in);
}

struct HeadlessPc {
    explicit HeadlessPc(const std::string& scriptText = "", HeadlessOptions options = {})
        : backend(scriptFrom(scriptText), std::move(options)), pc(backend) {}

    HeadlessBackend backend;
    Machine pc;
};

}  // namespace zyzy
