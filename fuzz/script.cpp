// SPDX-License-Identifier: MIT
// The parser of the headless runs' scripts on any text: a script whose events are in time
// order, or a ScriptError naming the line.
#include <cmath>
#include <sstream>

#include "FuzzInput.h"
#include "replay/Script.h"

using namespace zyzy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in{std::string(fuzz::textOf(data, size))};
    Script script;
    try {
        script = parseScript(in);
    } catch (const ScriptError& error) {
        fuzz::require(error.line >= 1, "an error without its line");
        return 0;
    }
    fuzz::require(script.clockStart >= 0 && script.clockStart < 24 * 3600.0, "a clock off the day");
    double last = 0;
    for (const ScriptEvent& event : script.events) {
        fuzz::require(std::isfinite(event.time) && event.time >= last, "events out of time order");
        last = event.time;
    }
    return 0;
}
