// SPDX-License-Identifier: MIT
// The decimal numbers of a script, read and written to the last bit of the double.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zyzy {

// The value of all of `text`, a decimal number; nothing when it is not one from end to end.
std::optional<double> readDecimal(std::string_view text);
// `value` in the shortest decimal without an exponent that reads back as exactly `value`.
std::string shortestDecimal(double value);

}  // namespace zyzy
