// SPDX-License-Identifier: MIT
// How the window fills itself with the old PC's picture: the 4:3 shape of the old monitor, and
// the three ways of scaling the frame to a window of any size (sharp, pixel, smooth).
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace zyzy {

// Both display modes filled a 4:3 monitor: 320x200 had tall pixels, 640x480 square ones.
inline constexpr int kAspectWidth = 320;
inline constexpr int kAspectHeight = 240;

enum class Scaling {
    sharp,   // 4:3, every pixel of the frame equally large, its edges shared by coverage
    pixel,   // whole multiples only, as near 4:3 as whole numbers allow, with a border
    smooth,  // 4:3 through one linear stretch
};

std::optional<Scaling> scalingNamed(const std::string& name);

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Where a frame of `frame` pixels goes in a window of `output` pixels.
SDL_Rect pictureRect(Scaling scaling, PixelSize frame, PixelSize output);

// One copy of the stretch along one axis: `sources` lines of the source (rows or columns) from
// `source` on, laid over `count` lines of the target from `first` on, each source line over as
// many. An opaque copy (alpha 255) covers them; a copy with less alpha blends one source line
// over one target line by the share of it that the source line covers.
struct LineCopy {
    int source = 0;
    int first = 0;
    int count = 0;
    Uint8 alpha = 255;
    int sources = 1;
    bool operator==(const LineCopy&) const = default;
};

// The copies that stretch `from` lines to `to` lines (to >= from) so that each source line
// covers exactly to/from target lines: whole lines of its own and, where it ends inside a
// target line, its share of that one. Opaque copies come first, then the blends over them.
std::vector<LineCopy> coverageCopies(int from, int to);

// Draws the frame's texture into the renderer's window. The sharp way stretches the rows into
// a texture of the renderer, then the columns into the window, so that the work stays on the
// graphics card.
class SdlScaler {
public:
    SdlScaler(SDL_Renderer* renderer, Scaling scaling);
    ~SdlScaler();
    SdlScaler(const SdlScaler&) = delete;
    SdlScaler& operator=(const SdlScaler&) = delete;

    void draw(SDL_Texture* frame, PixelSize frameSize);

private:
    bool drawSharp(SDL_Texture* frame, PixelSize frameSize, const SDL_Rect& picture);
    bool prepareRows(PixelSize frameSize, const SDL_Rect& picture);
    void copy(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to, Uint8 alpha);

    SDL_Renderer* renderer_;
    Scaling scaling_;
    bool sharpWorks_ = true;
    // The frame with its rows stretched to the picture's height, and the copies for both axes.
    SDL_Texture* rows_ = nullptr;
    PixelSize frameSize_;
    PixelSize pictureSize_;
    std::vector<LineCopy> rowCopies_;
    std::vector<LineCopy> columnCopies_;
};

}  // namespace zyzy
