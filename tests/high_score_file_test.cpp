// SPDX-License-Identifier: MIT
// The high-score file: every way of reading an item, the three failures, the exact bytes
// written, and that a failed write leaves the old table in place.
#include "scores/HighScoreFile.h"

#include <grp.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AtOnce.h"
#include "ExpectRaises.h"
#include "ScoresFolder.h"
#include "pc/RuntimeError.h"

namespace zyzy {

namespace {

using HighScoreFile = ScoresFolder;

// Four rows in the game's form, to follow a first line under test.
const std::string kFourRows = "\"B\",4\r\n\"C\",3\r\n\"D\",2\r\n\"E\",1\r\n";

struct ReadCase {
    const char* what;
    std::string bytes;
    HighScoreRow first;  // row 1 as read; rows 2 to 5 are kFourRows'
};

}  // namespace

TEST_F(HighScoreFile, ReadsEveryFormOfAnItem) {
    const std::vector<ReadCase> cases = {
        {"the game's form", "\"SANTA\",120\r\n" + kFourRows, {"SANTA", 120}},
        {"an empty name", "\"\",0\r\n" + kFourRows, {"", 0}},
        {"a comma inside quotes", "\"A,B\",5\r\n" + kFourRows, {"A,B", 5}},
        {"a line end inside quotes", "\"A\r\nB\",5\r\n" + kFourRows, {"A\r\nB", 5}},
        {"lower case as stored", "\"santa\",5\r\n" + kFourRows, {"santa", 5}},
        {"unquoted, blanks around", " santa , 7 \r\n" + kFourRows, {"santa", 7}},
        {"blanks after the closing quote", "\"X\"  ,8\r\n" + kFourRows, {"X", 8}},
        {"blanks and line feeds before a name", "\n  \"X\",9\r\n" + kFourRows, {"X", 9}},
        {"a minus sign", "\"X\",-5\r\n" + kFourRows, {"X", -5}},
        {"a plus sign", "\"X\",+7\r\n" + kFourRows, {"X", 7}},
        {"the lowest score", "\"X\",-32768\r\n" + kFourRows, {"X", -32768}},
        {"letters as a score", "\"X\",abc\r\n" + kFourRows, {"X", 0}},
        {"digits before letters", "\"X\",12ab\r\n" + kFourRows, {"X", 12}},
        {"a fraction, rounded to even", "\"X\",2.5\r\n" + kFourRows, {"X", 2}},
        {"a byte-order mark before the first line",
         "\xEF\xBB\xBF\"X\",3\r\n" + kFourRows,
         {"X", 3}},
        {"a byte-order mark before an unquoted name", "\xEF\xBB\xBFX,3\r\n" + kFourRows, {"X", 3}},
    };
    for (const ReadCase& c : cases) {
        writeTableFile(c.bytes);
        const HighScoreTable table = readHighScores();
        EXPECT_EQ(table[0], c.first) << c.what;
        EXPECT_EQ(table[4], (HighScoreRow{"E", 1})) << c.what;
    }
}

TEST_F(HighScoreFile, TheDataEndAtTheFilesEndOrAtControlZ) {
    // A last line without its line end reads normally; so does one cut off by 0x1A.
    writeTableFile(kTableBytes.substr(0, kTableBytes.size() - 2));
    EXPECT_EQ(readHighScores()[4], (HighScoreRow{"VIXEN", 50}));
    writeTableFile(kTableBytes.substr(0, kTableBytes.size() - 3) + "\x1A" + "99\r\n");
    EXPECT_EQ(readHighScores()[4], (HighScoreRow{"VIXEN", 5}));
    // Lines after the fifth record are never read.
    writeTableFile(kTableBytes + "\"COMET\",40000\r\n");
    EXPECT_EQ(readHighScores()[4], (HighScoreRow{"VIXEN", 50}));
}

// Nothing past kLongestHighScoreFile is looked at: a table that needs more of the file reads
// as cut off there, and a huge file costs no more than its first bytes.
TEST_F(HighScoreFile, NothingPastTheLongestTableIsRead) {
    // Blanks before a name are skipped, as many as there are.
    const std::string blanks(kLongestHighScoreFile - kTableBytes.size(), ' ');
    writeTableFile(blanks + kTableBytes);
    EXPECT_EQ(readHighScores()[4], (HighScoreRow{"VIXEN", 50}));
    writeTableFile(blanks + "   " + kTableBytes);  // the last digit and the line end cut off
    EXPECT_EQ(readHighScores()[4], (HighScoreRow{"VIXEN", 5}));
    writeTableFile(std::string(kLongestHighScoreFile, ' ') + kTableBytes);
    expectRaises(kInputPastEnd, [] { readHighScores(); });

    // A gigabyte of nothing after the table, and a gigabyte of nothing alone, both sparse.
    constexpr std::uintmax_t kGigabyte = 1ULL << 30;
    writeTableFile(kTableBytes);
    std::filesystem::resize_file(kHighScoreFile, kGigabyte);
    EXPECT_EQ(readHighScores(), highScoresFrom(kTableBytes));
    writeTableFile("");
    std::filesystem::resize_file(kHighScoreFile, kGigabyte);
    expectRaises(kInputPastEnd, [] { readHighScores(); });
}

TEST_F(HighScoreFile, ReportsMissingShortAndOutOfRangeData) {
    const std::size_t line5 = kTableBytes.find("\"VIXEN\"");
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"an empty file", "", kInputPastEnd},
        {"four records", kTableBytes.substr(0, line5), kInputPastEnd},
        {"0x1A at the start of line 5", kTableBytes.substr(0, line5) + "\x1A" + "\"VIXEN\",50\r\n",
         kInputPastEnd},
        {"a name without its score", kTableBytes.substr(0, line5) + "\"VIXEN\"\r\n", kInputPastEnd},
        {"a quote left open", kTableBytes.substr(0, line5) + "\"VIXEN,50\r\n", kInputPastEnd},
        {"a score of 40000", "\"X\",40000\r\n" + kFourRows, kOverflow},
        {"a score of -32769", "\"X\",-32769\r\n" + kFourRows, kOverflow},
        {"a score far too long", "\"X\",99999999999999999999999\r\n" + kFourRows, kOverflow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeTableFile(c.bytes);
        expectRaises(c.message, [] { readHighScores(); });
    }
    std::filesystem::remove(kHighScoreFile);
    expectRaises(kFileNotFound, [] { readHighScores(); });
}

TEST_F(HighScoreFile, WritesTheExactBytes) {
    const HighScoreTable table = {{{"Santa", 120}, {"", 0}, {"a,b", -5}, {"X Y", 32767}, {"z", 1}}};
    writeHighScores(table);
    EXPECT_EQ(tableFileBytes(),
              "\x22\x53\x41\x4E\x54\x41\x22\x2C\x31\x32\x30\x0D\x0A"  // "SANTA",120
              "\x22\x22\x2C\x30\x0D\x0A"                              // "",0
              "\"A,B\",-5\r\n\"X Y\",32767\r\n\"Z\",1\r\n");
    EXPECT_EQ(folderNames(), std::vector<std::string>{kHighScoreFile})
        << "no temporary file and no lock file stays behind";
}

TEST_F(HighScoreFile, ReadsBackWhatItWrote) {
    const HighScoreTable table = {{{std::string(255, 'w'), 900},
                                   {"  SPACED  ", 800},
                                   {"A,B", 0},
                                   {"SAY \"HI\"", -1},
                                   {"", -32768}}};
    writeHighScores(table);
    const HighScoreTable back = readHighScores();
    EXPECT_EQ(back[0], (HighScoreRow{std::string(255, 'W'), 900}));
    EXPECT_EQ(back[1], table[1]);
    EXPECT_EQ(back[2], table[2]);
    EXPECT_EQ(back[3], (HighScoreRow{"SAY 'HI'", -1})) << "a double quote cannot break the file";
    EXPECT_EQ(back[4], table[4]);
}

TEST_F(HighScoreFile, ARewriteDropsASixthLineAByteOrderMarkAndUpperCases) {
    writeTableFile("\xEF\xBB\xBF\"santa\",9\r\n" + kFourRows + "\"F\",0\r\n");
    writeHighScores(readHighScores());
    EXPECT_EQ(tableFileBytes(), "\"SANTA\",9\r\n" + kFourRows);
}

// The new table is never more open than the old one, and never more than rw-r--r--.
TEST_F(HighScoreFile, ARewriteKeepsTheTableAsPrivateAsItWas) {
    using std::filesystem::perms;
    const struct {
        perms before;
        perms after;
    } cases[] = {
        {perms::owner_read | perms::owner_write, perms::owner_read | perms::owner_write},
        {perms::all,
         perms::owner_read | perms::owner_write | perms::group_read | perms::others_read},
    };
    for (const auto& c : cases) {
        writeTableFile(kTableBytes);
        std::filesystem::permissions(kHighScoreFile, c.before);
        writeHighScores(readHighScores());
        EXPECT_EQ(std::filesystem::status(kHighScoreFile).permissions(), c.after);
    }
}

const HighScoreTable kNewTable = {{{"NEW", 5}, {"NEW", 4}, {"NEW", 3}, {"NEW", 2}, {"NEW", 1}}};

// A folder in the table's place cannot be replaced: the write fails and changes nothing.
TEST_F(HighScoreFile, AFailedWriteKeepsTheOldTable) {
    std::filesystem::create_directory(kHighScoreFile);
    std::ofstream(std::filesystem::path(kHighScoreFile) / "inside") << "kept";
    expectRaises(kPathFileAccessError, [] { writeHighScores(kNewTable); });
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(kHighScoreFile) / "inside"));
    EXPECT_EQ(folderNames(), std::vector<std::string>{kHighScoreFile})
        << "the unfinished file is removed";
}

// The name entry books its row into the table as it is at Enter: whatever another game booked
// since the entry read the table stays, a row of the same score above the new one. A table
// that vanished or broke meanwhile gives way to the one the entry read.
TEST_F(HighScoreFile, ABookingKeepsWhatAnotherGameBookedMeanwhile) {
    const HighScoreTable seen = highScoresFrom(kTableBytes);
    const struct {
        const char* what;
        std::string fileAtEnter;  // empty: no file
        std::string after;
    } cases[] = {
        {"a row booked meanwhile",
         "\"RUDOLPH\",300\r\n\"COMET\",250\r\n\"DASHER\",200\r\n\"DANCER\",150\r\n"
         "\"PRANCER\",100\r\n",
         "\"RUDOLPH\",300\r\n\"COMET\",250\r\n\"DASHER\",200\r\n\"ELF\",160\r\n"
         "\"DANCER\",150\r\n"},
        {"the same score booked meanwhile",
         "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"COMET\",160\r\n\"DANCER\",150\r\n"
         "\"PRANCER\",100\r\n",
         "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"COMET\",160\r\n\"ELF\",160\r\n"
         "\"DANCER\",150\r\n"},
        {"the table gone", "",
         "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"ELF\",160\r\n\"DANCER\",150\r\n"
         "\"PRANCER\",100\r\n"},
        {"the table cut short", "\"RUDOLPH\",300\r\n",
         "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"ELF\",160\r\n\"DANCER\",150\r\n"
         "\"PRANCER\",100\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(kHighScoreFile);
        if (!c.fileAtEnter.empty()) writeTableFile(c.fileAtEnter);
        enterHighScore({"ELF", 160}, seen);
        EXPECT_EQ(tableFileBytes(), c.after);
    }
}

// A game that kept its own copy of the table (the page's tab) brings the rows it booked into
// the table as another game left it, by the booking's rule.
TEST_F(HighScoreFile, AMergeBooksTheRowsOfOneCopyIntoAnother) {
    const auto table = [](const std::string& bytes) { return highScoresFrom(bytes); };
    const std::string seen = "\"A\",50\r\n\"B\",40\r\n\"C\",30\r\n\"D\",20\r\n\"E\",10\r\n";
    const struct {
        const char* what;
        std::string current;
        std::string mine;
        std::string merged;
    } cases[] = {
        {"nothing booked anywhere", seen, seen, seen},
        {"a row booked here only", seen,
         "\"A\",50\r\n\"B\",40\r\n\"MINE\",35\r\n\"C\",30\r\n\"D\",20\r\n",
         "\"A\",50\r\n\"B\",40\r\n\"MINE\",35\r\n\"C\",30\r\n\"D\",20\r\n"},
        {"a row booked elsewhere only",
         "\"OTHER\",60\r\n\"A\",50\r\n\"B\",40\r\n\"C\",30\r\n\"D\",20\r\n", seen,
         "\"OTHER\",60\r\n\"A\",50\r\n\"B\",40\r\n\"C\",30\r\n\"D\",20\r\n"},
        {"one row each, the other's stays above an equal score",
         "\"A\",50\r\n\"OTHER\",45\r\n\"B\",40\r\n\"C\",30\r\n\"D\",20\r\n",
         "\"A\",50\r\n\"MINE\",45\r\n\"B\",40\r\n\"C\",30\r\n\"D\",20\r\n",
         "\"A\",50\r\n\"OTHER\",45\r\n\"MINE\",45\r\n\"B\",40\r\n\"C\",30\r\n"},
        {"two rows here, the second as high as the first, one of them the same as a kept row",
         "\"OTHER\",60\r\n\"A\",50\r\n\"B\",40\r\n\"C\",30\r\n\"D\",20\r\n",
         "\"A\",50\r\n\"A\",50\r\n\"X\",50\r\n\"B\",40\r\n\"C\",30\r\n",
         "\"OTHER\",60\r\n\"A\",50\r\n\"A\",50\r\n\"X\",50\r\n\"B\",40\r\n"},
        {"a row here too low for the table as it is now",
         "\"F\",90\r\n\"G\",80\r\n\"H\",70\r\n\"I\",60\r\n\"J\",55\r\n",
         "\"A\",50\r\n\"B\",40\r\n\"C\",30\r\n\"D\",20\r\n\"MINE\",15\r\n",
         "\"F\",90\r\n\"G\",80\r\n\"H\",70\r\n\"I\",60\r\n\"J\",55\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            highScoreFileBytes(mergedHighScores(table(c.current), table(seen), table(c.mine))),
            c.merged);
    }
}

// Games started together, each booking a row that fits: every row is in the table after.
TEST_F(HighScoreFile, GamesBookingAtOnceKeepEveryRow) {
    constexpr int kRounds = 20;
    constexpr int kGames = 3;
    const std::string start = "\"A\",300\r\n\"B\",200\r\n\"C\",3\r\n\"D\",2\r\n\"E\",1\r\n";
    for (int round = 0; round < kRounds; ++round) {
        writeTableFile(start);
        const HighScoreTable seen = readHighScores();
        EXPECT_TRUE(allAtOnce(kGames, [&](int game) {
            const auto score = static_cast<std::int16_t>(100 - game);
            enterHighScore({"GAME" + std::to_string(game), score}, seen);
        }));
        ASSERT_EQ(tableFileBytes(),
                  "\"A\",300\r\n\"B\",200\r\n\"GAME0\",100\r\n\"GAME1\",99\r\n"
                  "\"GAME2\",98\r\n")
            << "in round " << round;
        EXPECT_EQ(folderNames(), std::vector<std::string>{kHighScoreFile});
    }
}

// A folder everyone may read and nobody may write. Root writes there all the same, and the
// tests run as root, so the write is tried by a child process that has given root up.
TEST_F(HighScoreFile, AReadOnlyFolderKeepsTheOldTable) {
    using std::filesystem::perms;
    writeTableFile(kTableBytes);
    std::filesystem::permissions(folder_, perms::owner_read | perms::owner_exec |
                                              perms::group_read | perms::group_exec |
                                              perms::others_read | perms::others_exec);
    EXPECT_EXIT(
        {
            constexpr uid_t kNobody = 65534;
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                                     ::setuid(kNobody) != 0)) {
                std::_Exit(2);
            }
            try {
                writeHighScores(kNewTable);
            } catch (const RuntimeError& error) {
                std::fputs(error.what(), stderr);
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), kPermissionDenied);
    std::filesystem::permissions(folder_, perms::owner_all);
    EXPECT_EQ(tableFileBytes(), kTableBytes);
    EXPECT_EQ(folderNames(), std::vector<std::string>{kHighScoreFile});
}

}  // namespace zyzy
