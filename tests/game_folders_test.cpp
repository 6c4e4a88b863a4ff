// SPDX-License-Identifier: MIT
// Where an installed game finds its files and keeps its table: beside the program or in the
// share folder of an installed tree, and in the player's data folder when the game's own
// folder cannot be written.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "AtOnce.h"
#include "ScoresFolder.h"
#include "pc/RuntimeError.h"
#include "program/GameFolders.h"
#include "scores/HighScoreFile.h"

namespace fs = std::filesystem;

namespace zyzy {

namespace {

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

using GameFoldersTest = ScoresFolder;

}  // namespace

TEST_F(GameFoldersTest, TheFilesLieBesideTheProgramOrInTheInstalledShareFolder) {
    fs::create_directories(folder_ / "unpacked");
    std::ofstream(folder_ / "unpacked" / "santa.zy") << "sheet";
    EXPECT_EQ(gameFilesFolder(folder_ / "unpacked"), folder_ / "unpacked");
    fs::create_directories(folder_ / "games");
    EXPECT_EQ(gameFilesFolder(folder_ / "games"), folder_ / "share" / "games" / "zyzy");
}

TEST(PlayerDataFolder, FollowsTheXdgRuleForDataFiles) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/data", "/home/elf", "/data/zyzy"},
        {"", "/home/elf", "/home/elf/.local/share/zyzy"},
        {"relative/data", "/home/elf", "/home/elf/.local/share/zyzy"},  // ignored, not absolute
        {"/data", "", "/data/zyzy"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playerDataFolder(c.xdgDataHome, c.home), fs::path(c.folder)) << c.xdgDataHome;
    }
    EXPECT_THROW(playerDataFolder("", ""), std::runtime_error);
    // The game later moves into its own folder; a relative home means where the player stood.
    EXPECT_EQ(playerDataFolder("", "elf"), fs::current_path() / "elf/.local/share/zyzy");
}

TEST(HighScoreFolder, OnlyTheProgramsOwnWritableFolderKeepsTheTable) {
    const fs::path unpacked = "/home/elf/zyzy";
    const fs::path installed = "/usr/share/games/zyzy";
    const fs::path player = "/home/elf/.local/share/zyzy";
    int asked = 0;
    auto playerFolder = [&] {
        ++asked;
        return player;
    };
    auto writable = [](const fs::path&) { return true; };
    auto readOnly = [](const fs::path&) { return false; };
    EXPECT_EQ(highScoreFolder(unpacked, false, playerFolder, writable), unpacked);
    EXPECT_EQ(highScoreFolder(unpacked, true, playerFolder, readOnly), unpacked) << "--dir";
    EXPECT_EQ(highScoreFolder(installed, true, playerFolder, readOnly), installed) << "--dir";
    EXPECT_EQ(asked, 0) << "no home is needed while the game's folder takes the table";
    EXPECT_EQ(highScoreFolder(unpacked, false, playerFolder, readOnly), player);
    // Root may write an installed tree, and must not: its table seeds every new player's.
    EXPECT_EQ(highScoreFolder(installed, false, playerFolder, writable), player);
    EXPECT_EQ(highScoreFolder("/opt/games/../share/games/zyzy/", false, playerFolder, writable),
              player);
    EXPECT_EQ(highScoreFolder("/usr/share/games/zyzy2", false, playerFolder, writable),
              "/usr/share/games/zyzy2");
}

TEST_F(GameFoldersTest, ThePlayersTableStartsAsTheShippedOneAndIsKeptAfterwards) {
    std::ofstream(folder_ / "shipped.zy", std::ios::binary) << kTableBytes;
    const fs::path player = folder_ / "data" / "zyzy";
    preparePlayerTable(player, folder_ / "shipped.zy");
    EXPECT_EQ(bytesOf(player / kHighScoreFile), kTableBytes);

    HighScoreTable table = readHighScores(player);
    table[4] = {"ELF", 60};
    writeHighScores(table, player);
    preparePlayerTable(player, folder_ / "shipped.zy");
    EXPECT_EQ(readHighScores(player)[4], (HighScoreRow{"ELF", 60})) << "never copied over";
    EXPECT_FALSE(fs::exists(kHighScoreFile)) << "the current folder is left alone";
    EXPECT_EQ(fs::directory_iterator(player)->path().filename(), kHighScoreFile)
        << "no temporary file is left behind";
}

TEST_F(GameFoldersTest, WithoutAShippedTableTheFirstReadReportsTheMissingFile) {
    const fs::path player = folder_ / "data" / "zyzy";
    preparePlayerTable(player, folder_ / "missing.zy");
    EXPECT_TRUE(fs::is_directory(player));
    EXPECT_FALSE(fs::exists(player / kHighScoreFile));
}

// Whatever the umask, each folder made for the player is the player's alone, and so is the
// table copied into it; a folder that was there already keeps its mode.
TEST_F(GameFoldersTest, ThePlayersFolderIsPrivateWhateverTheUmask) {
    std::ofstream(folder_ / "shipped.zy", std::ios::binary) << kTableBytes;
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    for (const mode_t mask : {0000, 0022, 0077, 0777}) {
        SCOPED_TRACE(mask);
        fs::remove_all(folder_ / "data");
        const mode_t before = ::umask(mask);
        preparePlayerTable(folder_ / "data" / "zyzy", folder_ / "shipped.zy");
        ::umask(before);
        EXPECT_EQ(fs::status(folder_ / "data").permissions(), fs::perms::owner_all);
        EXPECT_EQ(fs::status(folder_ / "data" / "zyzy").permissions(), fs::perms::owner_all);
        EXPECT_EQ(fs::status(folder_ / "data" / "zyzy" / kHighScoreFile).permissions() &
                      ~(fs::perms::owner_read | fs::perms::owner_write),
                  fs::perms::none);
        EXPECT_EQ(bytesOf(folder_ / "data" / "zyzy" / kHighScoreFile), kTableBytes);
    }
    EXPECT_EQ(fs::status(folder_).permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// A player's table the game cannot read is renamed aside with the date, said once with its
// path, and the shipped table takes its place; the next start finds nothing to say.
TEST_F(GameFoldersTest, AnUnreadablePlayersTableIsSetAsideAndStartsAgain) {
    const fs::path shipped = folder_ / "shipped.zy";
    std::ofstream(shipped, std::ios::binary) << kTableBytes;
    const fs::path player = folder_ / "data" / "zyzy";
    const fs::path table = player / kHighScoreFile;
    const struct {
        const char* what;
        std::function<void()> make;
        const char* report;
    } cases[] = {
        {"four rows",
         [&] { std::ofstream(table) << "\"A\",4\r\n\"B\",3\r\n\"C\",2\r\n\"D\",1\r\n"; },
         kInputPastEnd},
        {"an empty file", [&] { std::ofstream{table}; }, kInputPastEnd},
        {"a score out of range", [&] { std::ofstream(table) << "\"A\",40000\r\n"; }, kOverflow},
        {"a folder", [&] { fs::create_directory(table); }, kPathFileAccessError},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(table.c_str(), 0600), 0); }, kPathFileAccessError},
        {"a link", [&] { fs::create_symlink(shipped, table); }, kPathFileAccessError},
    };
    char today[sizeof "YYYY-MM-DD"] = "";
    const std::time_t now = std::time(nullptr);
    std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
    const fs::path aside = table.string() + ".broken-" + today;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_ / "data");
        fs::create_directories(player);
        c.make();
        ::testing::internal::CaptureStderr();
        preparePlayerTable(player, shipped);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "zyzy: the high-score table " + table.string() + " cannot be read (" +
                            c.report + "); it is kept as " + aside.string() +
                            ", and the game starts again from the shipped table\n");
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
        EXPECT_EQ(bytesOf(table), kTableBytes);
        ::testing::internal::CaptureStderr();
        preparePlayerTable(player, shipped);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "said once";
    }
    // A second one on the same day does not take the first one's place.
    std::ofstream(table) << "";
    ::testing::internal::CaptureStderr();
    preparePlayerTable(player, shipped);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
    EXPECT_EQ(bytesOf(aside.string() + "-2"), "");
}

// Two first starts at once: one copies the shipped table, the other finds it there.
TEST_F(GameFoldersTest, TwoFirstStartsAtOnceBothFindTheTable) {
    constexpr int kRounds = 20;
    const fs::path shipped = folder_ / "shipped.zy";
    std::ofstream(shipped, std::ios::binary) << kTableBytes;
    const fs::path player = folder_ / "data" / "zyzy";
    for (int round = 0; round < kRounds; ++round) {
        fs::remove_all(folder_ / "data");
        EXPECT_TRUE(allAtOnce(2, [&](int) { preparePlayerTable(player, shipped); }))
            << "round " << round;
        EXPECT_EQ(bytesOf(player / kHighScoreFile), kTableBytes);
        EXPECT_EQ(std::distance(fs::directory_iterator(player), fs::directory_iterator()), 1);
    }
}

TEST_F(GameFoldersTest, AFolderThatCannotBeMadeIsReported) {
    std::ofstream(folder_ / "data") << "a file where the folder should be";
    EXPECT_THROW(preparePlayerTable(folder_ / "data" / "zyzy", folder_ / "shipped.zy"),
                 std::runtime_error);
}

}  // namespace zyzy
