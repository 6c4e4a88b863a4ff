// The high scores through the command line, as a player meets them: the menu's HIGH SCORE row
// shows the table of the game's folder, and a broken table ends the run with the report.
#include <string>

#include "GameFolderRun.h"

namespace zyzy {

namespace {

constexpr int kTableInk = 15;

using HighScoreRun = GameFolderRun;

// The title is skipped; HIGH SCORE is the menu's fourth row.
const std::string kToTheHighScores =
    "at 0.5 key Esc\nat 3 key Down\nat 3.5 key Down\nat 4 key Down\nat 4.5 key Enter\n";

}  // namespace

TEST_F(HighScoreRun, TheMenuShowsTheTableOfTheGamesFolder) {
    const std::string table =
        "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"DANCER\",150\r\n\"\",0\r\n\"ELF\",-7\r\n";
    EXPECT_EQ(play(table, kToTheHighScores + "at 6 shot scores\nat 7 key Enter\nat 8 end\n"), 0)
        << errors_;
    EXPECT_TRUE(shotShows("scores", 9, 15, "RUDOLPH  300 ", kTableInk));
    EXPECT_TRUE(shotShows("scores", 11, 15, "DASHER   200 ", kTableInk));
    EXPECT_TRUE(shotShows("scores", 13, 15, "DANCER   150 ", kTableInk));
    EXPECT_TRUE(shotShows("scores", 15, 15, "         0 ", kTableInk));
    EXPECT_TRUE(shotShows("scores", 17, 15, "ELF     -7 ", kTableInk));
    EXPECT_EQ(this->table(), table) << "the screen never writes the file";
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
    EXPECT_TRUE(shotShows("report", 7, 17, "         ", kTableInk));
}

}  // namespace zyzy
