// SPDX-License-Identifier: MIT
// Recordings: presses taken in at the game's time points replay at the same points, every press
// of the keyboard has a name that reads back as the same press, and the file written line by
// line reads back as the presses, their times and the clock, to the last bit.
#include "replay/Recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "ScratchFolder.h"
#include "pc/PcKeys.h"
#include "replay/GameTime.h"
#include "replay/Script.h"
#include "replay/ScriptClock.h"
#include "sound/SoundPlayer.h"

namespace zyzy {
namespace {

// The game's steps as the tests below take them, with the time at every look of a wait and at
// every arrival, so that two runs can be compared moment by moment.
struct Trace {
    std::vector<double> moments;
    int arrivals = 0;
};

void playSteps(GameTime& time, Trace& trace) {
    for (int frame = 0; frame < 5; ++frame) {
        for (int poll = 0; poll < 3; ++poll) time.chargePoll();
        time.waitUntil(time.now() + 1.0 / 60, [&] {
            trace.moments.push_back(time.now());
            return false;
        });
    }
    const int before = trace.arrivals;
    time.waitUntil(kForever, [&] {
        trace.moments.push_back(time.now());
        return trace.arrivals > before;
    });
}

// The window: presses come in while the game runs, each taken in part of the way to the
// moment the game's time was going to, or a bare step beyond where it stands.
class LiveSource : public GameTime::Source {
public:
    explicit LiveSource(Trace& trace) : trace_(trace) {}
    GameTime* time = nullptr;
    std::vector<double> stamps;

    double nextArrival() override { return pending_ ? stamps.back() : kForever; }
    double reachable(double target) override {
        const double now = time->now();
        if (++calls_ % 7 != 0) return target;
        const double stamp = calls_ % 2 ? std::nextafter(now, kForever) : now + (target - now) / 3;
        stamps.push_back(std::min(stamp, target));
        pending_ = true;
        return stamps.back();
    }
    void deliverNext() override {
        pending_ = false;
        trace_.moments.push_back(time->now());
        ++trace_.arrivals;
    }

private:
    Trace& trace_;
    int calls_ = 0;
    bool pending_ = false;
};

// The headless replay of the same presses, from their stamps.
class ReplaySource : public GameTime::Source {
public:
    ReplaySource(Trace& trace, std::vector<double> stamps) : trace_(trace), stamps_(stamps) {}
    GameTime* time = nullptr;

    double nextArrival() override { return next_ < stamps_.size() ? stamps_[next_] : kForever; }
    void deliverNext() override {
        ++next_;
        trace_.moments.push_back(time->now());
        ++trace_.arrivals;
    }

private:
    Trace& trace_;
    std::vector<double> stamps_;
    std::size_t next_ = 0;
};

TEST(GameTime, PressesTakenInAtTheWindowsTimePointsReplayAtTheSameMoments) {
    Trace live;
    LiveSource liveSource(live);
    GameTime liveTime(liveSource);
    liveSource.time = &liveTime;
    playSteps(liveTime, live);
    ASSERT_GE(liveSource.stamps.size(), 3u);

    Trace replayed;
    ReplaySource replaySource(replayed, liveSource.stamps);
    GameTime replayTime(replaySource);
    replaySource.time = &replayTime;
    playSteps(replayTime, replayed);

    for (std::size_t i = 0; i < std::min(live.moments.size(), replayed.moments.size()); ++i) {
        ASSERT_EQ(replayed.moments[i], live.moments[i]) << "moment " << i;
    }
    EXPECT_EQ(replayed.moments.size(), live.moments.size());
    EXPECT_EQ(replayed.arrivals, live.arrivals);
    EXPECT_EQ(replayTime.now(), liveTime.now());
}

TEST(GameTime, RefusesAPlayerMadeForAnotherRate) {
    Trace trace;
    ReplaySource source(trace, {});
    GameTime time(source);
    SoundPlayer player(GameTime::kSampleRate / 2);
    EXPECT_THROW(time.connect(player), std::logic_error);
}

TEST(KeyNames, EveryPressOfEveryKeyHasANameThatGivesItBack) {
    for (const PcKey& key : pcKeys()) {
        for (int bits = 0; bits < 32; ++bits) {
            ShiftState state{.shift = (bits & 1) != 0,
                             .ctrl = (bits & 2) != 0,
                             .alt = (bits & 4) != 0,
                             .numLock = (bits & 8) != 0,
                             .capsLock = (bits & 16) != 0};
            const KeyPress press = makeKeyPress(key, state);
            const auto name = keyNameOf(press);
            ASSERT_TRUE(name) << key.name << " with state bits " << bits;
            EXPECT_EQ(keyPressFromName(*name, state.numLock, state.capsLock), press)
                << *name << " with state bits " << bits;
        }
    }
}

TEST(ClockText, CutsDownToHundredthsAndReadsBackAsTheSameClock) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.0, "00:00:00.00"},
        {45296.789, "12:34:56.78"},
        {86399.999, "23:59:59.99"},
        {3600.1, "01:00:00.10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clockText(c.seconds), c.text);
        std::istringstream line(std::string("clock ") + c.text);
        EXPECT_EQ(clockOfScript(c.seconds), parseScript(line).clockStart) << c.text;
        EXPECT_LE(clockOfScript(c.seconds), c.seconds);
        EXPECT_GT(clockOfScript(c.seconds), c.seconds - 0.01);
    }
}

// The window runs on the clock it read back from its own `clock` line, and its recording writes
// that clock out again: the two lines must be the same, or the replay's clock ticks a hundredth
// apart from the window's and the games part. Every hundredth of two minutes of the day, among
// them 00:00:00.29 and 21:53:00.18, whose clocks times 100 fall just below their hundredths.
TEST(ClockText, WritesAClockReadBackFromALineAsThatLine) {
    for (const long firstSecond : {0L, 21L * 3600 + 53 * 60}) {
        int differing = 0;
        std::string firstDiffering;
        for (long hundredths = firstSecond * 100; hundredths < (firstSecond + 60) * 100;
             ++hundredths) {
            const long seconds = hundredths / 100;
            char text[32];
            std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%02ld", seconds / 3600,
                          seconds / 60 % 60, seconds % 60, hundredths % 100);
            std::istringstream line(std::string("clock ") + text);
            const double clock = parseScript(line).clockStart;
            if (clockText(clock) != text || clockOfScript(clock) != clock) {
                if (differing++ == 0) firstDiffering = text;
            }
        }
        EXPECT_EQ(differing, 0) << "first: " << firstDiffering;
    }
}

class RecordingFile : public ::testing::Test {
protected:
    Script readBack() const { return loadScript(path_); }
    const ScratchFolder folder_;
    const std::string path_ = (folder_ / "game.script").string();
};

TEST_F(RecordingFile, ReadsBackLineByLineAsTheSamePressesAtTheSameTimes) {
    const double start = 86399.987;  // a clock of hundredths, read back to the last bit
    const struct {
        double time;
        const char* name;
        bool numLock;
        bool capsLock;
    } presses[] = {
        {1e-5, "Esc", false, false},    // printed without an exponent, which scripts refuse
        {0.1 + 0.2, "a", false, true},  // Caps Lock on: a lock line first, then a capital
        {std::nextafter(2.0, 3.0), "Keypad7", true, true},
        {66.10938980856945, "Ctrl+Pause", true, false},
        {66.10938980856945, "Shift+Left", false, false},  // the same moment, in order
    };
    Recording recording(path_, start);
    std::vector<KeyPress> expected;
    for (const auto& p : presses) {
        expected.push_back(*keyPressFromName(p.name, p.numLock, p.capsLock));
        recording.press(p.time, expected.back());
    }
    // Nothing closed yet: what a kill would leave is already in the file.
    Script cut = readBack();
    EXPECT_EQ(cut.clockStart, clockOfScript(start));
    ASSERT_EQ(cut.events.size(), std::size(presses));
    for (std::size_t i = 0; i < std::size(presses); ++i) {
        EXPECT_EQ(cut.events[i].kind, ScriptEvent::Kind::key);
        EXPECT_EQ(cut.events[i].time, presses[i].time) << presses[i].name;
        EXPECT_EQ(cut.events[i].press, expected[i]) << presses[i].name;
    }
    recording.end(70.5);
    Script whole = readBack();
    ASSERT_EQ(whole.events.size(), std::size(presses) + 1);
    EXPECT_EQ(whole.events.back().kind, ScriptEvent::Kind::end);
    EXPECT_EQ(whole.events.back().time, 70.5);
}

}  // namespace
}  // namespace zyzy
