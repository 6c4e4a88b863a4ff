// SPDX-License-Identifier: MIT
// The key texts the screens compare against, and the wait of the screens that only Enter ends.
#pragma once

#include <string>

namespace zyzy {

struct Machine;

inline const std::string kEnterKey = "\r";
inline const std::string kEscKey = "\x1b";
inline const std::string kSpaceKey = " ";

// The original polled the keyboard in a tight loop until Enter came; this sleeps between
// presses. Other keys are taken and dropped, as the loop dropped them.
void waitForEnter(Machine& pc);

}  // namespace zyzy
