// SPDX-License-Identifier: MIT
// The three ways of showing the old PC's frame in a window of any size. A 320x200 frame on a
// 4:3 picture has rows 1.2 times as tall as its columns are wide, so at most window sizes a row
// is no whole number of window rows: the sharp way gives each row exactly its share of the
// window, whole rows of its own and a blend of two where a row ends inside a window row.
#include "backends/window/SdlScaler.h"

#include <algorithm>
#include <cstdio>

namespace zyzy {

namespace {

constexpr Uint8 kOpaque = 255;

SDL_Rect centred(int width, int height, PixelSize output) {
    return {(output.width - width) / 2, (output.height - height) / 2, width, height};
}

SDL_Rect fourByThree(PixelSize output) {
    int width = std::min(output.width, output.height * kAspectWidth / kAspectHeight);
    int height = width * kAspectHeight / kAspectWidth;
    return centred(width, height, output);
}

// The largest whole multiples that fit, the columns' factor chosen for the rows' one so that a
// pixel keeps the shape it had on the 4:3 monitor as nearly as whole numbers allow.
std::optional<SDL_Rect> wholeMultiples(PixelSize frame, PixelSize output) {
    // A pixel's width over its height on the monitor, as a fraction: 5/6 for 320x200.
    long widthShare = static_cast<long>(kAspectWidth) * frame.height;
    long heightShare = static_cast<long>(kAspectHeight) * frame.width;
    for (int rowFactor = output.height / frame.height; rowFactor >= 1; --rowFactor) {
        long rounded = (2 * rowFactor * widthShare + heightShare) / (2 * heightShare);
        int columnFactor = std::max(1, static_cast<int>(rounded));
        if (columnFactor * frame.width <= output.width) {
            return centred(columnFactor * frame.width, rowFactor * frame.height, output);
        }
    }
    return std::nullopt;  // the window is smaller than the frame itself
}

bool isWholeMultiple(PixelSize frame, const SDL_Rect& picture) {
    return picture.w % frame.width == 0 && picture.h % frame.height == 0;
}

}  // namespace

std::optional<Scaling> scalingNamed(const std::string& name) {
    if (name == "sharp") return Scaling::sharp;
    if (name == "pixel") return Scaling::pixel;
    if (name == "smooth") return Scaling::smooth;
    return std::nullopt;
}

SDL_Rect pictureRect(Scaling scaling, PixelSize frame, PixelSize output) {
    if (scaling == Scaling::pixel) {
        if (auto whole = wholeMultiples(frame, output)) return *whole;
    }
    return fourByThree(output);
}

std::vector<LineCopy> coverageCopies(int from, int to) {
    std::vector<LineCopy> copies;
    // Source line i covers the target from i * to / from to (i + 1) * to / from.
    auto edge = [&](int line) {
        return static_cast<int>(static_cast<long long>(line) * to / from);
    };
    for (int line = 0; line < from; ++line) {
        int count = edge(line + 1) - edge(line);
        // Lines of one size in a row go in one copy: the nearest pixel spreads them evenly.
        LineCopy* last = copies.empty() ? nullptr : &copies.back();
        if (last && last->count == count * last->sources) {
            last->count += count;
            ++last->sources;
        } else {
            copies.push_back({line, edge(line), count, kOpaque});
        }
    }
    for (int line = 1; line < from; ++line) {
        // The part of target line edge(line) above the edge, in from-ths, is the line before's.
        long long share = static_cast<long long>(line) * to % from;
        if (share == 0) continue;
        auto alpha = static_cast<Uint8>((share * kOpaque + from / 2) / from);
        copies.push_back({line - 1, edge(line), 1, alpha});
    }
    return copies;
}

SdlScaler::SdlScaler(SDL_Renderer* renderer, Scaling scaling)
    : renderer_(renderer), scaling_(scaling) {}

SdlScaler::~SdlScaler() {
    if (rows_) SDL_DestroyTexture(rows_);
}

void SdlScaler::draw(SDL_Texture* frame, PixelSize frameSize) {
    PixelSize output;
    SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
    if (frameSize.width <= 0 || frameSize.height <= 0 || output.width <= 0 || output.height <= 0)
        return;
    SDL_Rect picture = pictureRect(scaling_, frameSize, output);
    bool shrinks = picture.w < frameSize.width || picture.h < frameSize.height;
    if (scaling_ == Scaling::sharp && sharpWorks_ && !shrinks &&
        !isWholeMultiple(frameSize, picture) && drawSharp(frame, frameSize, picture)) {
        return;
    }
    // Whole multiples need nothing but the nearest pixel; a shrunken window blends, as smooth.
    bool linear = scaling_ == Scaling::smooth || (scaling_ == Scaling::sharp && shrinks);
    SDL_SetTextureScaleMode(frame, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    copy(frame, {0, 0, frameSize.width, frameSize.height}, picture, kOpaque);
}

bool SdlScaler::drawSharp(SDL_Texture* frame, PixelSize frameSize, const SDL_Rect& picture) {
    if (!prepareRows(frameSize, picture) || SDL_SetRenderTarget(renderer_, rows_) != 0) {
        std::fprintf(stderr, "zyzy: no sharp scaling on this renderer (%s); pixels are copied\n",
                     SDL_GetError());
        sharpWorks_ = false;
        return false;
    }
    SDL_SetTextureScaleMode(frame, SDL_ScaleModeNearest);
    for (const LineCopy& row : rowCopies_) {
        copy(frame, {0, row.source, frameSize.width, row.sources},
             {0, row.first, frameSize.width, row.count}, row.alpha);
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    for (const LineCopy& column : columnCopies_) {
        copy(rows_, {column.source, 0, column.sources, picture.h},
             {picture.x + column.first, picture.y, column.count, picture.h}, column.alpha);
    }
    return true;
}

bool SdlScaler::prepareRows(PixelSize frameSize, const SDL_Rect& picture) {
    PixelSize pictureSize{picture.w, picture.h};
    if (rows_ && frameSize == frameSize_ && pictureSize == pictureSize_) return true;
    if (rows_) SDL_DestroyTexture(rows_);
    rows_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              frameSize.width, picture.h);
    if (!rows_) return false;
    SDL_SetTextureScaleMode(rows_, SDL_ScaleModeNearest);
    frameSize_ = frameSize;
    pictureSize_ = pictureSize;
    rowCopies_ = coverageCopies(frameSize.height, picture.h);
    columnCopies_ = coverageCopies(frameSize.width, picture.w);
    return true;
}

void SdlScaler::copy(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to, Uint8 alpha) {
    SDL_SetTextureBlendMode(texture, alpha == kOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, alpha);
    SDL_RenderCopy(renderer_, texture, &from, &to);
}

}  // namespace zyzy
