// SPDX-License-Identifier: MIT
// The display's modes, palette, cursor settings and the straight-line primitives of the old
// runtime (a pixel, a line, a box outline and a filled box), drawn into the indexed framebuffer.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pc/Display.h"
#include "pc/Rounding.h"
#include "pc/RuntimeError.h"

namespace zyzy {

namespace {

// Three 6-bit channels (the VGA DAC's), one in each of the three low bytes.
constexpr PaletteColour kDacChannelBits = 0x3F3F3F;

constexpr int kDefaultTextColour = 15;  // bright white, after every mode switch

bool validColour(PaletteColour colour) {
    return colour >= 0 && (colour & ~kDacChannelBits) == 0;
}

}  // namespace

ModeGeometry geometryOf(DisplayMode mode) {
    //                           width height colours columns rows cell height
    constexpr ModeGeometry k320x200{320, 200, 256, 40, 25, 8};
    constexpr ModeGeometry k640x480{640, 480, 16, 80, 30, 16};
    // The PC's 80 x 25 text screen: the program keeps its cursor there but has no pixels.
    constexpr ModeGeometry kTextScreen{0, 0, 16, 80, 25, 16};
    switch (mode) {
        case DisplayMode::mode320x200:
            return k320x200;
        case DisplayMode::mode640x480:
            return k640x480;
        case DisplayMode::textMode:
            break;
    }
    return kTextScreen;
}

void Display::setPixels(std::span<const std::uint8_t> pixels) {
    if (pixels.size() != pixels_.size()) throw RuntimeError(kIllegalFunctionCall);
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
    markChanged();
}

Display::Display() : geometry_(geometryOf(mode_)), palette_(defaultPalette(mode_)) {}

int Display::toPixel(float value) {
    // A coordinate far off the screen draws nothing, like any other off-screen one; it is held
    // at the 16-bit range of the old runtime's coordinates, so no huge value reaches the
    // conversion. Only a value that is no number at all cannot be placed.
    if (std::isnan(value)) throw RuntimeError(kOverflow);
    const double held =
        std::clamp(static_cast<double>(value), double{kCoordinateMin}, double{kCoordinateMax});
    return static_cast<int>(roundHalfEven(held));
}

// Drawing in the text mode raises "Illegal function call", as the old runtime's drawing did
// on the text screen. Text output there only moves the cursor.
void Display::requireGraphics() const {
    if (mode_ == DisplayMode::textMode) throw RuntimeError(kIllegalFunctionCall);
}

std::uint8_t Display::colourIndex(long colour) const {
    // Only as many low bits as the mode has colours: 8 in 320x200, 4 in 640x480.
    return static_cast<std::uint8_t>(static_cast<unsigned long>(colour) &
                                     static_cast<unsigned long>(geometry_.paletteSize - 1));
}

void Display::plot(long x, long y, std::uint8_t index) {
    if (onScreen(x, y)) pixels_[y * geometry_.width + x] = index;
}

// Bresenham's line, both ends included; off-screen points are skipped, which clips the line
// without moving any of its pixels. Axis-aligned lines are exact runs either way.
void Display::plotLine(Point from, Point to, std::uint8_t index) {
    const long dx = std::labs(static_cast<long>(to.x) - from.x);
    const long dy = -std::labs(static_cast<long>(to.y) - from.y);
    const long stepX = from.x < to.x ? 1 : -1;
    const long stepY = from.y < to.y ? 1 : -1;
    long x = from.x;
    long y = from.y;
    long error = dx + dy;
    while (true) {
        plot(x, y, index);
        if (x == to.x && y == to.y) break;
        const long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void Display::setDisplayMode(DisplayMode mode) {
    // The flight loop asks for the mode it is already in; that must not clear the level.
    if (mode == mode_) return;
    mode_ = mode;
    geometry_ = geometryOf(mode);
    pixels_.assign(static_cast<std::size_t>(geometry_.width) * geometry_.height, 0);
    palette_ = defaultPalette(mode);
    textColour_ = kDefaultTextColour;
    cursor_ = TextCursor{};
    lastPoint_ = centre();
    markChanged();
}

void Display::clearScreen() {
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    cursor_ = TextCursor{};
    lastPoint_ = centre();
    markChanged();
}

void Display::setTextCursor(long row, long column) {
    if (row < 1 || row > geometry_.rows || column < 1 || column > geometry_.columns) {
        throw RuntimeError(kIllegalFunctionCall);
    }
    cursor_ = {static_cast<int>(row), static_cast<int>(column)};
}

void Display::setTextColour(long colour) {
    if (colour < 0 || colour >= geometry_.paletteSize) throw RuntimeError(kIllegalFunctionCall);
    textColour_ = static_cast<int>(colour);
}

void Display::setPaletteEntry(long index, PaletteColour colour) {
    long entry = index;
    if (mode_ == DisplayMode::mode320x200) {
        entry = static_cast<long>(static_cast<unsigned long>(index) % kPaletteCapacity);
    } else if (index < 0 || index >= geometry_.paletteSize) {
        throw RuntimeError(kIllegalFunctionCall);
    }
    if (colour == kKeepEntry) return;
    if (!validColour(colour)) throw RuntimeError(kIllegalFunctionCall);
    palette_[entry] = colour;
    markChanged();
}

void Display::drawLine(float x1, float y1, float x2, float y2, long colour) {
    requireGraphics();
    const Point from{toPixel(x1), toPixel(y1)};
    const Point to{toPixel(x2), toPixel(y2)};
    plotLine(from, to, colourIndex(colour));
    lastPoint_ = to;
    markChanged();
}

void Display::drawBox(float x1, float y1, float x2, float y2, long colour) {
    requireGraphics();
    const Point a{toPixel(x1), toPixel(y1)};
    const Point b{toPixel(x2), toPixel(y2)};
    const std::uint8_t index = colourIndex(colour);
    plotLine({a.x, a.y}, {b.x, a.y}, index);
    plotLine({b.x, a.y}, {b.x, b.y}, index);
    plotLine({b.x, b.y}, {a.x, b.y}, index);
    plotLine({a.x, b.y}, {a.x, a.y}, index);
    lastPoint_ = b;
    markChanged();
}

void Display::fillBox(float x1, float y1, float x2, float y2, long colour) {
    requireGraphics();
    const Point a{toPixel(x1), toPixel(y1)};
    const Point b{toPixel(x2), toPixel(y2)};
    const std::uint8_t index = colourIndex(colour);
    const int left = std::max(std::min(a.x, b.x), 0);
    const int right = std::min(std::max(a.x, b.x), geometry_.width - 1);
    const int top = std::max(std::min(a.y, b.y), 0);
    const int bottom = std::min(std::max(a.y, b.y), geometry_.height - 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) pixels_[y * geometry_.width + x] = index;
    }
    lastPoint_ = b;
    markChanged();
}

void Display::setPixel(float x, float y, long colour) {
    requireGraphics();
    const Point point{toPixel(x), toPixel(y)};
    plot(point.x, point.y, colourIndex(colour));
    lastPoint_ = point;  // moves even when the point is off screen
    markChanged();
}

int Display::readPixel(float x, float y) const {
    requireGraphics();
    const Point point{toPixel(x), toPixel(y)};
    if (!onScreen(point.x, point.y)) return -1;
    return pixelAt(point.x, point.y);
}

}  // namespace zyzy
