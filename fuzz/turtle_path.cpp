// SPDX-License-Identifier: MIT
// The turtle path on any text, drawn from the middle of the 320x200 screen: the moves it gives,
// or "Illegal function call". The turtle never leaves the old runtime's 16-bit coordinates.
#include <cstring>

#include "FuzzInput.h"
#include "pc/Display.h"
#include "pc/RuntimeError.h"

using namespace zyzy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Display display;
    display.setDisplayMode(DisplayMode::mode320x200);
    display.setPixel(160, 100, 15);
    try {
        display.drawTurtlePath(fuzz::textOf(data, size));
    } catch (const RuntimeError& error) {
        if (std::strcmp(error.what(), kIllegalFunctionCall) != 0) {
            fuzz::fault(std::string("unexpected report: ") + error.what());
        }
    }
    const Point at = display.lastPoint();
    fuzz::require(at.x >= kCoordinateMin && at.x <= kCoordinateMax && at.y >= kCoordinateMin &&
                      at.y <= kCoordinateMax,
                  "the turtle left the 16-bit coordinates");
    return 0;
}
