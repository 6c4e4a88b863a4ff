// SPDX-License-Identifier: MIT
// The graphics card's way of showing the frame: SDL's renderer takes the frame as a texture and
// scales it with SdlScaler, in step with the monitor's refresh.
#pragma once

#include <SDL.h>

#include <optional>

#include "backends/window/ScreenFrame.h"
#include "backends/window/SdlScaler.h"

namespace zyzy {

class RendererPicture {
public:
    // Takes `renderer`, made for the window, and destroys it at the end.
    RendererPicture(SDL_Renderer* renderer, Scaling scaling);
    ~RendererPicture();
    RendererPicture(const RendererPicture&) = delete;
    RendererPicture& operator=(const RendererPicture&) = delete;

    // Draws `frame`, which `changed` says is not the one drawn last, and shows it at the
    // monitor's next refresh.
    void show(const ScreenFrame& frame, bool changed);

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    std::optional<SdlScaler> scaler_;
};

}  // namespace zyzy
