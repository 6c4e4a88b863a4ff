// SPDX-License-Identifier: MIT
// The setup screen, drawn inside the menu's panel: a main state with the sound, speed and back
// rows, and a speed state whose slider the Left and Right arrows move.
#include "menus/SetupScreen.h"

#include <string>

#include "common/HighlightPulse.h"
#include "common/Keys.h"
#include "common/MenuRows.h"
#include "common/PaceDelay.h"
#include "machine/Machine.h"
#include "pc/Rounding.h"

namespace zyzy {

namespace {

enum class SetupState { main, speed, leave };

constexpr int kSoundRow = 1;
constexpr int kSpeedRow = 2;
constexpr int kBackRow = 3;
constexpr int kRowCount = 3;

constexpr int kFirstCellRow = 8;
constexpr int kSpeedCellRow = 10;
constexpr int kMainBackCellRow = 12;
constexpr int kSliderBackCellRow = 14;

// The speed state has no row 2: Up and Down jump two rows, between the speed row and BACK.
constexpr float kSliderRowJump = 2;

// A larger speed value is a slower game; the screen shows its distance from 1000.
constexpr float kShownSpeedBase = 1000;
constexpr float kSpeedStep = 10;
// One slider step moves the marker 0.9 pixels; it moves on while it stands inside these.
constexpr float kMarkerStep = 0.9f;
constexpr float kMarkerRightLimit = 204;
constexpr float kMarkerLeftLimit = 116;

constexpr float kMarkerTop = 75, kMarkerWidth = 10, kMarkerBottom = 89;
constexpr float kTrackLeft = 115, kTrackTop = 81, kTrackRight = 215, kTrackBottom = 83;
constexpr long kTrackGrey = 23;

std::string speedText(const GameState& game) {
    return "SPEED = " + formatSingle(kShownSpeedBase - game.speed);
}

void enterState(Machine& pc, GameState& game) {
    game.menuChoice = 1;
    clearPanel(pc.display);
}

// The rows that are not highlighted are white; the highlighted one pulses.
void colourRows(Machine& pc, GameState& game) {
    for (int row = 1; row <= kRowCount; ++row) {
        if (game.menuChoice != row) whitenRow(pc, game, row);
    }
    highlightPulse(pc, game);
}

// Enter in either state. The old routine looked at the row number alone, so Enter on the speed
// state's first row, the speed row, switches the sound as Enter on the sound row does.
SetupState enter(Machine& pc, GameState& game, SetupState state) {
    if (game.menuChoice == kSoundRow) {
        if (game.soundSetting == kSoundOn) {
            game.soundSetting = kSoundOff;
        } else if (game.soundSetting == kSoundOff) {
            game.soundSetting = kSoundOn;
        }
        clearPanel(pc.display);  // "OFF" would leave its last letter after "ON"
        return state;
    }
    if (game.menuChoice == kSpeedRow) return SetupState::speed;
    return state == SetupState::main ? SetupState::leave : SetupState::main;
}

SetupState mainPass(Machine& pc, GameState& game) {
    std::string key = pc.keyboard.pollKey();
    if (lastCharacter(key) == kUpCode) moveHighlight(pc, game, -1);
    if (lastCharacter(key) == kDownCode) moveHighlight(pc, game, +1);
    if (key == kEnterKey) {
        SetupState next = enter(pc, game, SetupState::main);
        if (next != SetupState::main) return next;
    }
    if (game.menuChoice == 0) game.menuChoice = kRowCount;
    if (game.menuChoice == kRowCount + 1) game.menuChoice = 1;
    colourRows(pc, game);
    Display& display = pc.display;
    drawRow(display, kFirstCellRow, game.itemColour[0], "SOUND = " + game.soundSetting);
    drawRow(display, kSpeedCellRow, game.itemColour[1], speedText(game));
    drawRow(display, kMainBackCellRow, game.itemColour[2], "BACK");
    paceDelay(pc, game, kMenuPaceFactor, 0);
    return SetupState::main;
}

// The eraser blackens the outline just around the marker, where the marker stood before a
// step of less than a pixel; then the track and the marker are drawn again.
void drawSlider(Display& display, const GameState& game) {
    float x = game.santaX;
    display.drawBox(x - 1, kMarkerTop - 1, x + kMarkerWidth + 1, kMarkerBottom + 1, 0);
    display.drawBox(kTrackLeft, kTrackTop, kTrackRight, kTrackBottom, kTrackGrey);
    display.fillBox(x, kMarkerTop, x + kMarkerWidth, kMarkerBottom,
                    roundHalfEven(game.itemColour[0]));
}

SetupState speedPass(Machine& pc, GameState& game) {
    std::string key = pc.keyboard.pollKey();
    char last = lastCharacter(key);
    if (last == kUpCode) moveHighlight(pc, game, -kSliderRowJump);
    if (last == kDownCode) moveHighlight(pc, game, +kSliderRowJump);
    bool onSlider = game.menuChoice == 1;
    if (onSlider && game.santaX < kMarkerRightLimit && last == kRightCode) {
        game.speed -= kSpeedStep;
        game.santaX += kMarkerStep;
    }
    if (onSlider && game.santaX > kMarkerLeftLimit && last == kLeftCode) {
        game.speed += kSpeedStep;
        game.santaX -= kMarkerStep;
    }
    if (key == kEnterKey) {
        SetupState next = enter(pc, game, SetupState::speed);
        if (next != SetupState::speed) return next;
    }
    if (game.menuChoice == 1 - kSliderRowJump) game.menuChoice = kBackRow;
    if (game.menuChoice == kBackRow + kSliderRowJump) game.menuChoice = 1;
    colourRows(pc, game);
    Display& display = pc.display;
    drawRow(display, kFirstCellRow, game.itemColour[0], speedText(game));
    drawSlider(display, game);
    drawRow(display, kSliderBackCellRow, game.itemColour[2], "BACK");
    paceDelay(pc, game, kMenuPaceFactor, 0);
    return SetupState::speed;
}

}  // namespace

// The pulse goes on from where the menu left it: entering resets only the highlight.
Screen setupScreen(Machine& pc, GameState& game) {
    SetupState state = SetupState::main;
    enterState(pc, game);
    for (;;) {
        SetupState next = state == SetupState::main ? mainPass(pc, game) : speedPass(pc, game);
        if (next == SetupState::leave) return Screen::mainMenu;
        if (next != state) enterState(pc, game);
        state = next;
    }
}

}  // namespace zyzy
