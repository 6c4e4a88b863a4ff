// SPDX-License-Identifier: MIT
// The two bitmap fonts of the VGA text cells, code page 437 order, leftmost pixel in bit 7.
// Compiled from assets/font8x8.txt and assets/font8x16.txt.
#pragma once

namespace zyzy {

extern const unsigned char kFont8x8[256][8];    // the 320x200 mode's 8x8 cells
extern const unsigned char kFont8x16[256][16];  // the 640x480 mode's 8x16 cells

}  // namespace zyzy
