// SPDX-License-Identifier: MIT
// Drawing the changed rows. A frame row is scaled along to the picture's width as the picture's
// rows come to it; a row of the picture that shows one frame row alone is a copy of it, and one
// that blends two frame rows blends their unrounded values, so that every pixel is rounded
// once, as near the exact blend as 8 bits allow.
#include "backends/window/SurfaceScaler.h"

#include <algorithm>
#include <cstring>

namespace zyzy {

namespace {

// Tap weights count in parts of 255: at weight 0 a line shows its first source alone, at 255 its
// second alone.
constexpr std::uint32_t kFull = 255;
constexpr int kChannels = 3;

// A channel that fills one whole byte takes an 8-bit value by a plain shift, with no scaling down
// and no overlap with its neighbours.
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
        // At weight 0 the second source adds nothing, so a change in it must not cause this line
        // to be redrawn.
        if (taps[line].weight != 0) reaches(taps[line].second, line);
    }
    return reach;
}

}  // namespace

// Grows to the smallest span that holds both, with any gap between them: 2..3 and 8..9 give 2..9.
void SurfaceScaler::Span::add(const Span& other) {
    // An empty span still has numbers in it: taking the minimum with a default 0..-1 would pull
    // `first` to 0.
    if (other.empty()) return;
    if (empty()) {
        *this = other;
        return;
    }
    first = std::min(first, other.first);
    last = std::max(last, other.last);
}

// `draw` writes whole 32-bit pixels and does not check the format itself, so this has to hold for
// the surface it is given.
bool SurfaceScaler::canDrawInto(const SDL_PixelFormat& format) {
    return format.BytesPerPixel == 4 && isByte(format.Rmask) && isByte(format.Gmask) &&
           isByte(format.Bmask);
}

const std::vector<SDL_Rect>& SurfaceScaler::draw(const ScreenFrame& frame, SDL_Surface& surface,
                                                 PixelSize output) {
    // Cut to the surface before the comparison with the last draw, so that `output_` holds the
    // size really used.
    output = {std::min(output.width, surface.w), std::min(output.height, surface.h)};
    rects_.clear();
    count_ = {};
    const bool fresh = isNewSurface(frame, surface, output);
    if (fresh) {
        start(frame, surface, output);
        // `start` paints the surroundings too, so the whole surface is reported, even when no
        // picture follows.
        rects_.push_back({0, 0, surface.w, surface.h});
    }
    // The text mode has no picture, nor has a window too small for one.
    if (frame.mode == DisplayMode::textMode || frame.width <= 0 || tables_.rows.empty()) {
        return rects_;
    }
    if (fresh) {
        frameChanges_.assign(frame.height, Span{0, frame.width - 1});
    } else {
        // Has to run before the loop below, which overwrites `entriesUsed_`: the search needs the
        // entries of the rows as they were last drawn.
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
        // The whole row is noted, not just its changed part, because a later palette step may
        // touch any pixel of it. Rows skipped above have the same pixels as before, so their old
        // sets still hold.
        std::bitset<kPaletteCapacity>& used = entriesUsed_[row];
        used.reset();
        for (int x = 0; x < width; ++x) used.set(line[x]);
        Span columns;
        for (int x = changed.first; x <= changed.last; ++x) columns.add(columnReach_[x]);
        if (columns.empty()) continue;
        const Span& rows = rowReach_[row];
        // A frame row that a shrunken picture leaves out has an empty reach, and the loop does not
        // run.
        for (int target = rows.first; target <= rows.last; ++target) {
            // A picture row that blends two changed frame rows collects the columns of both.
            pictureChanges_[target].add(columns);
        }
    }
    // The cached rows were scaled from the earlier pixels and palette. Without this, `scaled`
    // would find the same row number and hand back old colours.
    for (ScaledRow& row : scaled_) row.frameRow = -1;  // of the frame drawn before
    // Going from top to bottom lets two cached rows suffice: the lower row of one blend is often
    // the upper row of the next.
    for (int target = 0; target < static_cast<int>(pictureChanges_.size()); ++target) {
        if (pictureChanges_[target].empty()) continue;
        drawRow(frame, surface, target, pictureChanges_[target]);
        ++count_.surfaceRows;
    }
    if (!fresh) collectRects();
    // Kept only once the surface holds the frame, since the next `findChanges` takes these as what
    // is on show.
    drawn_.pixels = frame.pixels;
    drawn_.palette = frame.palette;
    return rects_;
}

// Drawing only the differences relies on the old picture still being in the surface. The address
// alone does not prove that, so the pixel memory and the size are compared as well.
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
    // With no picture the tables stay empty, which makes `fillAroundPicture` blacken everything
    // and `draw` stop early.
    tables_ = {};
    if (frame.mode != DisplayMode::textMode && frame.width > 0) {
        tables_ = tapTables(scaling_, {frame.width, frame.height}, output_);
    }
    fillAroundPicture(surface);
    if (tables_.rows.empty()) return;
    columnReach_ = reachOf<Span>(tables_.columns, frame.width);
    rowReach_ = reachOf<Span>(tables_.rows, frame.height);
    // The buffers are indexed by picture column, so they must be resized with the tables, and what
    // they held belongs to the old width.
    for (ScaledRow& row : scaled_) {
        row = {};
        row.wide.assign(tables_.columns.size() * kChannels, 0);
        row.packed.assign(tables_.columns.size(), 0);
    }
    entriesUsed_.assign(frame.height, {});
}

// Every pixel of the picture is drawn on a fresh surface anyway: black goes only around it, so
// that a large window's memory is written once on its first picture, not twice.
void SurfaceScaler::fillAroundPicture(SDL_Surface& surface) const {
    const Uint32 black = SDL_MapRGB(surface.format, 0, 0, 0);
    const SDL_Rect& picture = tables_.picture;
    if (tables_.rows.empty() || picture.w <= 0 || picture.h <= 0) {
        SDL_FillRect(&surface, nullptr, black);
        return;
    }
    const int below = picture.y + picture.h;
    const int right = picture.x + picture.w;
    // The side strips are only as high as the picture, so no two strips overlap. For an 800x600
    // picture at x 100 in a 1000x600 surface, the upper and lower strips have no height, and the
    // sides cover columns 0..99 and 900..999.
    const SDL_Rect around[] = {
        {0, 0, surface.w, picture.y},
        {0, below, surface.w, surface.h - below},
        {0, picture.y, picture.x, picture.h},
        {right, picture.y, surface.w - right, picture.h},
    };
    for (const SDL_Rect& part : around) {
        if (part.w > 0 && part.h > 0) SDL_FillRect(&surface, &part, black);
    }
}

// A pixel changes on show in two ways: its palette entry number differs, or the number stays and
// the entry has a new colour. Each row gets one span that covers both.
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
        // The two searches inside have no bounds check: they stop because this test has proved
        // that at least one pixel differs.
        if (std::memcmp(now, before, width) != 0) {
            int first = 0;
            while (now[first] == before[first]) ++first;
            int last = width - 1;
            while (now[last] == before[last]) --last;
            changed = {first, last};
        }
        // A palette step changes only the pixels that show the entry: the menu's pulse, a
        // word of a row, not the row's whole width.
        if ((entriesUsed_[row] & recoloured).any()) {
            int first = 0;
            while (first < width && !recoloured.test(now[first])) ++first;
            int last = width - 1;
            while (last > first && !recoloured.test(now[last])) --last;
            // The row may have lost its last pixel of a recoloured entry; `first` then runs to
            // `width` and there is nothing to add.
            if (first < width) changed.add({first, last});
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

// Frame row `row` scaled along over `columns` at least, keeping the frame row `keep` that the
// caller holds as well.
const SurfaceScaler::ScaledRow& SurfaceScaler::scaled(const ScreenFrame& frame, int row,
                                                      Span columns, int keep) {
    ScaledRow* slot = nullptr;
    for (ScaledRow& candidate : scaled_) {
        if (candidate.frameRow == row) slot = &candidate;
    }
    if (slot) {
        Span all = slot->columns;
        all.add(columns);
        // Rescales the union, so the slot's valid columns stay one unbroken span: with 10..20 held
        // and 15..30 asked for, 10..30 is scaled.
        if (all.first < slot->columns.first || all.last > slot->columns.last) {
            scaleAlong(frame, *slot, all);
        }
    } else {
        // The slot used longest ago is replaced. After a blend of rows 3 and 4, a blend of 4 and 5
        // finds row 4 in its slot and puts row 5 over row 3.
        ScaledRow& older = scaled_[0].usedAt <= scaled_[1].usedAt ? scaled_[0] : scaled_[1];
        ScaledRow& newer = &older == &scaled_[0] ? scaled_[1] : scaled_[0];
        // `drawRow` still holds a reference to the `keep` row, so that slot must not be
        // overwritten. A `keep` of -1 means none is held, and must not match an empty slot's -1.
        slot = older.frameRow == keep && keep >= 0 ? &newer : &older;
        // Set before scaling, because `scaleAlong` reads the row number from the slot.
        slot->frameRow = row;
        scaleAlong(frame, *slot, columns);
    }
    slot->usedAt = ++scaleCount_;
    return *slot;
}

void SurfaceScaler::scaleAlong(const ScreenFrame& frame, ScaledRow& scaled, Span columns) {
    const std::uint8_t* line =
        &frame.pixels[static_cast<std::size_t>(scaled.frameRow) * frame.width];
    for (int column = columns.first; column <= columns.last; ++column) {
        const Tap& tap = tables_.columns[column];
        const std::uint8_t* first = colours_[line[tap.first]];
        const std::uint8_t* second = colours_[line[tap.second]];
        std::uint16_t* wide = &scaled.wide[static_cast<std::size_t>(column) * kChannels];
        std::uint32_t packed = constantBits_;
        for (int channel = 0; channel < kChannels; ++channel) {
            // At most 255 * 255 = 65025, which fits the 16 bits of `wide`. Values 200 and 100 at
            // weight 51 give 200 * 204 + 100 * 51 = 45900, which is 180 times 255.
            const std::uint32_t value =
                first[channel] * (kFull - tap.weight) + second[channel] * tap.weight;
            wide[channel] = static_cast<std::uint16_t>(value);
            // Adding half the divisor makes the integer division round to the nearest value
            // instead of down.
            packed |= ((value + kFull / 2) / kFull) << shifts_[channel];
        }
        scaled.packed[column] = packed;
    }
    // Entries outside these columns may be left over from another row and must not be read.
    scaled.columns = columns;
}

void SurfaceScaler::drawRow(const ScreenFrame& frame, SDL_Surface& surface, int row, Span columns) {
    const SDL_Rect& picture = tables_.picture;
    // The pitch counts bytes and may include padding, so the step down is made on a byte pointer
    // and the step along on a 32-bit one.
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 static_cast<std::size_t>(picture.y + row) *
                                                     surface.pitch) +
                picture.x + columns.first;
    const Tap& tap = tables_.rows[row];
    const std::size_t count = columns.last - columns.first + 1;
    const ScaledRow& top = scaled(frame, tap.first, columns, -1);
    if (tap.weight == 0) {
        std::memcpy(out, &top.packed[columns.first], count * sizeof(*out));
        return;
    }
    // Passing `tap.first` keeps `top` in its slot while the second row is scaled.
    const ScaledRow& bottom = scaled(frame, tap.second, columns, tap.first);
    // Both passes multiply by 255, so one division by 65025 undoes them. The largest sum, 65025 *
    // 255, fits 32 bits. A wide 45900 over 0 at weight 51 gives 45900 * 204 / 65025 = 144.
    constexpr std::uint32_t kBoth = kFull * kFull;
    const std::uint16_t* first = &top.wide[static_cast<std::size_t>(columns.first) * kChannels];
    const std::uint16_t* second = &bottom.wide[static_cast<std::size_t>(columns.first) * kChannels];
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
    // Points into `rects_`, which may move when it grows, so it is set anew after each
    // `push_back`.
    SDL_Rect* open = nullptr;
    for (int row = 0; row < static_cast<int>(pictureChanges_.size()); ++row) {
        const Span& columns = pictureChanges_[row];
        if (columns.empty()) {
            // An unchanged row ends the rectangle, so separate changes stay separate.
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
        // Columns 5..9 on one row and 20..24 on the next become one rectangle over 5..24, two rows
        // high. The unchanged pixels inside it still hold the right picture.
        SDL_Rect both{};
        SDL_UnionRect(open, &line, &both);
        *open = both;
    }
}

}  // namespace zyzy
