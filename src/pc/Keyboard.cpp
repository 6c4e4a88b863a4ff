// SPDX-License-Identifier: MIT
// The type-ahead buffer and the key traps. Presses come from the window's thread, polls from the
// game's; trap handlers always run on the game's thread, between two of its steps.
#include "pc/Keyboard.h"

#include <utility>
#include <vector>

#include "pc/Backend.h"
#include "pc/RuntimeError.h"

namespace zyzy {

namespace {

// A press either marks a matching trap slot as pending or queues its text; pollKey then runs the
// due handlers before it takes one queued text. One mutex guards the slots, the queue and the
// arrival count. A slot can match only once it has been both defined and enabled, in either order.
constexpr std::size_t kTrapDefinitionLength = 2;  // ShiftFlags byte, scan code byte

}  // namespace

std::uint8_t shiftFlagsOf(const KeyPress& press) {
    std::uint8_t flags = 0;
    if (press.shift) flags |= kShiftFlagShift;
    if (press.ctrl) flags |= kShiftFlagCtrl;
    if (press.alt) flags |= kShiftFlagAlt;
    if (press.numLock) flags |= kShiftFlagNumLock;
    if (press.capsLock) flags |= kShiftFlagCapsLock;
    if (press.extended) flags |= kShiftFlagExtended;
    return flags;
}

Keyboard::Keyboard(Backend& backend) : backend_(backend) {}

void Keyboard::arrive(const KeyPress& press) {
    const std::uint8_t flags = shiftFlagsOf(press);
    const std::lock_guard lock(mutex_);
    ++arrivals_;
    for (KeyTrap& slot : traps_) {
        // The flags must match as a whole: a trap on 0x04, 0x2E (Ctrl+C) does not fire with Num
        // Lock on, when the flags are 0x24.
        if (slot.defined && slot.enabled && slot.shiftFlags == flags &&
            slot.scanCode == press.scanCode) {
            // A mark, not a count: repeats before the next run of the traps call the handler once.
            slot.pending = true;
            return;
        }
    }
    if (press.text.empty() || buffer_.size() >= kBufferCapacity) return;
    buffer_.push_back(press.text);
}

std::string Keyboard::pollKey() {
    backend_.chargePoll();
    // Must come before the lock, since runPendingTraps takes the same non-recursive mutex.
    runPendingTraps();
    const std::lock_guard lock(mutex_);
    if (buffer_.empty()) return {};
    std::string text = std::move(buffer_.front());
    buffer_.pop_front();
    return text;
}

Keyboard::KeyTrap& Keyboard::trap(long slot) {
    if (slot < kFirstTrapSlot || slot > kLastTrapSlot) throw RuntimeError(kIllegalFunctionCall);
    return traps_[static_cast<std::size_t>(slot - kFirstTrapSlot)];
}

void Keyboard::defineKeyTrap(long slot, std::string_view definition) {
    const std::lock_guard lock(mutex_);
    KeyTrap& entry = trap(slot);
    // Both checks come before the first assignment, so a refused definition leaves the slot as it
    // was.
    if (definition.size() != kTrapDefinitionLength) throw RuntimeError(kIllegalFunctionCall);
    entry.shiftFlags = static_cast<std::uint8_t>(definition[0]);
    entry.scanCode = static_cast<std::uint8_t>(definition[1]);
    entry.defined = true;
}

void Keyboard::enableKeyTrap(long slot, std::function<void()> handler) {
    const std::lock_guard lock(mutex_);
    KeyTrap& entry = trap(slot);
    entry.handler = std::move(handler);
    entry.enabled = true;
}

void Keyboard::runPendingTraps() {
    std::vector<std::function<void()>> due;
    {
        const std::lock_guard lock(mutex_);
        for (KeyTrap& slot : traps_) {
            if (!slot.pending) continue;
            slot.pending = false;
            // Copied, so a handler may replace its own slot's handler while it runs. An enabled
            // trap with an empty handler just swallows its key.
            if (slot.handler) due.push_back(slot.handler);
        }
    }
    // Outside the lock: a handler may poll the keyboard itself.
    for (const auto& handler : due) handler();
}

std::uint64_t Keyboard::arrivals() const {
    const std::lock_guard lock(mutex_);
    return arrivals_;
}

bool Keyboard::hasKey() const {
    const std::lock_guard lock(mutex_);
    return !buffer_.empty();
}

// Pending traps and the arrival count stay.
void Keyboard::clear() {
    const std::lock_guard lock(mutex_);
    buffer_.clear();
}

}  // namespace zyzy
