// SPDX-License-Identifier: MIT
// Start-up opens the game's files by their bare names in the folder of the program: tests that
// run it stand in that folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace zyzy {

class InGameFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(ZYZY_BIN_DIR);
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

}  // namespace zyzy
