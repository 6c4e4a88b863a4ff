// SPDX-License-Identifier: MIT
// The instructions page: eleven lines in the 640x480 mode, in the white that the mode starts
// with, until Enter; then the game's own mode again, cleared, for the menu to draw anew.
#include "menus/InstructionsScreen.h"

#include <array>

#include "common/Keys.h"
#include "machine/Machine.h"

namespace zyzy {

namespace {

struct PageLine {
    int row;
    int column;
    const char* text;
};

// The texts as the game always showed them, their spelling included.
constexpr std::array<PageLine, 11> kPage{{
    {4, 32, "INSTRUCTIONS"},
    {7, 6, "Your mission is to drop X-mas presents into the houses chimneys. "},
    {9, 6, "You drop the presents by pressing spacebar. When you hit a chimney you"},
    {11, 6, "will recive five or more points, and some extra time."},
    {13, 6, "If you have collected enough points when the time is up you make it"},
    {15, 6, "to the next level."},
    {17, 6, "On the top of the screen you'll find three numbers."},
    {19, 6, "The first one shows how many points you have collected."},
    {21, 6, "The second one which direciton and how hard the wind is."},
    {23, 6, "And the last one how much time you have left."},
    {25, 6, "GOOD LUCK; and remember dont let any children down!"},
}};

}  // namespace

Screen instructionsScreen(Machine& pc, GameState&) {
    Display& display = pc.display;
    display.clearScreen();
    display.setDisplayMode(DisplayMode::mode640x480);
    for (const PageLine& line : kPage) {
        display.setTextCursor(line.row, line.column);
        display.printText(line.text, true);
    }
    waitForEnter(pc);
    display.setDisplayMode(DisplayMode::mode320x200);
    return Screen::mainMenu;
}

}  // namespace zyzy
