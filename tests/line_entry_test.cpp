// SPDX-License-Identifier: MIT
// The line editor on the headless PC: what each key does to the typed line, the name taken
// from it, the bell, "Redo from start", Ctrl+C and the cursor drawn while typing.
#include "scores/LineEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessPc.h"
#include "ScratchFolder.h"
#include "ScreenText.h"
#include "TypedKeys.h"
#include "media/PngFile.h"
#include "menus/StartUp.h"
#include "pc/RuntimeError.h"
#include "program/Program.h"
#include "sound/MusicString.h"

namespace zyzy {

namespace {

constexpr int kRow = 12;
constexpr int kColumn = 17;
constexpr int kInk = 27;
const std::uint16_t kBellDivisor = toneDivisor(896);

// The game's screen at name entry: the 320x200 mode, the flight's text colour, the cursor at
// the entry's cell.
struct Entry {
    explicit Entry(const std::vector<std::string>& steps, const std::string& extra = "",
                   HeadlessOptions options = {})
        : run(scriptOf(steps) + extra, std::move(options)) {
        run.pc.display.setDisplayMode(DisplayMode::mode320x200);
        run.pc.display.setTextColour(kInk);
        run.pc.display.setTextCursor(kRow, kColumn);
        run.pc.player.setEntryLog([this](double, const SoundEntry& entry) {
            if (entry.divisor == kBellDivisor) ++bells;
        });
    }
    std::string name() {
        std::string typed = lineEntry(run.pc);
        run.backend.waitUntil(run.backend.now() + 5);  // let the bells ring
        return typed;
    }

    HeadlessPc run;
    int bells = 0;
};

struct KeyCase {
    std::vector<std::string> steps;
    std::string name;
};

}  // namespace

TEST(LineEntry, EachKeyEditsTheLine) {
    const std::vector<KeyCase> cases = {
        {{"\"santa\"", "Enter"}, "santa"},
        {{"Enter"}, ""},
        {{"\"abc\"", "Home", "\"x\"", "Enter"}, "xbc"},  // overwrite mode at first
        {{"\"abc\"", "Home", "Insert", "\"x\"", "Enter"}, "xabc"},
        {{"\"abc\"", "Home", "Insert", "Insert", "\"x\"", "Enter"}, "xbc"},
        {{"\"abc\"", "Home", "Insert", "\"x\"", "Right", "\"y\"", "Enter"}, "xayc"},
        {{"\"abc\"", "Left", "Insert", "Backspace", "\"x\"", "Enter"}, "axc"},
        {{"\"abc\"", "Backspace", "Enter"}, "ab"},
        {{"\"abc\"", "Home", "Backspace", "Enter"}, "bc"},
        {{"\"abc\"", "Left", "Left", "Delete", "Enter"}, "ac"},
        {{"\"abc\"", "Delete", "Enter"}, "abc"},
        {{"\"ab\"", "Right", "\"c\"", "Enter"}, "ab c"},
        {{"\"abc\"", "Home", "Right", "End", "\"d\"", "Enter"}, "abcd"},
        {{"\"abc\"", "Home", "Left", "\"x\"", "Enter"}, "xbc"},
        {{"\"one two three\"", "Ctrl+Left", "\"X\"", "Enter"}, "one two Xhree"},
        {{"\"one two three\"", "Ctrl+Left", "Ctrl+Left", "\"X\"", "Enter"}, "one Xwo three"},
        {{"\"one two three\"", "Home", "Ctrl+Right", "\"X\"", "Enter"}, "one Xwo three"},
        {{"\"a--b c\"", "Home", "Ctrl+Right", "\"X\"", "Enter"}, "a--X c"},
        {{"\"ab\"", "Ctrl+Right", "Home", "Ctrl+Left", "\"X\"", "Enter"}, "Xb"},
        {{"\"abcdef\"", "Home", "Right", "Right", "Ctrl+End", "Enter"}, "ab"},
        {{"\"abc\"", "Esc", "\"d\"", "Enter"}, "d"},
        {{"\"ab\"", "Tab", "\"c\"", "Enter"}, "ab      c"},
        {{"\"12345678\"", "Tab", "\"x\"", "Enter"}, "12345678        x"},
        {{"\"abcdefghij\"", "Home", "Tab", "Enter"}, "ij"},  // blanks typed over, then skipped
        {{"\"abc\"", "Home", "Enter"}, "abc"},
        {{"\"ab\"", "Up", "Down", "F1", "Ctrl+A", "\"c\"", "Enter"}, "abc"},
        {{"\"  \\\"a, b\\\"  \"", "Enter"}, "a, b"},
        {{"\"\\\"open, to the end\"", "Enter"}, "open, to the end"},
        {{"\"ab\\\"c\"", "Enter"}, "ab\"c"},
    };
    for (const KeyCase& c : cases) {
        Entry entry(c.steps);
        EXPECT_EQ(entry.name(), c.name) << scriptOf(c.steps);
    }
}

// Insert mode lasts until a key that moves the cursor; the keys that delete or tab keep it.
TEST(LineEntry, CursorKeysEndInsertModeDeletingAndTabKeepIt) {
    const std::vector<KeyCase> cases = {
        {{"\"abc\"", "Home", "Insert", "Home", "\"x\"", "Enter"}, "xbc"},
        {{"\"abc\"", "Home", "Insert", "Left", "\"x\"", "Enter"}, "xbc"},
        {{"\"ab cd\"", "Home", "Insert", "Ctrl+Right", "\"x\"", "Enter"}, "ab xd"},
        {{"\"ab cd\"", "Insert", "Ctrl+Left", "\"x\"", "Enter"}, "ab xd"},
        {{"\"abc\"", "Home", "Insert", "Delete", "\"x\"", "Enter"}, "xbc"},
        {{"\"abc\"", "Home", "Insert", "Tab", "\"x\"", "Enter"}, "xabc"},  // blanks skipped
    };
    for (const KeyCase& c : cases) {
        Entry entry(c.steps);
        EXPECT_EQ(entry.name(), c.name) << scriptOf(c.steps);
    }
}

TEST(LineEntry, KeysWithoutAMeaningRingTheBell) {
    Entry entry({"\"ab\"", "Up", "Down", "F1", "Ctrl+A", "\"c\"", "Enter"});
    EXPECT_EQ(entry.name(), "abc");
    EXPECT_EQ(entry.bells, 4);
}

TEST(LineEntry, HoldsAtMost255Characters) {
    const std::string full(255, 'q');
    Entry entry({"\"" + full + "\"", "\"z\"", "Tab", "Right", "Enter"});
    EXPECT_EQ(entry.name(), full);
    EXPECT_EQ(entry.bells, 3);
    // The line ran on from row 12, column 17 to column 31 of row 18.
    EXPECT_TRUE(showsText(entry.run.pc.display, 18, 1, std::string(31, 'q'), kInk));
    EXPECT_EQ(entry.run.pc.display.textCursor(), (TextCursor{19, 1}));
}

// Typing on past the bottom row of the text window scrolls it, as the console did.
TEST(LineEntry, ALineReachingTheBottomScrollsTheWindow) {
    Entry entry({"\"" + std::string(40, 'a') + std::string(40, 'b') + "cc\"", "Enter"});
    entry.run.pc.display.setTextCursor(23, 1);
    EXPECT_EQ(entry.name(), std::string(40, 'a') + std::string(40, 'b') + "cc");
    const Display& screen = entry.run.pc.display;
    EXPECT_TRUE(showsText(screen, 21, 1, std::string(40, 'a'), kInk));
    EXPECT_TRUE(showsText(screen, 22, 1, std::string(40, 'b'), kInk));
    EXPECT_TRUE(showsText(screen, 23, 1, "cc", kInk));
    EXPECT_EQ(screen.textCursor(), (TextCursor{24, 1}));
}

TEST(LineEntry, ALineWithMoreThanTheNameIsTypedAgain) {
    Entry entry({"\"a,b\"", "Enter", "\"\\\"x\\\" y\"", "Enter", "\"ok\"", "Enter"});
    EXPECT_EQ(entry.name(), "ok");
    const Display& screen = entry.run.pc.display;
    EXPECT_TRUE(showsText(screen, 12, 17, "a,b", kInk));
    EXPECT_TRUE(showsText(screen, 13, 1, "Redo from start", kInk));
    EXPECT_TRUE(showsText(screen, 14, 1, "\"x\" y", kInk));
    EXPECT_TRUE(showsText(screen, 15, 1, "Redo from start", kInk));
    EXPECT_TRUE(showsText(screen, 16, 1, "ok", kInk));
    EXPECT_EQ(screen.textCursor(), (TextCursor{17, 1}));
}

// Ctrl+C with no lock on is not among the trapped keys: the runtime's report follows, its
// "*Break*" standing where the cursor was.
TEST(LineEntry, CtrlCBreaksWhereTheCursorIs) {
    const ScratchFolder shots;
    // "abc" is typed by 0.2 s; Left comes at 0.45, Ctrl+C at 0.55.
    Entry entry({"\"abc\"", "Left", "Ctrl+C"}, "at 0.8 shot report\n",
                HeadlessOptions{shots.string(), "", "", 3600});
    try {
        lineEntry(entry.run.pc);
        ADD_FAILURE() << "Ctrl+C did not break";
    } catch (const RuntimeError& error) {
        EXPECT_STREQ(error.what(), kBreak);
        reportRuntimeError(entry.run.pc, error.what());
    }
    const PngImage report = readPng((shots / "report.png").string());
    EXPECT_TRUE(
        showsText(report.indices, DisplayMode::mode320x200, kRow, kColumn, "ab*Break*", kInk));
    EXPECT_TRUE(showsText(report.indices, DisplayMode::mode320x200, kRow + 2, 1,
                          "Hit any key to return to system", kInk));
}

// The headless backend noting when the game says it reads a line, and the time it says so.
class HintedBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    void startTextEntry() override { hints.push_back({"start", now()}); }
    void stopTextEntry() override { hints.push_back({"stop", now()}); }

    std::vector<std::pair<std::string, double>> hints;
};

// The backend hears once that a line is read, before its first key, and once that it no longer
// is, after the Enter that ends it or the Ctrl+C that breaks it: a line typed again after
// "Redo from start" is the same entry.
TEST(LineEntry, TheBackendHearsWhileALineIsRead) {
    struct Case {
        std::vector<std::string> steps;
        double lastKey;
        bool broken;
    };
    for (const Case& expected : {Case{{"\"a,b\"", "Enter", "\"ok\"", "Enter"}, 0.85, false},
                                 Case{{"\"ab\"", "Ctrl+C"}, 0.4, true}}) {
        HintedBackend backend(scriptFrom(scriptOf(expected.steps)), {});
        Machine pc(backend);
        pc.display.setDisplayMode(DisplayMode::mode320x200);
        bool broken = false;
        try {
            lineEntry(pc);
        } catch (const RuntimeError&) {
            broken = true;
        }
        EXPECT_EQ(broken, expected.broken);
        ASSERT_EQ(backend.hints.size(), 2u);
        EXPECT_EQ(backend.hints[0].first, "start");
        EXPECT_LT(backend.hints[0].second, 0.1);
        EXPECT_EQ(backend.hints[1].first, "stop");
        EXPECT_NEAR(backend.hints[1].second, expected.lastKey, 0.01);
    }
}

// Ctrl+C with Num Lock on is one of the combinations start-up traps: it never reaches the line.
TEST(LineEntry, ATrappedCtrlCIsNoKeyAtAll) {
    Entry entry({"\"ab\"", "Ctrl+C", "\"c\"", "Enter"}, "at 0 lock NumLock on\n");
    installBreakKeyTraps(entry.run.pc);
    EXPECT_EQ(entry.name(), "abc");
    EXPECT_EQ(entry.bells, 0);
}

// The cursor's pixels are the text's XOR the text colour, in the bottom rows of its cell: two
// while typing overwrites, four while it inserts. Counts the rows of cell (row, column) so
// inverted against the plain text.
int cursorRows(const PngImage& shot, const Display& text, int row, int column) {
    int rows = 0;
    for (int y = 8 * row - 1; y >= 8 * (row - 1); --y) {
        int inverted = 0;
        for (int x = 8 * (column - 1); x < 8 * column; ++x) {
            const std::uint8_t plain = text.pixelAt(x, y);
            const std::uint8_t shown = shot.indices[static_cast<std::size_t>(y) * 320 + x];
            if (shown == (plain ^ kInk)) ++inverted;
            if (shown != plain && shown != (plain ^ kInk)) return -1;
        }
        if (inverted == 0) break;
        if (inverted != 8) return -1;
        ++rows;
    }
    return rows;
}

TEST(LineEntry, TheCursorShowsWhereTheNextCharacterGoes) {
    const ScratchFolder shots;
    // "ab" is typed by 0.15 s; Left comes at 0.4, Insert at 0.5, Enter at 0.6.
    Entry entry({"\"ab\"", "Left", "Insert", "Enter"},
                "at 0.35 shot typed\nat 0.45 shot left\nat 0.55 shot insert\nat 0.65 shot done\n",
                HeadlessOptions{shots.string(), "", "", 3600});
    EXPECT_EQ(entry.name(), "ab");
    Display text;
    text.setDisplayMode(DisplayMode::mode320x200);
    text.setTextCursor(kRow, kColumn);
    text.setTextColour(kInk);
    text.printText("ab", false);
    auto shot = [&](const char* name) { return readPng((shots / name).string() + ".png"); };
    EXPECT_EQ(cursorRows(shot("typed"), text, kRow, kColumn + 2), 2);
    EXPECT_EQ(cursorRows(shot("left"), text, kRow, kColumn + 1), 2);
    EXPECT_EQ(cursorRows(shot("insert"), text, kRow, kColumn + 1), 4);
    EXPECT_EQ(shot("done").indices, text.pixels()) << "no cursor is left behind";
}

}  // namespace zyzy
