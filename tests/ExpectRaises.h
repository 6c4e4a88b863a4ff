// SPDX-License-Identifier: MIT
// Checks that a call ends with the runtime's error and exactly the expected message.
#pragma once

#include <gtest/gtest.h>

#include "pc/RuntimeError.h"

namespace zyzy {

inline void expectRaises(const char* message, auto&& call) {
    try {
        call();
        ADD_FAILURE() << "expected \"" << message << "\"";
    } catch (const RuntimeError& error) {
        EXPECT_STREQ(error.what(), message);
    }
}

}  // namespace zyzy
