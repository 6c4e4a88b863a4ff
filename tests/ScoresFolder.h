// A fresh folder for one test, made the current one, as the game's folder is when it runs: the
// high-score file is opened by its bare name there.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scores/HighScoreFile.h"

namespace zyzy {

// A folder of this name and the process id under the temporary folder, so that test runs of
// several builds at once stay apart.
inline std::filesystem::path scratchFolder(const std::string& name) {
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

class ScoresFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        folder_ = scratchFolder(
            "zyzy-scores-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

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

    std::filesystem::path folder_;

private:
    std::filesystem::path previous_;
};

// Five rows in the form the game writes them.
inline const std::string kTableBytes =
    "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"DANCER\",150\r\n\"PRANCER\",100\r\n\"VIXEN\",50\r\n";

}  // namespace zyzy
