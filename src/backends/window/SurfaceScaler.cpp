// SPDX-License-Identifier: MIT
// Drawing the changed rows. Each frame row is scaled along once to the picture's width; a row
// of the picture that shows one frame row alone is a copy of it, and one that blends two frame
// rows blends their unrounded values, so that every pixel is rounded once, as near the exact
// blend as 8 bits allow.
#include "backends/window/SurfaceScaler.h"

#include <algorithm>
#include <cstring>

namespace zyzy {

namespace {

constexpr std::uint32_t kFull = 255;
constexpr int kChannels = 3;

bool isByte(std::uint32_t mask) {
    return mask == 0xFFu || mask == 0xFF00u || mask == 0xFF0000u || mask == 0xFF000000u;
}

// The first and last of the target lines whose taps take each source line.
template <typename Span>
std::vector<Span> reachOf(const std::vector<Tap>& taps, int sources) {
    std::vector<Span> reach(sources, Span{1, 0});
    auto reaches = [&](int source, int line) {
        Span& span = reach[source];
        if (span.empty()) span = {line, line};
        span.first = std::min(span.first, line);
        span.last = std::max(span.last, line);
    };
    for (int line = 0; line < static_cast<int>(taps.size()); ++line) {
        reaches(taps[line].first, line);
        if (taps[line].weight != 0) reaches(taps[line].second, line);
    }
    return reach;
}

}  // namespace

void SurfaceScaler::Span::add(const Span& other) {
    if (other.empty()) return;
    if (empty()) {
        *this = other;
        return;
    }
    first = std::min(first, other.first);
    last = std::max(last, other.last);
}

bool SurfaceScaler::canDrawInto(const SDL_PixelFormat& format) {
    return format.BytesPerPixel == 4 && isByte(format.Rmask) && isByte(format.Gmask) &&
           isByte(format.Bmask);
}

const std::vector<SDL_Rect>& SurfaceScaler::draw(const ScreenFrame& frame, SDL_Surface& surface,
                                                 PixelSize output) {
    output = {std::min(output.width, surface.w), std::min(output.height, surface.h)};
    rects_.clear();
    count_ = {};
    const bool fresh = isNewSurface(frame, surface, output);
    if (fresh) {
        start(frame, surface, output);
        rects_.push_back({0, 0, surface.w, surface.h});
    }
    // The text mode has no picture, nor has a window too small for one.
    if (frame.mode == DisplayMode::textMode || frame.width <= 0 || tables_.rows.empty()) {
        return rects_;
    }
    if (fresh) {
        frameChanges_.assign(frame.height, Span{0, frame.width - 1});
    } else {
        findChanges(frame);
    }
    takeColours(frame);
    const int width = frame.width;
    pictureChanges_.assign(tables_.rows.size(), Span{});
    for (int row = 0; row < frame.height; ++row) {
        const Span& changed = frameChanges_[row];
        if (changed.empty()) continue;
        if (count_.frameRows++ == 0) count_.firstFrameRow = row;
        count_.lastFrameRow = row;
        const std::uint8_t* line = &frame.pixels[static_cast<std::size_t>(row) * width];
        std::bitset<kPaletteCapacity>& used = entriesUsed_[row];
        used.reset();
        for (int x = 0; x < width; ++x) used.set(line[x]);
        Span columns;
        for (int x = changed.first; x <= changed.last; ++x) columns.add(columnReach_[x]);
        if (columns.empty()) continue;
        scaleAlong(frame, row, columns);
        const Span& rows = rowReach_[row];
        for (int target = rows.first; target <= rows.last; ++target) {
            pictureChanges_[target].add(columns);
        }
    }
    for (int target = 0; target < static_cast<int>(pictureChanges_.size()); ++target) {
        if (pictureChanges_[target].empty()) continue;
        drawRow(surface, target, pictureChanges_[target]);
        ++count_.surfaceRows;
    }
    if (!fresh) collectRects();
    drawn_.pixels = frame.pixels;
    drawn_.palette = frame.palette;
    return rects_;
}

bool SurfaceScaler::isNewSurface(const ScreenFrame& frame, const SDL_Surface& surface,
                                 PixelSize output) const {
    return !drawnAny_ || &surface != surface_ || surface.pixels != surfacePixels_ ||
           PixelSize{surface.w, surface.h} != surfaceSize_ || output != output_ ||
           frame.mode != drawn_.mode || frame.width != drawn_.width ||
           frame.height != drawn_.height;
}

void SurfaceScaler::start(const ScreenFrame& frame, SDL_Surface& surface, PixelSize output) {
    drawnAny_ = true;
    surface_ = &surface;
    surfacePixels_ = surface.pixels;
    surfaceSize_ = {surface.w, surface.h};
    output_ = output;
    drawn_.mode = frame.mode;
    drawn_.width = frame.width;
    drawn_.height = frame.height;
    drawn_.pixels.clear();
    const SDL_PixelFormat& format = *surface.format;
    shifts_[0] = format.Rshift;
    shifts_[1] = format.Gshift;
    shifts_[2] = format.Bshift;
    constantBits_ = format.Amask;
    SDL_FillRect(&surface, nullptr, SDL_MapRGB(&format, 0, 0, 0));
    tables_ = {};
    if (frame.mode == DisplayMode::textMode || frame.width <= 0) return;
    tables_ = tapTables(scaling_, {frame.width, frame.height}, output_);
    columnReach_ = reachOf<Span>(tables_.columns, frame.width);
    rowReach_ = reachOf<Span>(tables_.rows, frame.height);
    const std::size_t cells = static_cast<std::size_t>(frame.height) * tables_.columns.size();
    wide_.assign(cells * kChannels, 0);
    packed_.assign(cells, 0);
    entriesUsed_.assign(frame.height, {});
}

void SurfaceScaler::findChanges(const ScreenFrame& frame) {
    std::bitset<kPaletteCapacity> recoloured;
    for (int entry = 0; entry < kPaletteCapacity; ++entry) {
        if (frame.palette[entry] != drawn_.palette[entry]) recoloured.set(entry);
    }
    const int width = frame.width;
    for (int row = 0; row < frame.height; ++row) {
        const std::size_t start = static_cast<std::size_t>(row) * width;
        const std::uint8_t* now = &frame.pixels[start];
        const std::uint8_t* before = &drawn_.pixels[start];
        Span& changed = frameChanges_[row];
        changed = Span{};
        if ((entriesUsed_[row] & recoloured).any()) {
            changed = {0, width - 1};
        } else if (std::memcmp(now, before, width) != 0) {
            int first = 0;
            while (now[first] == before[first]) ++first;
            int last = width - 1;
            while (now[last] == before[last]) --last;
            changed = {first, last};
        }
    }
}

void SurfaceScaler::takeColours(const ScreenFrame& frame) {
    for (int entry = 0; entry < kPaletteCapacity; ++entry) {
        const auto [red, green, blue] = toRgb8(frame.palette[entry]);
        colours_[entry][0] = red;
        colours_[entry][1] = green;
        colours_[entry][2] = blue;
    }
}

void SurfaceScaler::scaleAlong(const ScreenFrame& frame, int row, Span columns) {
    const std::uint8_t* line = &frame.pixels[static_cast<std::size_t>(row) * frame.width];
    const std::size_t start = static_cast<std::size_t>(row) * tables_.columns.size();
    for (int column = columns.first; column <= columns.last; ++column) {
        const Tap& tap = tables_.columns[column];
        const std::uint8_t* first = colours_[line[tap.first]];
        const std::uint8_t* second = colours_[line[tap.second]];
        std::uint16_t* wide = &wide_[(start + column) * kChannels];
        std::uint32_t packed = constantBits_;
        for (int channel = 0; channel < kChannels; ++channel) {
            const std::uint32_t value =
                first[channel] * (kFull - tap.weight) + second[channel] * tap.weight;
            wide[channel] = static_cast<std::uint16_t>(value);
            packed |= ((value + kFull / 2) / kFull) << shifts_[channel];
        }
        packed_[start + column] = packed;
    }
}

void SurfaceScaler::drawRow(SDL_Surface& surface, int row, Span columns) {
    const SDL_Rect& picture = tables_.picture;
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 static_cast<std::size_t>(picture.y + row) *
                                                     surface.pitch) +
                picture.x + columns.first;
    const Tap& tap = tables_.rows[row];
    const std::size_t width = tables_.columns.size();
    const std::size_t count = columns.last - columns.first + 1;
    if (tap.weight == 0) {
        std::memcpy(out, &packed_[tap.first * width + columns.first], count * sizeof(*out));
        return;
    }
    constexpr std::uint32_t kBoth = kFull * kFull;
    const std::uint16_t* first = &wide_[(tap.first * width + columns.first) * kChannels];
    const std::uint16_t* second = &wide_[(tap.second * width + columns.first) * kChannels];
    const std::uint32_t keep = kFull - tap.weight;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t packed = constantBits_;
        for (int channel = 0; channel < kChannels; ++channel) {
            const std::uint32_t value = first[channel] * keep + second[channel] * tap.weight;
            packed |= ((value + kBoth / 2) / kBoth) << shifts_[channel];
        }
        out[i] = packed;
        first += kChannels;
        second += kChannels;
    }
}

void SurfaceScaler::collectRects() {
    // Neighbouring rows go in one rectangle as wide as both: fewer, larger pieces for the
    // display to take.
    const SDL_Rect& picture = tables_.picture;
    SDL_Rect* open = nullptr;
    for (int row = 0; row < static_cast<int>(pictureChanges_.size()); ++row) {
        const Span& columns = pictureChanges_[row];
        if (columns.empty()) {
            open = nullptr;
            continue;
        }
        const SDL_Rect line{picture.x + columns.first, picture.y + row,
                            columns.last - columns.first + 1, 1};
        if (!open) {
            rects_.push_back(line);
            open = &rects_.back();
            continue;
        }
        SDL_Rect both{};
        SDL_UnionRect(open, &line, &both);
        *open = both;
    }
}

}  // namespace zyzy
