// Start-up, in the order the original ran it.
#include "app/StartUp.h"

#include <array>
#include <string>

#include "app/TitleSequence.h"
#include "platform/Machine.h"

namespace zyzy {

namespace {

// Shift-state bits of a trap definition, as the BIOS keeps them.
constexpr int kCtrl = 0x04;
constexpr int kNumLock = 0x20;
constexpr int kCapsLock = 0x40;
constexpr int kExtendedKey = 0x80;
constexpr int kBreakScanCode = 70;  // Scroll Lock, and Pause/Break on the 101-key keyboard
constexpr int kCScanCode = 46;

// The flags and the scan code become, in that order, the two bytes of the definition string that
// defineKeyTrap receives.
struct BreakKeyTrap {
    int slot;
    int shiftFlags;
    int scanCode;
};

// Each entry includes Ctrl, combined with different lock and extended bits. Slot 15, for instance,
// has flags 0x80 | 0x40 | 0x20 | 0x04 = 0xE4 with scan code 70. The slot numbers are not
// contiguous: 20 and 21 are left out, so a slot cannot be worked out from an entry's position.
constexpr std::array<BreakKeyTrap, 9> kBreakKeyTraps{{
    {15, kExtendedKey | kCapsLock | kNumLock | kCtrl, kBreakScanCode},
    {16, kExtendedKey | kCtrl, kBreakScanCode},
    {17, kExtendedKey | kNumLock | kCtrl, kBreakScanCode},
    {18, kExtendedKey | kCapsLock | kCtrl, kBreakScanCode},
    {19, kCtrl, kBreakScanCode},
    {22, kCapsLock | kCtrl, kBreakScanCode},
    {23, kNumLock | kCtrl, kCScanCode},
    {24, kCapsLock | kCtrl, kCScanCode},
    {25, kCapsLock | kNumLock | kCtrl, kCScanCode},
}};

constexpr float kStartLevel = 1;
constexpr float kStartSantaX = 160;
constexpr float kStartSpeed = 500;
constexpr const char* kSoundOn = "ON";

void captureSprite(Machine& pc, const SpriteRect& rect, SpriteImage& sprite) {
    captureSprite(pc.display, rect.x1, rect.y1, rect.x2, rect.y2, sprite);
}

}  // namespace

void installBreakKeyTraps(Machine& pc) {
    for (const BreakKeyTrap& trap : kBreakKeyTraps) {
        // The braces build a string of exactly two characters. The casts are needed because an int
        // variable does not narrow to char inside braces; flags above 0x7F, such as 0xE4, keep
        // their bit pattern even where char is signed.
        std::string definition{static_cast<char>(trap.shiftFlags),
                               static_cast<char>(trap.scanCode)};
        pc.keyboard.defineKeyTrap(trap.slot, definition);
        pc.keyboard.enableKeyTrap(trap.slot, [] {});  // swallowed, and nothing more
    }
}

Screen startUp(Machine& pc, GameState& game) {
    pc.display.setDisplayMode(DisplayMode::mode320x200);
    installBreakKeyTraps(pc);
    // The sprites are cut out of the sheet while it is on the screen, so the graphics mode must be
    // set before this and the screen cleared only after the last capture.
    loadPicture(pc.display, kSpriteSheetFile);
    captureSprite(pc, kSantaRightRect, game.santaRight);
    captureSprite(pc, kSantaLeftRect, game.santaLeft);
    captureSprite(pc, kPresentRect, game.presentSprite);
    pc.display.clearScreen();
    titleSequence(pc, game);
    // Set after the title sequence, so these four values replace whatever it may have left in the
    // same fields.
    game.level = kStartLevel;
    game.santaX = kStartSantaX;
    game.soundSetting = kSoundOn;
    game.speed = kStartSpeed;
    return Screen::mainMenu;
}

}  // namespace zyzy
