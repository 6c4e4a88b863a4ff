// SPDX-License-Identifier: MIT
// The window itself: SDL2's window at the old monitor's 4:3 shape, and the frames drawn into it,
// by the processor into the window's own surface or by the graphics card. The main thread's alone.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "backends/window/RendererPicture.h"
#include "backends/window/ScreenFrame.h"
#include "backends/window/SdlScaler.h"
#include "backends/window/SurfaceScaler.h"

namespace zyzy {

// Who scales the picture: the processor into the window's surface, or the graphics card
// through SDL's renderer.
enum class Renderer { cpu, gpu };

std::optional<Renderer> rendererNamed(const std::string& name);

class SdlWindow {
public:
    static constexpr const char* kTitle = "ZY ZY ZY";

    // Opens the display and the window, `scale` times 320x240 (0: the largest that fits), and
    // starts taking typed text. Throws std::runtime_error when no display or no window answers.
    SdlWindow(bool fullscreen, int scale, Scaling scaling, Renderer renderer);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    void toggleFullscreen();
    // Draws `frame`, which `changed` says is not the one drawn last, and shows it.
    void show(const ScreenFrame& frame, bool changed);
    // The desktop lost what the window showed: the next show shows all of it again.
    void exposed() { exposed_ = true; }

private:
    // The display, the window and its way of drawing, or none.
    void open(bool fullscreen, int scale, Scaling scaling, Renderer renderer);
    bool takeSurface(Scaling scaling);
    void showOnSurface(const ScreenFrame& frame);
    PixelSize drawableSize(const SDL_Surface& surface) const;

    SDL_Window* window_ = nullptr;
    std::optional<SurfaceScaler> surfaceScaler_;        // the processor's way, or
    std::unique_ptr<RendererPicture> rendererPicture_;  // the graphics card's
    bool exposed_ = false;
    // The surface as last seen, and the part of it that the window really shows.
    const SDL_Surface* sizedSurface_ = nullptr;
    PixelSize surfaceSize_;
    PixelSize drawable_;
    bool reportUpdates_ = false;  // a line on the standard error for each update, for the tests
};

}  // namespace zyzy
