// SPDX-License-Identifier: MIT
// Headless scripts: what each command turns into, in what order, with which lock state, and
// which lines are refused with which line number.
#include "replay/Script.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScratchFolder.h"
#include "pc/PcKeys.h"

namespace zyzy {
namespace {

using Kind = ScriptEvent::Kind;

Script parse(const std::string& text) {
    std::istringstream in(text);
    return parseScript(in);
}

// Keeps the order of script.events, so an index into the result counts presses by time, not by the
// line they were written on.
std::vector<ScriptEvent> keysOf(const Script& script) {
    std::vector<ScriptEvent> keys;
    for (const ScriptEvent& event : script.events) {
        if (event.kind == Kind::key) keys.push_back(event);
    }
    return keys;
}

// Joins what the presses type, which lets a whole run of them be checked against one string.
std::string textOf(const std::vector<ScriptEvent>& keys) {
    std::string text;
    for (const ScriptEvent& key : keys) text += key.press.text;
    return text;
}

::testing::AssertionResult samePress(const KeyPress& actual, const KeyPress& expected) {
    // All eight fields count, the two lock flags included: the same key under another lock state
    // is a different press.
    if (actual.scanCode == expected.scanCode && actual.extended == expected.extended &&
        actual.shift == expected.shift && actual.ctrl == expected.ctrl &&
        actual.alt == expected.alt && actual.numLock == expected.numLock &&
        actual.capsLock == expected.capsLock && actual.text == expected.text) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "scan code " << int(actual.scanCode) << " instead of " << int(expected.scanCode)
           << ", or its flags or text differ";
}

// An unknown name makes value() throw, so a misspelt key in a test fails there instead of
// comparing against an empty press.
KeyPress named(const char* name, bool numLock = false, bool capsLock = false) {
    return keyPressFromName(name, numLock, capsLock).value();
}

TEST(Script, TheFullExampleBecomesTimedEvents) {
    const Script script = parse(R"(# a whole run
clock 23:59:50.00        # time of day at virtual time 0
at 0.5 key Esc           # a press
at 3 key Down

at 3.2 type "santa"
at 4 key Ctrl+C
at 4 lock CapsLock on
at 5 hold Space 2
at 6 shot menu
at 90 end
)");
    EXPECT_DOUBLE_EQ(script.clockStart, 23 * 3600 + 59 * 60 + 50);
    const std::vector<ScriptEvent>& events = script.events;
    // Esc, Down, the five letters of santa, Ctrl+C, the 47 presses of the hold, the shot and the
    // end: 57 in all. The lock line adds no event of its own; it shows only in the flags of later
    // presses.
    ASSERT_EQ(events.size(), 1u + 1 + 5 + 1 + 47 + 1 + 1);
    EXPECT_TRUE(samePress(events[0].press, named("Esc")));
    EXPECT_EQ(events[0].time, 0.5);
    // Comment lines and the clock line are counted too: Esc stands on the third line of the text.
    EXPECT_EQ(events[0].line, 3);
    EXPECT_TRUE(samePress(events[1].press, named("Down")));
    // The letters start at 3.2 and come 0.05 s apart, the last at 3.4, so all five sort before the
    // press at 4.
    EXPECT_EQ(textOf({events.begin() + 2, events.begin() + 7}), "santa");
    EXPECT_TRUE(samePress(events[7].press, named("Ctrl+C")));  // before the lock at 4
    EXPECT_TRUE(samePress(events[8].press, named("Space", false, true)));
    EXPECT_EQ(events[8].time, 5.0);

    // The repeat due at 6.0 comes from an earlier line than the shot, so it goes first.
    EXPECT_EQ(events[8 + 16].time, 6.0);
    // Event 8 is the press at 5.0 and event 9 the first repeat at 5.5, so event 24 is the
    // sixteenth repeat, at 5.5 + 15/30 = 6.0. The hold goes on to 7.0, past the shot.
    EXPECT_EQ(events[8 + 16].kind, Kind::key);
    EXPECT_EQ(events[8 + 17].kind, Kind::shot);
    EXPECT_EQ(events[8 + 17].shotName, "menu");
    EXPECT_EQ(events.back().kind, Kind::end);
    EXPECT_EQ(events.back().time, 90.0);
    EXPECT_TRUE(std::is_sorted(events.begin(), events.end(),
                               [](const auto& a, const auto& b) { return a.time < b.time; }));
}

TEST(Script, EqualTimesKeepTheScriptsOrder) {
    // Enough lines that a sort which is not stable would show it.
    std::string text = "at 2 key Esc\nat 2 end\n";
    // One list per time, 0 to 2, each in the order of the lines. The third starts with the two
    // lines already in the text, so shots written later for time 2 must follow the end event:
    // parsing does not drop what comes after it.
    std::vector<std::string> expected[3];
    expected[2] = {"key", "end"};
    for (int i = 0; i < 60; ++i) {
        // Runs 0, 1, 2, 0, 1, 2 and so on, so neighbouring lines have different times and each
        // time gets 20 shots from all over the script.
        const int time = (i * 7) % 3;
        text += "at " + std::to_string(time) + ".0 shot s" + std::to_string(i) + "\n";
        expected[time].push_back("s" + std::to_string(i));
    }
    std::vector<std::string> order;
    for (const ScriptEvent& event : parse(text).events) {
        order.push_back(event.kind == Kind::shot  ? event.shotName
                        : event.kind == Kind::key ? "key"
                                                  : "end");
    }
    // The groups joined in order of time are what a stable sort by time must give: 20, 20 and 22
    // entries.
    std::vector<std::string> all;
    for (const auto& group : expected) all.insert(all.end(), group.begin(), group.end());
    EXPECT_EQ(order, all);
}

TEST(Script, TypeSendsOnePressPerCharacterAPressApart) {
    const std::vector<ScriptEvent> keys = keysOf(parse(R"(at 3.2 type "sa #\"\\1")"));
    ASSERT_EQ(keys.size(), 7u);
    EXPECT_EQ(textOf(keys), "sa #\"\\1");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_NEAR(keys[i].time, 3.2 + 0.05 * static_cast<double>(i), 1e-12);
    }
}

TEST(Script, HoldRepeatsAfterHalfASecondThirtyTimesASecond) {
    struct Case {
        const char* duration;
        std::size_t presses;
    };
    // hold Space 2: the press, then repeats at 0.5, 0.5 + 1/30, ... up to 2.0 inclusive.
    for (const Case& test : {Case{"2", 1 + 46}, Case{"0", 1}, Case{"0.49", 1}, Case{"0.5", 2},
                             Case{"0.55", 3}, Case{"1.5", 1 + 31}}) {
        SCOPED_TRACE(test.duration);
        // From half a second on, a hold of d seconds has one repeat at 0.5 and one more for each
        // full thirtieth after it. For 1.5 that is 1 + 30 repeats; for 0.55 the repeats at 0.5 and
        // 0.533 fit and the one at 0.567 does not. Below 0.5 only the press itself is left.
        const std::vector<ScriptEvent> keys =
            keysOf(parse(std::string("at 5 hold Space ") + test.duration + "\n"));
        ASSERT_EQ(keys.size(), test.presses);
        EXPECT_EQ(keys[0].time, 5.0);
        for (std::size_t k = 1; k < keys.size(); ++k) {
            EXPECT_NEAR(keys[k].time, 5.5 + static_cast<double>(k - 1) / 30.0, 1e-12);
            EXPECT_TRUE(samePress(keys[k].press, keys[0].press));
        }
    }
}

TEST(Script, TheLockStateOfAPressesMomentSetsItsFlagsAndCase) {
    // Locks act by time, whatever line they are on; at equal times the earlier line acts first.
    const std::vector<ScriptEvent> keys = keysOf(parse(R"(
at 2 type "aB"
at 2.5 key a
at 3 key Shift+a
at 2.5 lock CapsLock off
at 4 lock NumLock on
at 4 key a
at 4 lock CapsLock on
at 5 key a
at 2.04 lock CapsLock on
at 1 key a
)"));
    ASSERT_EQ(keys.size(), 7u);
    // Caps Lock upper-cases an unshifted letter key; `type` types its text as written, so its
    // capital B is then the letter key without Shift.
    EXPECT_EQ(textOf(keys), "aaBAAaA");
    EXPECT_FALSE(keys[2].press.shift);
    // In order of time the presses are at 1, 2, 2.05, 2.5, 3, 4 and 5. Caps Lock goes on at 2.04,
    // between the two typed characters. Its switch-off at 2.5 is on a later line than the press at
    // 2.5, which still sees it on; likewise the press at 4 comes after the NumLock line but before
    // the CapsLock one.
    const bool capsLock[] = {false, false, true, true, false, false, true};
    const bool numLock[] = {false, false, false, false, false, true, true};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[i].press.capsLock, capsLock[i]);
        EXPECT_EQ(keys[i].press.numLock, numLock[i]);
    }
}

TEST(Script, CommentsAndBlanksAreIgnored) {
    // The third line holds only a tab and a carriage return and counts as blank. A # ends the line
    // even directly after a word, as in Esc#, or with nothing behind it.
    const Script script = parse(
        "  # only a comment\n\n\t\r\nat 1 key Esc# right after\n"
        "at 2 type \"#\"  # a hash inside a string is typed\n"
        "at 3 shot x.1 #\nclock 00:00:00 # midnight\n");
    ASSERT_EQ(script.events.size(), 3u);
    EXPECT_TRUE(samePress(script.events[0].press, named("Esc")));
    EXPECT_EQ(script.events[1].press.text, "#");
    EXPECT_EQ(script.events[2].shotName, "x.1");
    // Without a clock line the start is noon, so zero shows that the clock line was read, although
    // it comes last and after the events.
    EXPECT_EQ(script.clockStart, 0.0);
}

TEST(Script, ClockValuesAndShotNames) {
    EXPECT_EQ(parse("").clockStart, 12 * 3600.0);
    EXPECT_DOUBLE_EQ(parse("clock 23:59:59.99").clockStart, 86399.99);
    EXPECT_DOUBLE_EQ(parse("clock 7:05:09").clockStart, 7 * 3600 + 5 * 60 + 9);
    // 64 characters is the longest name taken; the refused lines below include one of 65.
    const std::string longest(64, 'x');
    for (const std::string& name : {std::string("menu"), std::string("Level-1_end.b"), longest}) {
        EXPECT_EQ(parse("at 1 shot " + name).events.at(0).shotName, name);
    }
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

TEST(Script, BadLinesNameTheirLineAndTheFault) {
    struct Case {
        std::string script;
        int line;
        // A piece of the message that tells this fault from the others; the rest of the wording is
        // free to change.
        const char* word;
    };
    // The last three cases sit just at or over the limits. The comment line is 4097 characters
    // with its #. One hour's hold makes 107987 presses, so the second takes the total past 200000
    // and its own line is named, not the first. Fifty lines of 4000 characters make exactly 200000
    // and are still taken; the 51st is refused.
    const std::vector<Case> cases = {
        {"at 1 key Esc\n\njump 3", 3, "unknown command"},
        {"at 1 press Esc", 1, "unknown command"},
        {"at", 1, "missing time"},
        {"at 1", 1, "missing command"},
        {"at x key Esc", 1, "bad time"},
        {"at 1.2.3 key Esc", 1, "bad time"},
        {"at 1e3 key Esc", 1, "bad time"},
        {"at -1 key Esc", 1, "negative"},
        {"# fine\nat 1 key Escape", 2, "'Escape'"},
        {"at 1 key", 1, "missing key name"},
        {"clock 24:00:00", 1, "hours"},
        {"clock 12:60:00", 1, "minutes"},
        {"clock 12:00:60", 1, "seconds"},
        {"clock 12:00:00.5", 1, "bad clock"},
        {"clock 12:00", 1, "bad clock"},
        {"clock noon", 1, "bad clock"},
        {"clock 12:00:00 extra", 1, "extra"},
        {"at 1 type \"santa", 1, "unterminated"},
        {"at 1 type \"\"", 1, "empty"},
        {"at 1 type santa", 1, "double-quoted"},
        {"at 1 type \"a\\nb\"", 1, "escape"},
        {"at 1 type \"a\xC3\xA9\"", 1, "character code 195"},
        {"at 1 lock ScrollLock on", 1, "lock name"},
        {"at 1 lock CapsLock yes", 1, "lock state"},
        {"at 1 hold Space", 1, "hold duration"},
        {"at 1 hold Space -2", 1, "hold duration"},
        {"at 1 hold Space two", 1, "hold duration"},
        {"at 1 hold Space 99999", 1, "hold duration"},
        {"at 1 hold Spacebar 2", 1, "'Spacebar'"},
        {"at 1 key Esc Esc", 1, "extra"},
        {"at 1 type \"a\" \"b\"", 1, "extra"},
        {"at 1 end now", 1, "extra"},
        {"at 1 shot ../escape", 1, "shot name"},
        {"at 1 shot ..", 1, "shot name"},
        {"at 1 shot .hidden", 1, "shot name"},
        {"at 1 shot a/b", 1, "shot name"},
        {"at 1 shot \"two words\"", 1, "shot name"},
        {"at 1 shot", 1, "shot name"},
        {"at 1 shot " + std::string(65, 'x'), 1, "too long"},
        // What a script can make the program hold: a line, and the entries of all lines.
        {"at 1 key Esc\n#" + std::string(4096, 'x'), 2, "longer than 4096 characters"},
        {"at 1 hold Space 3600\nat 2 key a\nat 3 hold Space 3600\n", 3, "more than 200000"},
        {repeated("at 1 type \"" + std::string(4000, 'a') + "\"\n", 51), 51, "more than 200000"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.script);
        try {
            parse(test.script);
            // Reached only when parse throws nothing. Another exception type is not caught here
            // and fails the test by itself.
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.line, test.line);
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the message begins with its line number.
            EXPECT_EQ(message.rfind("line " + std::to_string(test.line) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(test.word), std::string::npos) << message;
        }
    }
}

TEST(Script, ALineAtTheLongestAndAnHoursHoldAreTaken) {
    // With its # the comment is exactly 4096 characters, one fewer than the refused line above,
    // and it adds no event.
    EXPECT_EQ(parse("#" + std::string(4095, 'x') + "\nat 1 key a").events.size(), 1u);
    // Repeats run from 0.5 to 3600 s: 3599.5 × 30 + 1 = 107986. They all stay in the list although
    // the end comes at 3, so a script's size depends on what its lines produce, not on when it
    // ends.
    EXPECT_EQ(parse("at 1 hold Space 3600\nat 2 type \"santa\"\nat 3 end").events.size(),
              1u + 107986 + 5 + 1);
}

// A script that is not a regular file of a sensible size cannot be read at all: line 0, and
// nothing is waited on (a pipe that nobody writes to) or played.
TEST(Script, OnlyARegularFileIsRead) {
    const ScratchFolder folder;
    const std::string fifo = (folder / "pipe.script").string();
    // Opening a pipe to read normally blocks until someone opens it to write, so a loader that
    // opened it before checking its type would hang this test rather than fail it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = (folder / "huge.script").string();
    // resize_file needs an existing file, so an empty one is made first. It is then stretched to
    // one byte over 16 MiB.
    std::ofstream{huge}.close();
    std::filesystem::resize_file(huge, (16 << 20) + 1);  // sparse: zero bytes, a single line
    const std::string plain = (folder / "plain.script").string();
    // The temporary stream is destroyed at the end of the statement, which writes the text out and
    // closes the file before loadScript opens it.
    std::ofstream(plain) << "at 1 end\n";
    // A small regular file in the same folder loads, so the refusals below come from the kind or
    // size of each path and not from the folder.
    EXPECT_EQ(loadScript(plain).events.size(), 1u);
    struct Case {
        std::string path;
        const char* why;
    };
    for (const Case& test : {Case{"/nonexistent/zyzy.script", "cannot open script"},
                             Case{folder.string(), "it is a folder"},
                             Case{fifo, "not a regular file"}, Case{huge, "larger than 16 MiB"}}) {
        SCOPED_TRACE(test.path);
        try {
            loadScript(test.path);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.line, 0);
            const std::string message = error.what();
            EXPECT_NE(message.find("'" + test.path + "'"), std::string::npos) << message;
            EXPECT_NE(message.find(test.why), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace zyzy
