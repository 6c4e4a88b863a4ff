// Where an installed game finds its files and keeps its table: beside the program or in the
// share folder of an installed tree, and in the player's data folder when the game's own
// folder cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "AtOnce.h"
#include "ScoresFolder.h"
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
}

TEST(HighScoreFolder, OnlyAnUnwritableGameFolderSendsTheTableToThePlayer) {
    const fs::path files = "/usr/share/games/zyzy";
    const fs::path player = "/home/elf/.local/share/zyzy";
    int asked = 0;
    auto playerFolder = [&] {
        ++asked;
        return player;
    };
    auto writable = [](const fs::path&) { return true; };
    auto readOnly = [](const fs::path&) { return false; };
    EXPECT_EQ(highScoreFolder(files, false, playerFolder, writable), files);
    EXPECT_EQ(highScoreFolder(files, true, playerFolder, readOnly), files) << "--dir as today";
    EXPECT_EQ(asked, 0) << "no home is needed while the game's folder takes the table";
    EXPECT_EQ(highScoreFolder(files, false, playerFolder, readOnly), player);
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
