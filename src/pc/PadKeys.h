// SPDX-License-Identifier: MIT
// Gamepads as keys, the same in every backend: the standard pad's D-pad and left stick stand in
// for the arrow keys, A for Space, Start for Enter, and B and Back for Esc.
#pragma once

#include <array>

#include "pc/ScanCodes.h"

namespace zyzy {

// The buttons of the standard pad (the one SDL's and the browsers' mappings make of any pad)
// that stand for a key.
enum class PadButton { dpadUp, dpadDown, dpadLeft, dpadRight, a, b, back, start };

struct PadKey {
    PadButton button;
    PhysicalKey key;
};

// Each press of one of these buttons is one press of its key, as a key struck once: holding the
// button does not repeat.
inline constexpr auto kPadKeys = std::to_array<PadKey>({
    {PadButton::dpadUp, kKeyArrowUp},
    {PadButton::dpadDown, kKeyArrowDown},
    {PadButton::dpadLeft, kKeyArrowLeft},
    {PadButton::dpadRight, kKeyArrowRight},
    {PadButton::a, kKeySpace},
    {PadButton::start, kKeyEnter},
    {PadButton::b, kKeyEscape},
    {PadButton::back, kKeyEscape},
});

// The left stick, each of its axes running from -1 to 1 (down and right positive), is pushed
// over to a side beyond kStickPushed of its travel and back in the middle below kStickReleased,
// so that a stick resting near the edge does not chatter; each push is one arrow key's press.
inline constexpr double kStickPushed = 16000.0 / 32768.0;
inline constexpr double kStickReleased = 8000.0 / 32768.0;

// Where the stick leans on one axis now (-1, 0 or 1) at `travel`, given where it leaned before.
constexpr int stickLean(double travel, int before) {
    if (travel >= kStickPushed) return 1;
    if (travel <= -kStickPushed) return -1;
    if (travel > -kStickReleased && travel < kStickReleased) return 0;
    return before;
}

// The arrow key of a push of the stick's horizontal or vertical axis to side `lean` (not 0).
constexpr PhysicalKey stickKey(bool horizontal, int lean) {
    if (horizontal) return lean < 0 ? kKeyArrowLeft : kKeyArrowRight;
    return lean < 0 ? kKeyArrowUp : kKeyArrowDown;
}

}  // namespace zyzy
