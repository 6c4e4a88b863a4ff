// SPDX-License-Identifier: MIT
// The world table's parts that need no server: the rows a replay booked, the names in UTF-8,
// the ranks and duplicates of the store, and the per-address rate limit.
#include <gtest/gtest.h>

#include "pc/CodePage437.h"
#include "server/RateLimit.h"
#include "server/RunReplay.h"
#include "server/SqliteDatabase.h"
#include "server/WorldTable.h"

using namespace zyzy;

namespace {

const HighScoreTable kShipped = {
    {{"SANTA", 150}, {"RUDOLPH", 120}, {"DASHER", 100}, {"PRANCER", 80}, {"VIXEN", 60}}};

HighScoreTable withRows(std::vector<HighScoreRow> rows) {
    HighScoreTable table = kShipped;
    for (HighScoreRow& row : rows) insertHighScore(table, std::move(row));
    return table;
}

}  // namespace

TEST(WorldTable, TheBookedRowsAreThoseTheTableDidNotHold) {
    struct Case {
        std::vector<HighScoreRow> booked;
        std::vector<HighScoreRow> found;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{{"ELF", 90}}, {{"ELF", 90}}},
        // A row equal to one of the shipped table's lies below it: one of the two is new.
        {{{"PRANCER", 80}}, {{"PRANCER", 80}}},
        // Two games in one recording; the second's row goes above the first's, and the first's
        // falls off when the second pushes it past row 5.
        {{{"ELF", 90}, {"ELF", 200}}, {{"ELF", 200}, {"ELF", 90}}},
        {{{"ELF", 61}, {"ELF", 200}}, {{"ELF", 200}}},
        // Six games: only the rows still in the table count.
        {{{"A", 500}, {"B", 500}, {"C", 500}, {"D", 500}, {"E", 500}, {"F", 500}},
         {{"A", 500}, {"B", 500}, {"C", 500}, {"D", 500}, {"E", 500}}},
    };
    for (const Case& run : cases) {
        EXPECT_EQ(bookedRows(kShipped, withRows(run.booked)), run.found)
            << run.booked.size() << " rows booked";
    }
}

TEST(WorldTable, NamesAreTheCharactersTheGameShowed) {
    EXPECT_EQ(utf8FromCp437("ELF 'x'<b>"), "ELF 'x'<b>");
    EXPECT_EQ(utf8FromCp437("\x80\x9B\xE1\xDB\xFF"), "Ç¢ß█\u00A0");
    EXPECT_EQ(utf8FromCp437(std::string("A\0B", 3)), std::string("A\0B", 3));
}

TEST(WorldTable, RanksDuplicatesAndRemovals) {
    DatabasePool pool([] { return openSqlite(":memory:"); }, 1);
    WorldTable table(pool);
    table.migrate();
    table.migrate();  // a second start finds the schema applied
    EXPECT_FALSE(table.book("a", {{"ELF", 90}}, "2026-12-25T10:00:00Z").duplicate);
    const auto second = table.book("b", {{"ROBIN", 200}, {"\x9B", 90}}, "2026-12-25T11:00:00Z");
    ASSERT_EQ(second.rows.size(), 2u);
    EXPECT_EQ(second.rows[0].rank, 1);
    EXPECT_EQ(second.rows[1].rank, 3) << "an equal score booked later ranks below";
    EXPECT_EQ(second.rows[1].name, "¢");

    const auto again = table.book("a", {{"OTHER", 999}}, "2026-12-25T12:00:00Z");
    EXPECT_TRUE(again.duplicate);
    ASSERT_EQ(again.rows.size(), 1u);
    EXPECT_EQ(again.rows[0].name, "ELF");
    EXPECT_EQ(again.rows[0].date, "2026-12-25T10:00:00Z");

    const auto top = table.top(1000);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[1].name, "ELF");
    EXPECT_EQ(top[1].rank, 2);
    EXPECT_EQ(table.top(2).size(), 2u);
    EXPECT_TRUE(table.remove(top[0].id));
    EXPECT_FALSE(table.remove(top[0].id));
    EXPECT_EQ(table.top(10).front().name, "ELF");
    EXPECT_TRUE(table.book("b", {{"ROBIN", 200}}, "x").duplicate) << "a removed row stays away";
}

TEST(WorldTable, EachAddressHasItsOwnBucket) {
    RateLimit limit(60, 3);  // one a second, three at once
    const auto start = RateLimit::Clock::now();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(limit.take("a", start), 0);
    EXPECT_EQ(limit.take("a", start), 1);
    EXPECT_EQ(limit.take("b", start), 0);
    EXPECT_EQ(limit.take("a", start + std::chrono::milliseconds(999)), 1)
        << "a refusal always asks for a wait";
    EXPECT_EQ(limit.take("a", start + std::chrono::seconds(1)), 0);
    EXPECT_EQ(limit.take("a", start + std::chrono::seconds(1)), 1);
    RateLimit slow(6, 1);  // one in ten seconds
    EXPECT_EQ(slow.take("a", start), 0);
    EXPECT_EQ(slow.take("a", start + std::chrono::seconds(3)), 7);
    RateLimit none(0, 0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(none.take("a", start), 0);
}
