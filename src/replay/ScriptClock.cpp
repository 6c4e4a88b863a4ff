// SPDX-License-Identifier: MIT
// Writing a script's times: a clock as the line that sets it, a moment as the shortest decimal.
#include "replay/ScriptClock.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "replay/Decimals.h"
#include "replay/Script.h"

namespace zyzy {

namespace {
constexpr double kHundredthsPerSecond = 100.0;
}  // namespace

double clockOfHundredths(long hundredths) {
    return static_cast<double>(hundredths / 100) +
           static_cast<double>(hundredths % 100) / kHundredthsPerSecond;
}

std::string clockText(double secondsSinceMidnight) {
    // The last hundredth whose clock is not after the given time. Multiplied by 100, a clock as
    // a line sets it can land just below its hundredth (21:53:00.18 gives 7878017.999...), and
    // the clock read back from a line must be written as that same line again.
    auto hundredths = static_cast<long>(std::floor(secondsSinceMidnight * kHundredthsPerSecond));
    while (hundredths > 0 && clockOfHundredths(hundredths) > secondsSinceMidnight) --hundredths;
    while (clockOfHundredths(hundredths + 1) <= secondsSinceMidnight) ++hundredths;
    const long seconds = hundredths / 100;
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%02ld", seconds / kSecondsPerHour % 24,
                  seconds / kSecondsPerMinute % kSecondsPerMinute, seconds % kSecondsPerMinute,
                  hundredths % 100);
    return text;
}

double clockOfScript(double secondsSinceMidnight) {
    std::istringstream line("clock " + clockText(secondsSinceMidnight));
    return parseScript(line).clockStart;
}

std::string timeText(double seconds) {
    return shortestDecimal(seconds);
}

}  // namespace zyzy
