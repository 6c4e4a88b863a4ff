// SPDX-License-Identifier: MIT
// The SHA-256 of a recording's bytes, which tells a recording sent twice.
#pragma once

#include <string>
#include <string_view>

namespace zyzy {

// The digest in 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace zyzy
