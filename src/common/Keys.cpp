// SPDX-License-Identifier: MIT
// Waiting for Enter without spinning.
#include "common/Keys.h"

#include "machine/Machine.h"

namespace zyzy {

void waitForEnter(Machine& pc) {
    while (pc.keyboard.pollKey() != kEnterKey) {
        pc.backend.waitUntil(kForever, [&] { return pc.keyboard.hasKey(); });
    }
}

}  // namespace zyzy
