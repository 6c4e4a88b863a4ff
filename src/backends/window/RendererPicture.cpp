// SPDX-License-Identifier: MIT
// The frame through the old PC's palette into a texture, and the texture scaled into the window.
#include "backends/window/RendererPicture.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zyzy {

namespace {

// Packs the colour for SDL_PIXELFORMAT_ARGB8888 with full opacity in the top byte: red 255, green
// 128, blue 0 becomes 0xFFFF8000.
std::uint32_t toArgb(PaletteColour colour) {
    auto [red, green, blue] = toRgb8(colour);
    return 0xFF000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

}  // namespace

RendererPicture::RendererPicture(SDL_Renderer* renderer, Scaling scaling) : renderer_(renderer) {
    scaler_.emplace(renderer_, scaling);
}

RendererPicture::~RendererPicture() {
    scaler_.reset();  // its texture goes before the renderer
    // Textures belong to their renderer, so this one too must go before SDL_DestroyRenderer, which
    // would free it along with itself.
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
}

void RendererPicture::show(const ScreenFrame& frame, bool changed) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // A text-mode or empty frame skips the drawing, and the cleared black window is presented as
    // it is.
    if (frame.mode != DisplayMode::textMode && frame.width > 0) {
        if (!texture_ || textureWidth_ != frame.width || textureHeight_ != frame.height) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
            textureWidth_ = frame.width;
            textureHeight_ = frame.height;
            // A new texture holds nothing of the frame yet, so it must be filled even when the
            // caller reports an unchanged frame.
            changed = true;
        }
        if (changed) {
            std::array<std::uint32_t, kPaletteCapacity> colours{};
            std::transform(frame.palette.begin(), frame.palette.end(), colours.begin(), toArgb);
            void* target = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture_, nullptr, &target, &pitch) == 0) {
                for (int y = 0; y < frame.height; ++y) {
                    // The pitch counts bytes and may be larger than the pixels need (320 pixels
                    // take 1280), so rows are stepped in bytes before the cast.
                    auto* row =
                        reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(target) + y * pitch);
                    const std::uint8_t* source = &frame.pixels[y * frame.width];
                    for (int x = 0; x < frame.width; ++x) row[x] = colours[source[x]];
                }
                SDL_UnlockTexture(texture_);
            }
        }
        // An unchanged frame is drawn again too, from the texture kept, because the clear above
        // wiped the picture.
        scaler_->draw(texture_, {frame.width, frame.height});
    }
    SDL_RenderPresent(renderer_);
}

}  // namespace zyzy
