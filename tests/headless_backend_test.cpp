// SPDX-License-Identifier: MIT
// Virtual time: waits jump, polls cost a little, presses arrive when time reaches them, and the
// script's end and the time limit end the run.
#include "backends/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HeadlessPc.h"
#include "ScratchFolder.h"
#include "pc/RuntimeError.h"

namespace zyzy {

TEST(HeadlessBackend, WaitsJumpToTheirDeadline) {
    HeadlessPc run;
    run.backend.waitUntil(12.5);
    EXPECT_EQ(run.backend.now(), 12.5);
    run.backend.waitUntil(3.0);  // a deadline in the past returns at once
    EXPECT_EQ(run.backend.now(), 12.5);
}

TEST(HeadlessBackend, EachPollCostsAFewMicroseconds) {
    HeadlessPc run;
    // Nothing here waits, so the polls alone move the clock. The comparison has a tolerance
    // because adding a small fraction a thousand times gathers rounding error.
    for (int i = 0; i < 1000; ++i) run.pc.keyboard.pollKey();
    EXPECT_NEAR(run.backend.now(), 1000 * HeadlessBackend::kPollSeconds, 1e-9);
}

TEST(HeadlessBackend, PressesArriveWhenTimeReachesThem) {
    // Two presses share second 1 to show that presses due at the same moment are queued in script
    // order.
    HeadlessPc run("at 1 key a\nat 1 key b\nat 2 key Down\n");
    run.backend.waitUntil(0.999);
    EXPECT_EQ(run.pc.keyboard.pollKey(), "");
    // The deadline never comes, so the condition has to end this wait, and the clock must stand at
    // exactly 1.0, the moment of the press, with no overshoot.
    run.backend.waitUntil(kForever, [&] { return run.pc.keyboard.hasKey(); });
    EXPECT_EQ(run.backend.now(), 1.0);
    EXPECT_EQ(run.pc.keyboard.pollKey(), "a");
    EXPECT_EQ(run.pc.keyboard.pollKey(), "b");
    run.backend.waitUntil(5);
    // The press at 2 stayed queued while the clock ran on to 5. An arrow key reads as a zero byte
    // and a letter, so the length is given: without it the string would end at the zero.
    EXPECT_EQ(run.pc.keyboard.pollKey(), std::string("\0P", 2));
}

TEST(HeadlessBackend, TheScriptsEndAndTheTimeLimitStopTheRun) {
    HeadlessPc ended("at 7 end\n");
    // The run ends by an exception thrown out of the wait, so reaching the line after the wait is
    // the failure.
    try {
        ended.backend.waitUntil(kForever);
        FAIL() << "the run went on";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 0);
        EXPECT_EQ(ended.backend.now(), 7.0);
    }
    HeadlessOptions options;
    options.maxTime = 60;
    // An empty script has no end line and the condition below stays false, which leaves the time
    // limit as the one way out.
    HeadlessPc endless("", options);
    try {
        endless.backend.waitUntil(kForever, [] { return false; });
        FAIL() << "the run went on";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, kExitMaxTime);
        EXPECT_EQ(endless.backend.now(), 60.0);
    }
}

TEST(HeadlessBackend, LogsEverySoundTheSpeakerStarts) {
    const ScratchFolder folder;
    const std::filesystem::path path = folder / "sounds.csv";
    {
        HeadlessOptions options;
        options.soundLogPath = path.string();
        HeadlessPc run("", options);
        run.pc.speaker.playTone(1000, 0.08f);
        run.pc.speaker.playTone(0, 0.4f);
        run.backend.waitUntil(1.0);
        run.backend.finish();
    }
    std::ifstream in(path);
    std::string header, first, second, third;
    std::getline(in, header);
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(header, "start_s,periods,divisor,counted");
    // The start time before the first comma is left out of the comparison. The divisor is the PC
    // timer's 1193182 Hz over the tone: 1193182 / 1000 = 1193.18, hence 1193.
    EXPECT_EQ(first.substr(first.find(',')), ",3,1193,1");
    EXPECT_EQ(second.substr(second.find(',')), ",13,18,1");
    // Two tones give two rows; the wait after them adds none.
    EXPECT_FALSE(std::getline(in, third));
}

}  // namespace zyzy
