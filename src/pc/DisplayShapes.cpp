// SPDX-License-Identifier: MIT
// The curved and filled shapes of the old runtime's graphics: the ellipse with its aspect, the
// flood fill and the turtle path's moves, as the game's title logo uses them.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "pc/Display.h"
#include "pc/Rounding.h"
#include "pc/RuntimeError.h"

namespace zyzy {

namespace {

constexpr long kLargestRadius = 32767;
constexpr int kFullScale = 256;  // an aspect scale of 256/256 leaves an axis as it is
constexpr int kHalfScale = 128;
// The PC's 320x200 pixels are taller than wide; the ellipse squeezed its vertical offsets to 5/6.
constexpr int kDefaultScale320 = 213;

// Offsets on the squeezed axis: s(t) = floor((t * a + 128) / 256); t and a are never negative.
int scaled(int offset, int scale) {
    return static_cast<int>((static_cast<long>(offset) * scale + kHalfScale) / kFullScale);
}

struct HorizontalRun {
    int y, left, right;
};

constexpr int kMaxDigits = 5;

}  // namespace

void Display::drawEllipse(float cx, float cy, float radius, long colour,
                          std::optional<float> aspect) {
    requireGraphics();
    if (radius < 0) throw RuntimeError(kIllegalFunctionCall);
    if (!(static_cast<double>(radius) < kLargestRadius + 1)) throw RuntimeError(kOverflow);
    const long r = roundHalfEven(radius);
    if (r > kLargestRadius) throw RuntimeError(kOverflow);
    const Point centrePoint{toPixel(cx), toPixel(cy)};
    const std::uint8_t index = colourIndex(colour);

    int scale = kFullScale;
    bool horizontalScaled = false;
    if (aspect) {
        const float p = *aspect;
        // A negative or undefined aspect has no sensible shape; this port refuses it.
        if (!(p >= 0)) throw RuntimeError(kIllegalFunctionCall);
        if (p > 1) {
            scale = static_cast<int>(roundHalfEven(kFullScale / p));
            horizontalScaled = true;
        } else {
            scale = static_cast<int>(roundHalfEven(kFullScale * p));
        }
    } else if (mode_ == DisplayMode::mode320x200) {
        scale = kDefaultScale320;
    }

    auto plotOctants = [&](int x, int y) {
        const int sx = horizontalScaled ? scaled(x, scale) : x;
        const int sy = horizontalScaled ? y : scaled(y, scale);
        plot(static_cast<long>(centrePoint.x) + sx, static_cast<long>(centrePoint.y) + sy, index);
        plot(static_cast<long>(centrePoint.x) - sx, static_cast<long>(centrePoint.y) + sy, index);
        plot(static_cast<long>(centrePoint.x) + sx, static_cast<long>(centrePoint.y) - sy, index);
        plot(static_cast<long>(centrePoint.x) - sx, static_cast<long>(centrePoint.y) - sy, index);
    };
    // The midpoint circle walk over one octant; the other seven are its mirror images.
    long u = 0;
    long v = r;
    long d = 1 - r;
    while (true) {
        plotOctants(static_cast<int>(u), static_cast<int>(v));
        plotOctants(static_cast<int>(v), static_cast<int>(u));
        if (u >= v) break;
        if (d < 0) {
            d += 2 * u + 3;
        } else {
            d += 2 * (u - v) + 5;
            --v;
        }
        ++u;
    }
    lastPoint_ = centrePoint;
    markChanged();
}

// The flood fill: fills horizontal runs, 4-connected, with an explicit list of runs still to
// examine so that a fill of the whole screen needs no deep recursion.
void Display::floodFill(float x, float y, long fillColour, long borderColour) {
    requireGraphics();
    const Point seed{toPixel(x), toPixel(y)};
    const std::uint8_t fill = colourIndex(fillColour);
    const std::uint8_t border = borderColour == -1 ? fill : colourIndex(borderColour);
    // A seed off the screen or on the border does nothing at all.
    if (!onScreen(seed.x, seed.y) || pixelAt(seed.x, seed.y) == border) return;
    lastPoint_ = seed;

    const int width = geometry_.width;
    // Paints the run through (x0, row) and tells whether any of its pixels changed.
    auto paintRun = [&](int row, int x0, HorizontalRun& run) {
        std::uint8_t* line = &pixels_[static_cast<std::size_t>(row) * width];
        int left = x0;
        while (left > 0 && line[left - 1] != border) --left;
        int right = x0;
        while (right < width - 1 && line[right + 1] != border) ++right;
        bool changed = false;
        for (int i = left; i <= right; ++i) {
            changed = changed || line[i] != fill;
            line[i] = fill;
        }
        run = {row, left, right};
        return changed;
    };

    std::vector<HorizontalRun> pending;
    HorizontalRun run{};
    if (paintRun(seed.y, seed.x, run)) pending.push_back(run);
    while (!pending.empty()) {
        const HorizontalRun current = pending.back();
        pending.pop_back();
        for (const int row : {current.y - 1, current.y + 1}) {
            if (row < 0 || row >= geometry_.height) continue;
            for (int i = current.left; i <= current.right; ++i) {
                if (pixelAt(i, row) == border) continue;
                HorizontalRun found{};
                if (paintRun(row, i, found)) pending.push_back(found);
                i = found.right;  // the rest of that run is done
            }
        }
    }
    markChanged();
}

// The turtle path with the commands the title logo uses: C n (colour), U/D/L/R n (moves of n
// pixels, 1 without a number). Before the first C the path draws in the text colour.
void Display::drawTurtlePath(std::string_view path) {
    requireGraphics();
    markChanged();  // before the first move, so that what a bad path drew is still shown
    std::uint8_t index = colourIndex(textColour_);
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < path.size() && (path[at] == ' ' || path[at] == '\t')) ++at;
    };
    // Reads 1 to 5 digits; none gives no value, more than 5 is a bad number.
    auto readNumber = [&]() -> std::optional<long> {
        skipBlanks();
        long value = 0;
        int digits = 0;
        while (at < path.size() && std::isdigit(static_cast<unsigned char>(path[at]))) {
            if (++digits > kMaxDigits) throw RuntimeError(kIllegalFunctionCall);
            value = value * 10 + (path[at++] - '0');
        }
        if (digits == 0) return std::nullopt;
        return value;
    };

    while (true) {
        skipBlanks();
        if (at >= path.size()) break;
        const char command =
            static_cast<char>(std::toupper(static_cast<unsigned char>(path[at++])));
        const std::optional<long> number = readNumber();
        if (command == 'C') {
            if (!number) throw RuntimeError(kIllegalFunctionCall);
            index = colourIndex(*number);
            continue;
        }
        const long distance = number.value_or(1);
        long toX = lastPoint_.x;
        long toY = lastPoint_.y;
        switch (command) {
            case 'U':
                toY -= distance;
                break;
            case 'D':
                toY += distance;
                break;
            case 'L':
                toX -= distance;
                break;
            case 'R':
                toX += distance;
                break;
            default:
                throw RuntimeError(kIllegalFunctionCall);
        }
        // The turtle lives in the 16-bit coordinates of the old runtime; past them it stays at
        // their edge, off the screen.
        const Point to{static_cast<int>(std::clamp(toX, kCoordinateMin, kCoordinateMax)),
                       static_cast<int>(std::clamp(toY, kCoordinateMin, kCoordinateMax))};
        plotLine(lastPoint_, to, index);
        lastPoint_ = to;
    }
}

}  // namespace zyzy
