// SPDX-License-Identifier: MIT
// The quit screen: thanks and credits, Enter, a blank 640x480 screen, and the program ends.
#include "menus/QuitScreen.h"

#include <array>

#include "common/Keys.h"
#include "machine/Machine.h"

namespace zyzy {

namespace {

constexpr int kFirstRow = 7;
constexpr long kWhiteText = 15;

// Every line is followed by an empty one; each starts six blanks in.
constexpr std::array<const char*, 3> kLines{{
    "      Thanks for playing ZY ZY ZY",
    "      Programmed by the zyzy developers",
    "      Art and tunes by the zyzy crew",
}};

}  // namespace

Screen quitScreen(Machine& pc, GameState&) {
    Display& display = pc.display;
    display.clearScreen();
    display.setTextColour(kWhiteText);
    display.setTextCursor(kFirstRow, 1);
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        if (i > 0) display.printText("", true);
        display.printText(kLines[i], true);
    }
    waitForEnter(pc);
    // The old program left the screen blank in the large mode as it ended.
    display.setDisplayMode(DisplayMode::mode640x480);
    return Screen::programEnd;
}

}  // namespace zyzy
