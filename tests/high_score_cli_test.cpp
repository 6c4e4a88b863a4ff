// SPDX-License-Identifier: MIT
// The high scores through the command line, as a player meets them: the menu's HIGH SCORE row
// shows the table of the game's folder, and a broken table ends the run with the report.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "GameFolderRun.h"
#include "ScoresFolder.h"
#include "ScriptLine.h"

namespace zyzy {

namespace {

constexpr int kTableInk = 15;

class HighScoreRun : public GameFolderRun {
protected:
    ::testing::AssertionResult shotShows(const std::string& shot, int row, int column,
                                         const std::string& text, int colour = kTableInk) const {
        return GameFolderRun::shotShows(shot, row, column, text, colour);
    }
};

// From the menu at `seconds` on: HIGH SCORE is its fourth row, so three moves down and Enter.
std::string toTheHighScoresAt(double seconds) {
    return at(seconds, "key Down") + at(seconds + 0.5, "key Down") + at(seconds + 1, "key Down") +
           at(seconds + 1.5, "key Enter");
}

// The title is skipped.
const std::string kToTheHighScores = "at 0.5 key Esc\n" + toTheHighScoresAt(3);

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

// A whole game: START GAME, two presents in chimneys (10 and 15 points, drop times found by
// trying the first level's flight in steps of 20 ms), the level lost, the name typed with the
// editing keys, then the table from the menu. 25 ties with row 3 and goes in below it.
TEST_F(HighScoreRun, ALostGameEntersTheNameTypedWithEditingKeys) {
    const std::string table =
        "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"DANCER\",25\r\n\"PRANCER\",20\r\n\"VIXEN\",10\r\n";
    const std::string script =
        "at 0.5 key Esc\nat 3 key Enter\n"
        "at 10.53 key Space\nat 12.71 key Space\n"
        "at 73 shot over\nat 79 shot prompt\n"
        "at 80 type \"oops\"\nat 80.5 key Esc\n"  // cleared again
        "at 81 type \"snxta\"\nat 81.5 key Left\nat 81.6 key Left\nat 81.7 key Left\n"
        "at 81.8 key Delete\n"                                                         // snta
        "at 81.9 key Home\nat 82 key Right\nat 82.1 key Insert\nat 82.2 type \"a\"\n"  // santa
        "at 82.4 key End\nat 82.5 type \" klaus\"\n"
        "at 83 key Ctrl+Left\nat 83.1 type \"c\"\n"  // overwrites the k: insert mode ended
        "at 83.3 shot typed\nat 83.5 key Enter\n" +
        toTheHighScoresAt(85) + "at 88 shot scores\nat 89 key Enter\nat 90 end\n";
    EXPECT_EQ(play(table, script), 0) << errors_;
    constexpr int kFlightInk = 27;
    EXPECT_TRUE(shotShows("over", 1, 3, "POINTS 25 ", kFlightInk)) << "both presents scored";
    EXPECT_TRUE(shotShows("over", 10, 17, "GAME OVER!", kFlightInk));
    EXPECT_TRUE(shotShows("prompt", 10, 15, "INPUT NAME:", kFlightInk));
    EXPECT_TRUE(shotShows("typed", 12, 17, "santa c", kFlightInk));  // the cursor is on the l
    EXPECT_TRUE(shotShows("typed", 12, 25, "aus", kFlightInk));
    EXPECT_EQ(bytesOf(folder_ / "zyzy.zy"),
              "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"DANCER\",25\r\n\"SANTA CLAUS\",25\r\n"
              "\"PRANCER\",20\r\n");
    EXPECT_TRUE(shotShows("scores", 9, 15, "RUDOLPH  300 "));
    EXPECT_TRUE(shotShows("scores", 11, 15, "DASHER   200 "));
    EXPECT_TRUE(shotShows("scores", 13, 15, "DANCER   25 "));
    // Eleven characters run into the score column, which covers the name's last three.
    EXPECT_TRUE(shotShows("scores", 15, 15, "SANTA CL 25 "));
    EXPECT_TRUE(shotShows("scores", 17, 15, "PRANCER  20 "));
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

// A FIFO never holds the game up: at the table it is the report of a file the game cannot
// use, at a picture that of a bad file.
TEST_F(HighScoreRun, AFifoEndsTheRunWithTheReportOfABadFile) {
    ASSERT_EQ(::mkfifo((folder_ / "zyzy.zy").c_str(), 0600), 0);
    EXPECT_EQ(run(kToTheHighScores + "at 6 key Enter\nat 7 end\n"), 1);
    EXPECT_EQ(errors_, "zyzy: Path/File access error\n");
    std::filesystem::remove(folder_ / "zyzy.zy");
    std::filesystem::remove(folder_ / "santa.zy");
    ASSERT_EQ(::mkfifo((folder_ / "santa.zy").c_str(), 0600), 0);
    EXPECT_EQ(play(kTableBytes, "at 1 key Enter\nat 2 end\n"), 1);
    EXPECT_EQ(errors_, "zyzy: Bad file mode\n");
}

// A link left at the name a new table once went to first is not written through: the file it
// points at is not made, and the table takes the row.
TEST_F(HighScoreRun, ALinkAtTheOldTemporaryNameIsNotWrittenThrough) {
    std::filesystem::create_symlink(folder_ / "made-by-the-game", folder_ / "zyzy.zy.new");
    EXPECT_EQ(play(kTableBytes, bytesOf(std::filesystem::path(ZYZY_SOURCE_DIR) /
                                        "tests/install/whole-game.script")),
              0)
        << errors_;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "made-by-the-game"));
    EXPECT_NE(table().find("\"ELF\",90\r\n"), std::string::npos) << table();
}

}  // namespace zyzy
