// SPDX-License-Identifier: MIT
// Start-up, in the order the original ran it.
#include "menus/StartUp.h"

#include <array>
#include <string>

#include "machine/Machine.h"
#include "menus/TitleSequence.h"
#include "pc/Keyboard.h"
#include "pc/PcKeys.h"

namespace zyzy {

namespace {

// Takes the machine from its starting mode to the main menu: graphics mode, key traps, sprite
// capture, title sequence, then the defaults in the game state. Each trap row becomes a two-byte
// definition, flags then scan code, registered under its slot. The display mode is set first
// because the sprite sheet is loaded onto that display and the sprites are cut from it.
struct BreakKeyTrap {
    int slot;
    int shiftFlags;
    int scanCode;
};

// Ctrl+Break is Ctrl with Scroll Lock's key, sent with the E0 prefix on the 101-key keyboard.
constexpr int kCtrl = kShiftFlagCtrl;
constexpr int kNumLock = kShiftFlagNumLock;
constexpr int kCapsLock = kShiftFlagCapsLock;
constexpr int kExtended = kShiftFlagExtended;
constexpr int kBreak = kKeyScrollLock.scanCode;

// The lock keys are part of the flags, so one key takes a row for each listed lock state.
constexpr std::array<BreakKeyTrap, 9> kBreakKeyTraps{{
    {15, kExtended | kCapsLock | kNumLock | kCtrl, kBreak},
    {16, kExtended | kCtrl, kBreak},
    {17, kExtended | kNumLock | kCtrl, kBreak},
    {18, kExtended | kCapsLock | kCtrl, kBreak},
    {19, kCtrl, kBreak},
    {22, kCapsLock | kCtrl, kBreak},
    {23, kNumLock | kCtrl, kKeyC.scanCode},
    {24, kCapsLock | kCtrl, kKeyC.scanCode},
    {25, kCapsLock | kNumLock | kCtrl, kKeyC.scanCode},
}};

constexpr float kStartLevel = 1;

void captureSprite(Machine& pc, const SpriteRect& rect, SpriteImage& sprite) {
    captureSprite(pc.display, rect.x1, rect.y1, rect.x2, rect.y2, sprite);
}

}  // namespace

void captureSprites(Machine& pc, GameState& game) {
    loadPicture(pc.display, kSpriteSheetFile);
    captureSprite(pc, kSantaRightRect, game.santaRight);
    captureSprite(pc, kSantaLeftRect, game.santaLeft);
    captureSprite(pc, kPresentRect, game.presentSprite);
}

void installBreakKeyTraps(Machine& pc) {
    for (const BreakKeyTrap& trap : kBreakKeyTraps) {
        // The casts are required: a braced list of chars rejects a narrowing int.
        std::string definition{static_cast<char>(trap.shiftFlags),
                               static_cast<char>(trap.scanCode)};
        pc.keyboard.defineKeyTrap(trap.slot, definition);
        pc.keyboard.enableKeyTrap(trap.slot, [] {});  // swallowed, and nothing more
    }
}

Screen startUp(Machine& pc, GameState& game) {
    pc.display.setDisplayMode(DisplayMode::mode320x200);
    installBreakKeyTraps(pc);
    captureSprites(pc, game);
    // The credit page prints without clearing first, so the sprite sheet has to go here, after the
    // capture.
    pc.display.clearScreen();
    titleSequence(pc, game);
    // Reached whether the title ran out or Esc cut it short, since titleSequence returns either
    // way.
    game.level = kStartLevel;
    game.santaX = kDefaultSantaX;
    game.soundSetting = kSoundOn;
    game.speed = kDefaultSpeed;
    return Screen::mainMenu;
}

}  // namespace zyzy
