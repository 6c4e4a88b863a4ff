// SPDX-License-Identifier: MIT
// A fresh folder for one test, made the current one, as the game's folder is when it runs: the
// high-score file is opened by its bare name there.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "scores/HighScoreFile.h"

namespace zyzy {

class ScoresFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    static void writeTableFile(const std::string& bytes) {
        std::ofstream(kHighScoreFile, std::ios::binary) << bytes;
    }
    static std::string tableFileBytes() {
        std::ifstream in(kHighScoreFile, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The names in the current folder, in order.
    static std::vector<std::string> folderNames() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    const ScratchFolder folder_;

private:
    std::filesystem::path previous_;
};

// Five rows in the form the game writes them.
inline const std::string kTableBytes =
    "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"DANCER\",150\r\n\"PRANCER\",100\r\n\"VIXEN\",50\r\n";

}  // namespace zyzy
