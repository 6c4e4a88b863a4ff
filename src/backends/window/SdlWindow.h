// SPDX-License-Identifier: MIT
// The window itself: SDL2's window at the old monitor's 4:3 shape, and the frames drawn into it.
// The main thread's alone.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "backends/window/SdlScaler.h"
#include "pc/Display.h"

namespace zyzy {

// One screen as the window shows it.
struct ScreenFrame {
    DisplayMode mode = DisplayMode::textMode;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    Palette palette{};
};

class SdlWindow {
public:
    static constexpr const char* kTitle = "ZY ZY ZY";

    // Opens the display and the window, `scale` times 320x240 (0: the largest that fits), and
    // starts taking typed text. Throws std::runtime_error when no display or no window answers.
    SdlWindow(bool fullscreen, int scale, Scaling scaling);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    void toggleFullscreen();
    // Draws `frame`, which `changed` says is not the one drawn last, and shows it at the
    // monitor's next refresh.
    void show(const ScreenFrame& frame, bool changed);

private:
    void open(bool fullscreen, int scale);  // the display, the window and its renderer, or none

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    std::optional<SdlScaler> scaler_;
};

}  // namespace zyzy
