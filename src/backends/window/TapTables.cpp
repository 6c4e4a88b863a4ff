// SPDX-License-Identifier: MIT
// Working out the taps. The sharp ones are the coverage copies laid over each other as the
// graphics card lays them, so that both ways of drawing show the same picture; the linear ones
// sample between line centres as a graphics card's linear filter does.
#include "backends/window/TapTables.h"

#include <algorithm>
#include <cmath>

namespace zyzy {

namespace {
constexpr int kFull = 255;
}  // namespace

std::vector<Tap> coverageTaps(int from, int to) {
    std::vector<Tap> taps(to);
    for (const LineCopy& copy : coverageCopies(from, to)) {
        const int each = copy.count / copy.sources;
        for (int line = copy.first; line < copy.first + copy.count; ++line) {
            const int source = copy.source + (line - copy.first) / each;
            if (copy.alpha == kFull) {
                taps[line] = {source, source, 0};
            } else {
                // The blend lays the line before over the share of this line that it covers.
                taps[line].second = source;
                taps[line].weight = copy.alpha;
            }
        }
    }
    return taps;
}

std::vector<Tap> linearTaps(int from, int to) {
    std::vector<Tap> taps(to);
    for (int line = 0; line < to; ++line) {
        // The target line's centre, in the source's lines, measured from the first one's centre.
        const double at = std::clamp((line + 0.5) * from / to - 0.5, 0.0, from - 1.0);
        const int first = static_cast<int>(at);
        const int second = std::min(first + 1, from - 1);
        const auto weight = static_cast<std::uint8_t>(std::lround((at - first) * kFull));
        taps[line] = {first, second, weight};
    }
    return taps;
}

std::vector<Tap> nearestTaps(int from, int to) {
    std::vector<Tap> taps(to);
    for (int line = 0; line < to; ++line) {
        const int source = static_cast<int>((2LL * line + 1) * from / (2LL * to));
        taps[line] = {source, source, 0};
    }
    return taps;
}

TapTables tapTables(Scaling scaling, PixelSize frame, PixelSize output) {
    TapTables tables;
    tables.picture = pictureRect(scaling, frame, output);
    const SDL_Rect& picture = tables.picture;
    if (picture.w <= 0 || picture.h <= 0) return tables;
    const bool shrinks = picture.w < frame.width || picture.h < frame.height;
    auto axis = [&](int from, int to) {
        if (scaling == Scaling::smooth || (scaling == Scaling::sharp && shrinks)) {
            return linearTaps(from, to);
        }
        if (scaling == Scaling::pixel && shrinks) return nearestTaps(from, to);
        return coverageTaps(from, to);  // whole multiples come out as plain copies
    };
    tables.rows = axis(frame.height, picture.h);
    tables.columns = axis(frame.width, picture.w);
    return tables;
}

}  // namespace zyzy
