// SPDX-License-Identifier: MIT
// The conversions of zyzy-picture, shared by the tool and its fuzz target.
#pragma once

#include <string>

namespace zyzy {

// Writes the full-screen PictureFile `in` as an indexed PNG, shown in the default palette of the
// 320x200 mode with the palette ramp of level `ramp` (0 for none). Throws std::runtime_error
// naming the file and what is wrong with it.
void pictureToPng(const std::string& in, const std::string& out, int ramp);

// Turns any 320x200 PNG into a full-screen PictureFile: an indexed PNG keeps its indices, a
// true-colour one is matched to the nearest colours of that palette, with a warning on stderr
// for every colour that moved. Throws std::runtime_error naming the file and what is wrong.
void pngToPicture(const std::string& in, const std::string& out, int ramp);

}  // namespace zyzy
