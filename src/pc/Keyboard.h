// SPDX-License-Identifier: MIT
// The keyboard as the game polls it: the BIOS type-ahead buffer, and the old runtime's key
// traps that swallow chosen combinations (Ctrl+Break, Ctrl+C) before they can stop the program.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "pc/KeyPress.h"

namespace zyzy {

class Backend;

// ShiftFlags of a key trap: the shift state byte of the BIOS, with the E0 prefix in bit 7.
inline constexpr std::uint8_t kShiftFlagShift = 0x03;  // either Shift sets both bits
inline constexpr std::uint8_t kShiftFlagCtrl = 0x04;
inline constexpr std::uint8_t kShiftFlagAlt = 0x08;
inline constexpr std::uint8_t kShiftFlagNumLock = 0x20;
inline constexpr std::uint8_t kShiftFlagCapsLock = 0x40;
inline constexpr std::uint8_t kShiftFlagExtended = 0x80;

// The ShiftFlags a trap must name to match `press` (Scroll Lock's state is never part of it).
std::uint8_t shiftFlagsOf(const KeyPress& press);

class Keyboard {
public:
    // The user slots of the key traps; 1 to 14 were the runtime's fixed function and cursor keys.
    static constexpr long kFirstTrapSlot = 15;
    static constexpr long kLastTrapSlot = 25;
    // The BIOS ring holds 16 words, one always free: 15 presses, the rest are dropped.
    static constexpr std::size_t kBufferCapacity = 15;

    explicit Keyboard(Backend& backend);
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // A key went down (an auto-repeat too). Any thread: the window's thread calls it. A press
    // that an enabled trap matches is swallowed and its handler is due; any other press with
    // text goes into the buffer if there is room.
    void arrive(const KeyPress& press);

    // Game thread: runs the due trap handlers, then takes the oldest press's text ("" if none).
    std::string pollKey();

    // Stores a trap's combination: exactly two bytes, the ShiftFlags and the scan code.
    void defineKeyTrap(long slot, std::string_view definition);
    void enableKeyTrap(long slot, std::function<void()> handler);

    // Game thread: runs the handlers of the traps that fired since the last call, in slot order.
    void runPendingTraps();

    // Presses that arrived so far, swallowed ones included.
    std::uint64_t arrivals() const;
    bool hasKey() const;
    void clear();

private:
    struct KeyTrap {
        std::uint8_t shiftFlags = 0;
        std::uint8_t scanCode = 0;
        bool defined = false;
        bool enabled = false;
        bool pending = false;
        std::function<void()> handler;
    };

    KeyTrap& trap(long slot);  // throws for a slot outside 15..25; call with the lock held

    Backend& backend_;
    mutable std::mutex mutex_;  // guards everything below
    std::deque<std::string> buffer_;
    std::array<KeyTrap, kLastTrapSlot - kFirstTrapSlot + 1> traps_;
    std::uint64_t arrivals_ = 0;
};

}  // namespace zyzy
