// SPDX-License-Identifier: MIT
// The README's screenshots are what tools/readme-shots.sh makes of today's game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ScratchFolder.h"

namespace zyzy {

namespace {

namespace fs = std::filesystem;

// Reads through stream buffer iterators, which skip nothing, and in binary mode, so whitespace and
// line-end bytes inside a PNG stay as they are. A file that cannot be opened gives an empty
// vector.
std::vector<char> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A directory is listed in no fixed order; the set sorts the names, so two folders compare equal
// when they hold the same pictures. Other extensions are left out.
std::set<std::string> picturesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".png") names.insert(entry.path().filename().string());
    }
    return names;
}

}  // namespace

TEST(ReadmeShots, TheCommittedPicturesAreWhatTheScriptMakes) {
    const fs::path source = ZYZY_SOURCE_DIR;
    const fs::path committed = source / "docs" / "screenshots";
    const ScratchFolder made;
    const std::string command = (source / "tools" / "readme-shots.sh").string() + " " +
                                ZYZY_BIN_DIR + " " + made.string() + " >/dev/null";
    // Everything below reads what the script wrote, so a non-zero exit status ends the test here.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::set<std::string> names = picturesIn(made);
    EXPECT_EQ(names, (std::set<std::string>{"gameover.png", "level1.png", "map.png", "menu.png"}));
    EXPECT_EQ(picturesIn(committed), names);
    for (const std::string& name : names) {
        // Compared inside EXPECT_TRUE so that a mismatch prints the name, not the bytes of both
        // pictures.
        EXPECT_TRUE(fileBytes(made / name) == fileBytes(committed / name))
            << name << " differs from what tools/readme-shots.sh makes; run it and commit";
    }
}

}  // namespace zyzy
