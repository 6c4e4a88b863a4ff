// SPDX-License-Identifier: MIT
// Opening the window on a display that answers, and drawing the old PC's framebuffer into it
// through its palette.
#include "backends/window/SdlWindow.h"

#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "media/PngFile.h"

namespace zyzy {

namespace {

constexpr int kSmallestScale = 2;
// The window's icon, cut from the sprite sheet by the art tool that paints the desktop's icons,
// beside the game's pictures.
constexpr const char* kIconFile = "icon.png";
constexpr int kDisplayAttempts = 5;
constexpr Uint32 kDisplayRetryMilliseconds = 200;

std::uint32_t toArgb(PaletteColour colour) {
    auto [red, green, blue] = toRgb8(colour);
    return 0xFF000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

int largestScaleThatFits() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return kSmallestScale;
    int scale = std::min(usable.w / kAspectWidth, usable.h / kAspectHeight);
    return std::max(scale, kSmallestScale);
}

// When no display answers, SDL quietly draws off screen instead: the game would play on where
// nobody sees it, and no close request could ever reach it. A busy X server now and then drops
// a connection as it opens, so the display is asked a few times before the program gives up.
void openDisplay() {
    // The desktop matches a window to its menu entry by the window's class (the app id on
    // Wayland), which SDL reads from these; a player's own setting stays.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", ZYZY_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", ZYZY_APP_ID, 0);
    for (int attempt = 1;; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
        }
        std::string_view driver = SDL_GetCurrentVideoDriver();
        bool offScreen =
            (driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER");
        if (!offScreen) return;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (attempt == kDisplayAttempts) {
            throw std::runtime_error("cannot open a window: no display answered");
        }
        SDL_Delay(kDisplayRetryMilliseconds);
    }
}

// A window without its icon still plays: a missing or unreadable icon is passed over.
void setIcon(SDL_Window* window) {
    PngImage icon;
    try {
        icon = readPng(kIconFile);
    } catch (const std::exception&) {
        return;
    }
    if (!icon.indexed) return;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    for (int y = 0; y < icon.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface->pixels) +
                                                     y * surface->pitch);
        for (int x = 0; x < icon.width; ++x) {
            const std::uint8_t index = icon.indices[y * icon.width + x];
            const auto [red, green, blue] =
                index < icon.palette.size() ? icon.palette[index] : std::array<std::uint8_t, 3>{};
            row[x] = 0xFF000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
        }
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

SdlWindow::SdlWindow(bool fullscreen, int scale, Scaling scaling) {
    open(fullscreen, scale);
    scaler_.emplace(renderer_, scaling);
    SDL_StartTextInput();
}

// The destructor does not run for a constructor that throws: what was opened is let go here.
void SdlWindow::open(bool fullscreen, int scale) {
    openDisplay();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (scale <= 0) scale = largestScaleThatFits();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // SDL's usual renderer draws with GL, and for a window made without GL it closes the window
    // and opens it again: a flash on the desktop, and a window gone from under whoever found it
    // first. Where GL cannot be had, the window is made without it.
    auto create = [&](Uint32 withFlags) {
        return SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kAspectWidth * scale, kAspectHeight * scale, withFlags);
    };
    window_ = create(flags | SDL_WINDOW_OPENGL);
    if (!window_) window_ = create(flags);
    if (window_) {
        setIcon(window_);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_) return;
    }
    const std::string why =
        std::string(window_ ? "cannot draw: " : "cannot open a window: ") + SDL_GetError();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error(why);
}

SdlWindow::~SdlWindow() {
    scaler_.reset();  // its texture goes before the renderer
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::toggleFullscreen() {
    bool isFullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, isFullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::show(const ScreenFrame& frame, bool changed) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (frame.mode != DisplayMode::textMode && frame.width > 0) {
        if (!texture_ || textureWidth_ != frame.width || textureHeight_ != frame.height) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
            textureWidth_ = frame.width;
            textureHeight_ = frame.height;
        }
        if (changed) {
            std::array<std::uint32_t, kPaletteCapacity> colours{};
            std::transform(frame.palette.begin(), frame.palette.end(), colours.begin(), toArgb);
            void* target = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture_, nullptr, &target, &pitch) == 0) {
                for (int y = 0; y < frame.height; ++y) {
                    auto* row =
                        reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(target) + y * pitch);
                    const std::uint8_t* source = &frame.pixels[y * frame.width];
                    for (int x = 0; x < frame.width; ++x) row[x] = colours[source[x]];
                }
                SDL_UnlockTexture(texture_);
            }
        }
        scaler_->draw(texture_, {frame.width, frame.height});
    }
    SDL_RenderPresent(renderer_);
}

}  // namespace zyzy
