// The high scores through the command line, as a player meets them: the menu's HIGH SCORE row
// shows the table of the game's folder, and a broken table ends the run with the report.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ScoresFolder.h"
#include "ScreenText.h"
#include "platform/headless/PngFile.h"

namespace fs = std::filesystem;

namespace zyzy {

namespace {

const fs::path kBinDir = ZYZY_BIN_DIR;
constexpr int kTableInk = 15;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A copy of the game's files with a table of the test's own.
class HighScoreRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = scratchFolder(
            "zyzy-scores-cli-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const char* file : {"santa.zy", "earth.zy", "level1.zy", "level2.zy"}) {
            fs::copy_file(kBinDir / file, folder_ / file);
        }
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Runs the game on `script` in the folder; returns its exit status.
    int play(const std::string& table, const std::string& script) {
        std::ofstream(folder_ / "zyzy.zy", std::ios::binary) << table;
        std::ofstream(folder_ / "run.script") << script;
        const std::string command = (kBinDir / "zyzy").string() + " --headless --script " +
                                    (folder_ / "run.script").string() + " --dir " +
                                    folder_.string() + " --shots " + folder_.string() + " 2>" +
                                    (folder_ / "stderr.txt").string();
        const int status = std::system(command.c_str());
        errors_ = bytesOf(folder_ / "stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool shotShows(const std::string& shot, int row, int column, const std::string& text,
                   int colour = kTableInk) {
        const PngImage image = readPng((folder_ / (shot + ".png")).string());
        return showsText(image.indices, DisplayMode::mode320x200, row, column, text, colour);
    }

    fs::path folder_;
    std::string errors_;
};

// The title is skipped; HIGH SCORE is the menu's fourth row.
const std::string kToTheHighScores =
    "at 0.5 key Esc\nat 3 key Down\nat 3.5 key Down\nat 4 key Down\nat 4.5 key Enter\n";

}  // namespace

TEST_F(HighScoreRun, TheMenuShowsTheTableOfTheGamesFolder) {
    const std::string table =
        "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"DANCER\",150\r\n\"\",0\r\n\"ELF\",-7\r\n";
    EXPECT_EQ(play(table, kToTheHighScores + "at 6 shot scores\nat 7 key Enter\nat 8 end\n"), 0)
        << errors_;
    EXPECT_TRUE(shotShows("scores", 9, 15, "RUDOLPH  300 "));
    EXPECT_TRUE(shotShows("scores", 11, 15, "DASHER   200 "));
    EXPECT_TRUE(shotShows("scores", 13, 15, "DANCER   150 "));
    EXPECT_TRUE(shotShows("scores", 15, 15, "         0 "));
    EXPECT_TRUE(shotShows("scores", 17, 15, "ELF     -7 "));
    EXPECT_EQ(bytesOf(folder_ / "zyzy.zy"), table) << "the screen never writes the file";
}

TEST_F(HighScoreRun, AShortTableEndsTheRunWithTheReport) {
    const std::string fourRows =
        "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"DANCER\",150\r\n\"\",0\r\n";
    EXPECT_EQ(play(fourRows, kToTheHighScores + "at 6 shot report\nat 7 key Enter\n"), 1);
    EXPECT_EQ(errors_, "zyzy: Input past end of file\n");
    // Where and in what colour the menu's last row left the text, then an empty row and the
    // request for a key; the cleared panel shows no table text.
    constexpr int kLastMenuRowEntry = 205;
    EXPECT_TRUE(shotShows("report", 17, 1, "Input past end of file", kLastMenuRowEntry));
    EXPECT_TRUE(shotShows("report", 19, 1, "Hit any key to return to system", kLastMenuRowEntry));
    EXPECT_TRUE(shotShows("report", 7, 17, "         "));
}

}  // namespace zyzy
