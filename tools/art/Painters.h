// SPDX-License-Identifier: MIT
// The painters of the game's pictures. Each one starts from a freshly cleared 320x200 screen
// (every pixel index 0, the default VGA palette) and paints one picture on it.
#pragma once

#include <string>

#include "ArtBook.h"
#include "pc/Display.h"

namespace zyzy::art {

// "santa.zy": the three sprites at their rectangles, index 0 everywhere else.
void paintSpriteSheet(Display& display, const ArtBook& sprites);

// "level1.zy": an English village at midnight, its four chimneys under the scoring zones.
void paintEngland(Display& display, const ArtBook& village);

// "level2.zy": a Nigerian village one minute later, in the level-2 ember ramp.
void paintNigeria(Display& display, const ArtBook& nigeria);

// "earth.zy": the world seen from above the North Pole, made from NASA's Blue Marble picture
// (an equirectangular JPEG), with Santa's home at the pole.
void paintEarth(Display& display, const ArtBook& earth, const std::string& blueMarbleJpeg);

// The sizes of the desktop's icon theme the game's icon comes in.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The sizes a web page's manifest asks for, for the page installed as an app.
inline constexpr int kPageIconSizes[] = {192, 512};
inline constexpr int kMaskableIconSize = 512;

// The game's icon from the sprites of `spriteSheet` ("santa.zy"), one indexed PNG a size,
// named NxN.png, in `folder`: the desktop's sizes, the page's, and NxN-maskable.png, which a
// phone may cut to a circle or a rounded square.
void writeIcons(const Display& spriteSheet, const std::string& folder);

}  // namespace zyzy::art
