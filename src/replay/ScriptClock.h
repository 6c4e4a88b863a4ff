// SPDX-License-Identifier: MIT
// The times a script writes: the time of day of its `clock` line and the moments of its `at`
// lines, written so that reading them back gives the very same doubles.
#pragma once

#include <string>

namespace zyzy {

inline constexpr int kSecondsPerMinute = 60;
inline constexpr int kSecondsPerHour = 3600;

// The time of day a `clock` line of so many hundredths since midnight sets: its whole seconds
// plus its hundredths, added up the way the reader adds them.
double clockOfHundredths(long hundredths);

// A time of day as a `clock` line writes it, "HH:MM:SS.hh", cut down to its hundredths.
std::string clockText(double secondsSinceMidnight);
// The time of day such a line sets: `secondsSinceMidnight` cut down to its hundredths, to
// the last bit as a script that names it reads it back.
double clockOfScript(double secondsSinceMidnight);
// A time for an `at` line, which a script reads back as exactly `seconds`.
std::string timeText(double seconds);

}  // namespace zyzy
