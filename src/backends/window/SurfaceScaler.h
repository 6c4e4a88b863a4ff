// SPDX-License-Identifier: MIT
// The processor's way of showing the frame: scaled through the tap tables into the window's own
// surface, and only where the frame differs from the one drawn before. A moving sprite changes
// a few dozen of the frame's rows, a palette step only the rows that use the entry; the rest of
// the surface still holds the picture.
#pragma once

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <vector>

#include "backends/window/ScreenFrame.h"
#include "backends/window/TapTables.h"

namespace zyzy {

class SurfaceScaler {
public:
    explicit SurfaceScaler(Scaling scaling) : scaling_(scaling) {}

    // Whether a surface of `format` can be drawn into: 32 bits a pixel, 8 bits a channel.
    static bool canDrawInto(const SDL_PixelFormat& format);

    // Draws `frame` into the top left `output` pixels of `surface` where it differs from the
    // frame drawn last: all of it, and the black around it, for a surface, an output size, a
    // frame size or a display mode not drawn into before. Returns the rectangles of the surface
    // that changed.
    const std::vector<SDL_Rect>& draw(const ScreenFrame& frame, SDL_Surface& surface,
                                      PixelSize output);
    // What the last draw drew: how many of the frame's rows, the first and the last of them,
    // and how many of the surface's rows.
    struct Drawn {
        int frameRows = 0;
        int firstFrameRow = 0;
        int lastFrameRow = -1;
        int surfaceRows = 0;
    };
    const Drawn& drawn() const { return count_; }

private:
    // Columns (or rows) of one line that changed: first..last, none while last < first.
    struct Span {
        int first = 0;
        int last = -1;
        bool empty() const { return last < first; }
        void add(const Span& other);
    };

    // One frame row scaled along to the picture's width, over `columns`: red, green and blue
    // times 255 before any rounding, so that a blend of two rows rounds once; and those
    // rounded, packed for the surface, for the picture's rows that show one frame row alone.
    struct ScaledRow {
        int frameRow = -1;  // none
        Span columns;
        std::uint64_t usedAt = 0;
        std::vector<std::uint16_t> wide;
        std::vector<std::uint32_t> packed;
    };

    bool isNewSurface(const ScreenFrame& frame, const SDL_Surface& surface, PixelSize output) const;
    void start(const ScreenFrame& frame, SDL_Surface& surface, PixelSize output);
    void fillAroundPicture(SDL_Surface& surface) const;
    void findChanges(const ScreenFrame& frame);
    void takeColours(const ScreenFrame& frame);
    const ScaledRow& scaled(const ScreenFrame& frame, int row, Span columns, int keep);
    void scaleAlong(const ScreenFrame& frame, ScaledRow& scaled, Span columns);
    void drawRow(const ScreenFrame& frame, SDL_Surface& surface, int row, Span columns);
    void collectRects();

    Scaling scaling_;
    // What the surface holds now.
    const SDL_Surface* surface_ = nullptr;
    void* surfacePixels_ = nullptr;
    PixelSize surfaceSize_;
    PixelSize output_;
    ScreenFrame drawn_;
    bool drawnAny_ = false;
    // The surface's pixel format: where the red, green and blue bytes go, and the bits every
    // pixel has (an opaque alpha).
    int shifts_[3] = {};
    std::uint32_t constantBits_ = 0;

    TapTables tables_;
    // The first and the last of the picture's columns (rows) that each column (row) of the
    // frame reaches; none for a line that a shrunken picture leaves out.
    std::vector<Span> columnReach_;
    std::vector<Span> rowReach_;
    // A picture row shows one frame row or blends two, and the picture's rows go down in
    // order: the two frame rows scaled last are all a draw needs, whatever the window's size.
    ScaledRow scaled_[2];
    std::uint64_t scaleCount_ = 0;
    std::vector<std::bitset<kPaletteCapacity>> entriesUsed_;  // by each frame row
    std::uint8_t colours_[kPaletteCapacity][3] = {};
    std::vector<Span> frameChanges_;    // by frame row, in frame columns
    std::vector<Span> pictureChanges_;  // by picture row, in picture columns
    std::vector<SDL_Rect> rects_;
    Drawn count_;
};

}  // namespace zyzy
