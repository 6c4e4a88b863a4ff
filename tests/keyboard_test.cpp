// SPDX-License-Identifier: MIT
// The type-ahead buffer and the key traps: order and bound of the buffer, the start-up's nine
// break-key combinations swallowed with their handlers run at the next poll, and the threads.
#include "pc/Keyboard.h"

#include <gtest/gtest.h>

#include "ExpectRaises.h"

#include <atomic>
#include <thread>
#include <vector>

#include "pc/Backend.h"
#include "pc/PcKeys.h"
#include "pc/RuntimeError.h"

namespace zyzy {
namespace {

class PollCountingBackend : public Backend {
public:
    int sampleRate() const override { return 0; }  // no player is made for it
    void connect(Display&, Keyboard&, SoundPlayer&) override {}
    double now() override { return 0.0; }
    double timeOfDayAtStart() override { return 0.0; }
    void waitUntil(double, const std::function<bool()>&) override {}
    void chargePoll() override { ++polls; }

    int polls = 0;
};

KeyPress named(const char* name, bool numLock = false, bool capsLock = false) {
    return keyPressFromName(name, numLock, capsLock).value();
}

struct BreakKey {
    long slot;
    std::uint8_t shiftFlags;
    std::uint8_t scanCode;
    const char* keyName;
    bool numLock;
    bool capsLock;
};

// The combinations the game's start-up traps, and the key press that makes each of them.
constexpr BreakKey kBreakKeys[] = {
    {15, 0xE4, 70, "Ctrl+Pause", true, true},
    {16, 0x84, 70, "Ctrl+Pause", false, false},
    {17, 0xA4, 70, "Ctrl+Pause", true, false},
    {18, 0xC4, 70, "Ctrl+Pause", false, true},
    {19, 0x04, 70, "Ctrl+ScrollLock", false, false},
    {22, 0x44, 70, "Ctrl+ScrollLock", false, true},
    {23, 0x24, 46, "Ctrl+C", true, false},
    {24, 0x44, 46, "Ctrl+C", false, true},
    {25, 0x64, 46, "Ctrl+C", true, true},
};

std::string definition(std::uint8_t shiftFlags, std::uint8_t scanCode) {
    return {static_cast<char>(shiftFlags), static_cast<char>(scanCode)};
}

class KeyboardTest : public ::testing::Test {
protected:
    // Traps every combination of the start-up table; each handler counts its own slot.
    void installBreakKeys() {
        for (const BreakKey& key : kBreakKeys) {
            keyboard.defineKeyTrap(key.slot, definition(key.shiftFlags, key.scanCode));
            keyboard.enableKeyTrap(key.slot, [this, slot = key.slot] { ++handled[slot]; });
        }
    }

    void type(const std::string& text) {
        for (char c : text) keyboard.arrive(keyPressFromChar(c, false, false).value());
    }

    PollCountingBackend backend;
    Keyboard keyboard{backend};
    int handled[Keyboard::kLastTrapSlot + 1] = {};
};

TEST_F(KeyboardTest, BufferGivesPressesInArrivalOrderAndDropsThoseBeyondFifteen) {
    EXPECT_EQ(keyboard.pollKey(), "");
    EXPECT_FALSE(keyboard.hasKey());

    type("abcdefghijklmnopq");  // 17 presses, two too many
    keyboard.arrive(named("Up"));
    EXPECT_TRUE(keyboard.hasKey());
    std::string polled;
    for (std::string key; !(key = keyboard.pollKey()).empty();) polled += key;
    EXPECT_EQ(polled, "abcdefghijklmno");
    EXPECT_EQ(keyboard.arrivals(), 18u);

    keyboard.arrive(named("Up"));  // room again after the polls
    EXPECT_EQ(keyboard.pollKey(), std::string("\0H", 2));
    EXPECT_EQ(backend.polls, 18);  // every poll is charged, the empty ones too
}

TEST_F(KeyboardTest, PressesWithoutTextCountButNeverEnterTheBuffer) {
    keyboard.arrive(named("Ctrl+ScrollLock"));  // Break with no trap for it
    keyboard.arrive(named("Pause"));
    EXPECT_FALSE(keyboard.hasKey());
    EXPECT_EQ(keyboard.arrivals(), 2u);
}

TEST_F(KeyboardTest, ClearEmptiesTheBuffer) {
    type("xyz");
    keyboard.clear();
    EXPECT_FALSE(keyboard.hasKey());
    EXPECT_EQ(keyboard.pollKey(), "");
    type("w");
    EXPECT_EQ(keyboard.pollKey(), "w");
}

TEST_F(KeyboardTest, EachStartUpCombinationIsSwallowedAndHandledAtTheNextPoll) {
    installBreakKeys();
    for (const BreakKey& key : kBreakKeys) {
        SCOPED_TRACE(key.slot);
        const KeyPress press = named(key.keyName, key.numLock, key.capsLock);
        ASSERT_EQ(shiftFlagsOf(press), key.shiftFlags);
        keyboard.arrive(press);
        type("z");
        EXPECT_EQ(handled[key.slot], 0) << "a handler ran on the keyboard's side";
        EXPECT_EQ(keyboard.pollKey(), "z");
        EXPECT_EQ(handled[key.slot], 1);
        EXPECT_EQ(keyboard.pollKey(), "");
        EXPECT_EQ(handled[key.slot], 1);
    }
    EXPECT_EQ(keyboard.arrivals(), 2 * std::size(kBreakKeys));
}

TEST_F(KeyboardTest, TheSameKeysWithOtherShiftStatesAreNotTrapped) {
    installBreakKeys();
    keyboard.arrive(named("Ctrl+C"));  // no lock on: name entry's own Ctrl+C
    keyboard.arrive(named("Ctrl+C", false, true));
    keyboard.arrive(named("Ctrl+Shift+C", false, true));
    keyboard.arrive(named("c", false, true));
    keyboard.arrive(named("Ctrl+ScrollLock", true, false));  // no slot for 0x24, 70
    EXPECT_EQ(keyboard.pollKey(), "\x03");
    EXPECT_EQ(keyboard.pollKey(), "\x03");
    EXPECT_EQ(keyboard.pollKey(), "C");
    EXPECT_EQ(keyboard.pollKey(), "");
    int total = 0;
    for (int count : handled) total += count;
    EXPECT_EQ(total, 1);
    EXPECT_EQ(handled[24], 1);
}

TEST_F(KeyboardTest, ATrapNeedsBothItsDefinitionAndItsEnabling) {
    keyboard.defineKeyTrap(24, definition(0x44, 46));
    keyboard.arrive(named("Ctrl+C", false, true));
    EXPECT_EQ(keyboard.pollKey(), "\x03");

    bool ran = false;
    keyboard.enableKeyTrap(25, [&] { ran = true; });
    keyboard.arrive(named("Ctrl+C", true, true));
    EXPECT_EQ(keyboard.pollKey(), "\x03");
    EXPECT_FALSE(ran);

    keyboard.enableKeyTrap(24, [&] { ran = true; });
    keyboard.arrive(named("Ctrl+C", false, true));
    EXPECT_EQ(keyboard.pollKey(), "");
    EXPECT_TRUE(ran);
}

TEST_F(KeyboardTest, ShiftAndAltTakePartInTheFlags) {
    int runs = 0;
    keyboard.defineKeyTrap(20, definition(0x0B, 0x1E));  // Shift+Alt+A
    keyboard.enableKeyTrap(20, [&] { ++runs; });
    keyboard.arrive(named("Shift+Alt+a"));
    keyboard.arrive(named("Alt+a"));
    EXPECT_EQ(keyboard.pollKey(), std::string("\0\x1e", 2));
    EXPECT_EQ(runs, 1);
}

TEST_F(KeyboardTest, BadSlotsAndDefinitionsAreIllegalFunctionCalls) {
    struct Case {
        long slot;
        std::string definition;
    };
    for (const Case& bad : {Case{15, "\x04"}, Case{15, std::string("\x04\x46\x00", 3)},
                            Case{15, ""}, Case{14, "\x04\x46"}, Case{26, "\x04\x46"}}) {
        SCOPED_TRACE(bad.slot);
        SCOPED_TRACE(bad.definition.size());
        expectRaises(kIllegalFunctionCall,
                     [&] { keyboard.defineKeyTrap(bad.slot, bad.definition); });
    }
    expectRaises(kIllegalFunctionCall, [&] { keyboard.enableKeyTrap(14, [] {}); });
    expectRaises(kIllegalFunctionCall, [&] { keyboard.enableKeyTrap(26, [] {}); });
    keyboard.defineKeyTrap(25, definition(0x64, 46));  // both ends of the range are fine
    keyboard.defineKeyTrap(15, std::string("\0\0", 2));
}

// Presses come from another thread while the game polls: the untrapped ones arrive in order, and
// every handler runs on the polling thread. Run under ThreadSanitizer to see the locking.
TEST_F(KeyboardTest, PressesFromAnotherThreadAndHandlersOnThePollingThread) {
    constexpr int kPresses = 600;
    constexpr int kEveryThirdTrapped = 3;
    constexpr int kMaxAhead = 10;  // stay below the buffer's bound: nothing is dropped
    const std::thread::id gameThread = std::this_thread::get_id();
    int handlerRuns = 0;  // touched by the handler only: a race if it ran on the other thread
    bool wrongThread = false;
    keyboard.defineKeyTrap(24, definition(0x44, 46));
    keyboard.enableKeyTrap(24, [&] {
        ++handlerRuns;
        wrongThread = wrongThread || std::this_thread::get_id() != gameThread;
    });

    std::string expected;
    for (int i = 0; i < kPresses; ++i) {
        if (i % kEveryThirdTrapped != 0) expected += static_cast<char>('a' + i % 26);
    }
    std::atomic<int> received{0};
    std::thread window([&] {
        int sent = 0;
        for (int i = 0; i < kPresses; ++i) {
            if (i % kEveryThirdTrapped == 0) {
                keyboard.arrive(named("Ctrl+C", false, true));
                continue;
            }
            while (sent - received.load() >= kMaxAhead) std::this_thread::yield();
            keyboard.arrive(
                keyPressFromChar(static_cast<char>('a' + i % 26), false, false).value());
            ++sent;
        }
    });
    std::string polled;
    while (polled.size() < expected.size()) {
        const std::string key = keyboard.pollKey();
        if (key.empty()) {
            std::this_thread::yield();
            continue;
        }
        polled += key;
        received.store(static_cast<int>(polled.size()));
    }
    window.join();
    EXPECT_EQ(keyboard.pollKey(), "");
    EXPECT_EQ(polled, expected);
    EXPECT_GT(handlerRuns, 0);
    EXPECT_LE(handlerRuns, kPresses / kEveryThirdTrapped);
    EXPECT_FALSE(wrongThread);
    EXPECT_EQ(keyboard.arrivals(), static_cast<std::uint64_t>(kPresses));
}

}  // namespace
}  // namespace zyzy
