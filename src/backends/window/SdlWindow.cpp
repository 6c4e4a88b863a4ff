// SPDX-License-Identifier: MIT
// Opening the window on a display that answers, with the way of drawing into it that it can
// take.
#include "backends/window/SdlWindow.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "media/PngFile.h"

#if defined(ZYZY_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#endif

namespace zyzy {

namespace {

constexpr int kSmallestScale = 2;
// The window's icon, cut from the sprite sheet by the art tool that paints the desktop's icons,
// beside the game's pictures.
constexpr const char* kIconFile = "icon.png";
constexpr int kDisplayAttempts = 5;
constexpr Uint32 kDisplayRetryMilliseconds = 200;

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

std::optional<Renderer> rendererNamed(const std::string& name) {
    if (name == "cpu") return Renderer::cpu;
    if (name == "gpu") return Renderer::gpu;
    return std::nullopt;
}

SdlWindow::SdlWindow(bool fullscreen, int scale, Scaling scaling, Renderer renderer)
    : reportUpdates_(SDL_getenv("ZYZY_REPORT_UPDATES") != nullptr) {
    open(fullscreen, scale, scaling, renderer);
    SDL_StartTextInput();
}

// The destructor does not run for a constructor that throws: what was opened is let go here.
void SdlWindow::open(bool fullscreen, int scale, Scaling scaling, Renderer renderer) {
    openDisplay();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The window's surface as the display takes it, in the processor's memory: without this,
    // SDL keeps the surface in a texture of its renderer instead, and the graphics libraries
    // load and run after all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (scale <= 0) scale = largestScaleThatFits();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    auto create = [&](Uint32 withFlags) {
        return SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kAspectWidth * scale, kAspectHeight * scale, withFlags);
    };
    if (renderer == Renderer::cpu) {
        window_ = create(flags);
        if (window_ && takeSurface(scaling)) {
            setIcon(window_);
            return;
        }
        if (window_) {
            std::fprintf(stderr, "zyzy: no window surface to draw into (%s); the renderer draws\n",
                         SDL_GetError());
            // The renderer's window is made with GL from the start, below.
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }
    // SDL's usual renderer draws with GL, and for a window made without GL it closes the window
    // and opens it again: a flash on the desktop, and a window gone from under whoever found it
    // first. Where GL cannot be had, the window is made without it.
    if (!window_) window_ = create(flags | SDL_WINDOW_OPENGL);
    if (!window_) window_ = create(flags);
    if (window_) {
        setIcon(window_);
        SDL_Renderer* made = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!made) made = SDL_CreateRenderer(window_, -1, 0);
        if (made) {
            rendererPicture_ = std::make_unique<RendererPicture>(made, scaling);
            return;
        }
    }
    const std::string why =
        std::string(window_ ? "cannot draw: " : "cannot open a window: ") + SDL_GetError();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error(why);
}

bool SdlWindow::takeSurface(Scaling scaling) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    if (!SurfaceScaler::canDrawInto(*surface->format)) {
        SDL_SetError("its pixels are of the format %s",
                     SDL_GetPixelFormatName(surface->format->format));
        return false;
    }
    surfaceScaler_.emplace(scaling);
    return true;
}

SdlWindow::~SdlWindow() {
    rendererPicture_.reset();  // the renderer goes before its window
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::toggleFullscreen() {
    bool isFullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, isFullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::show(const ScreenFrame& frame, bool changed) {
    if (rendererPicture_) {
        rendererPicture_->show(frame, changed);
    } else {
        showOnSurface(frame);
    }
}

// SDL takes the window's size from what it asked for: on an X server without a window manager,
// a switch to fullscreen that nobody carries out leaves it believing the window has the
// screen's size. The X server knows the window's true size.
PixelSize SdlWindow::drawableSize(const SDL_Surface& surface) const {
#if defined(ZYZY_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowAttributes attributes{};
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11 &&
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
        return {attributes.width, attributes.height};
    }
#endif
    return {surface.w, surface.h};
}

void SdlWindow::showOnSurface(const ScreenFrame& frame) {
    // The surface follows the window's size in pixels: SDL makes it anew after a resize or a
    // switch to fullscreen, and the scaler then draws all of it.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    if (surface != sizedSurface_ || PixelSize{surface->w, surface->h} != surfaceSize_) {
        sizedSurface_ = surface;
        surfaceSize_ = {surface->w, surface->h};
        drawable_ = drawableSize(*surface);
    }
    const std::vector<SDL_Rect>& rects = surfaceScaler_->draw(frame, *surface, drawable_);
    if (exposed_) {
        SDL_UpdateWindowSurface(window_);
        exposed_ = false;
    } else if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
    if (reportUpdates_ && !rects.empty()) {
        const SurfaceScaler::Drawn& drawn = surfaceScaler_->drawn();
        std::fprintf(stderr, "zyzy: window update: %d frame rows from %d to %d, %d window rows\n",
                     drawn.frameRows, drawn.firstFrameRow, drawn.lastFrameRow, drawn.surfaceRows);
    }
}

}  // namespace zyzy
