// SPDX-License-Identifier: MIT
// The game run through its command line in a folder of its own: a copy of the game's pictures
// and a high-score table of the test's, a script, its screenshots and its standard error.
#pragma once

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "ScreenText.h"
#include "media/PngFile.h"

namespace zyzy {

// The folder of the built program and the game's files.
inline const std::filesystem::path kGameBinDir = ZYZY_BIN_DIR;

inline std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class GameFolderRun : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file : {"santa.zy", "earth.zy", "level1.zy", "level2.zy"}) {
            std::filesystem::copy_file(kGameBinDir / file, folder_ / file);
        }
    }

    // Runs the game on `script` in the folder with `table` as its high scores; returns its exit
    // status, with its standard error in errors_.
    int play(const std::string& table, const std::string& script, const std::string& extra = "") {
        std::ofstream(folder_ / "zyzy.zy", std::ios::binary) << table;
        return run(script, extra);
    }

    // The same with whatever the folder holds at the table's name. A run that hangs is
    // stopped after a minute and ends with status 124.
    int run(const std::string& script, const std::string& extra = "") {
        std::ofstream(folder_ / "run.script") << script;
        const std::string command = "timeout 60 " + (kGameBinDir / "zyzy").string() +
                                    " --headless --script " + path("run.script") + " --dir " +
                                    folder_.string() + " --shots " + folder_.string() + " " +
                                    extra + " 2>" + path("stderr.txt");
        const int status = std::system(command.c_str());
        errors_ = bytesOf(folder_ / "stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    std::vector<std::uint8_t> shot(const std::string& name) const {
        return readPng(path(name + ".png")).indices;
    }

    // Does the shot, in the 320 x 200 mode, show `text` from (row, column) in `colour`?
    ::testing::AssertionResult shotShows(const std::string& name, int row, int column,
                                         const std::string& text, int colour) const {
        return showsText(shot(name), DisplayMode::mode320x200, row, column, text, colour);
    }

    std::string table() const { return bytesOf(folder_ / "zyzy.zy"); }

    const ScratchFolder folder_;
    std::string errors_;
};

}  // namespace zyzy
