// SPDX-License-Identifier: MIT
// What the main menu and the setup screen share: the panel they draw in, their rows of text,
// the keys that move the highlight and the click that goes with a move.
#pragma once

#include <string>

#include "common/GameState.h"
#include "pc/Display.h"
#include "pc/ScanCodes.h"

namespace zyzy {

inline constexpr PaletteColour kWhite = paletteColour(63, 63, 63);

// An arrow key comes as a zero byte and its scan code; the screens look at the last character
// alone, so the capital letters of the same codes move the highlight as well.
inline constexpr char kUpCode = static_cast<char>(kKeyArrowUp.scanCode);        // 'H'
inline constexpr char kDownCode = static_cast<char>(kKeyArrowDown.scanCode);    // 'P'
inline constexpr char kLeftCode = static_cast<char>(kKeyArrowLeft.scanCode);    // 'K'
inline constexpr char kRightCode = static_cast<char>(kKeyArrowRight.scanCode);  // 'M'

// The inside of the panel, where the rows stand; its bevel lies around it.
inline constexpr float kPanelLeft = 105;
inline constexpr float kPanelTop = 45;
inline constexpr float kPanelRight = 225;
inline constexpr float kPanelBottom = 140;

// The text column of every row inside the panel.
inline constexpr int kRowColumn = 16;

// Both screens pace each pass with this factor, counting from 0.
inline constexpr float kMenuPaceFactor = 10;

// The last character of a polled key text; 0 when no key was waiting.
char lastCharacter(const std::string& key);

// Blackens the inside of the menu's panel; the bevel and the frame stay.
void clearPanel(Display& display);

// Moves the highlight by `rows`, starts the new row's pulse dark and brightening, and clicks
// when the sound is on.
void moveHighlight(Machine& pc, GameState& game, float rows);

// Sets the palette entry of menu row `row` (counted from 1) to white.
void whitenRow(Machine& pc, const GameState& game, int row);

// Prints `text` at column 16 of text row `cellRow` in the palette entry `colour`, then ends
// the line.
void drawRow(Display& display, int cellRow, float colour, const std::string& text);

}  // namespace zyzy
