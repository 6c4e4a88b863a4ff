// The window: the game runs on its own thread; this main thread shows each published frame at
// the monitor's refresh, turns SDL's key events into PC key presses, and feeds the sound card.
#include "backends/window/SdlBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string_view>

#include "backends/window/SdlKeymap.h"
#include "pc/Keyboard.h"
#include "pc/RuntimeError.h"
#include "sound/SoundPlayer.h"

namespace zyzy {

namespace {

constexpr const char* kWindowTitle = "ZY ZY ZY";
constexpr int kSmallestScale = 2;
constexpr int kDisplayAttempts = 5;
constexpr Uint32 kDisplayRetryMilliseconds = 200;
// A wait sleeps at least 2 ms, so that the player's beats of a wait on a sound pass in bursts
// instead of one wake-up each, and at most 5 ms, so that the sound card is fed; a game more than
// 0.1 s behind the wall clock was stalled.
constexpr WallClock::Pace kPace{.shortestSleep = 0.002, .longestSleep = 0.005, .mostBehind = 0.1};

double localTimeOfDay() {
    using namespace std::chrono;
    auto nowPoint = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(nowPoint);
    std::tm local{};
    localtime_r(&seconds, &local);
    double fraction = duration<double>(nowPoint - system_clock::from_time_t(seconds)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

std::uint32_t toArgb(PaletteColour colour) {
    auto [red, green, blue] = toRgb8(colour);
    return 0xFF000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

bool isFullscreenToggle(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) return false;
    SDL_Keycode key = event.key.keysym.sym;
    return key == SDLK_F11 ||
           ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT));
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

}  // namespace

SdlBackend::SdlBackend(WindowOptions options, WindowRun run)
    : options_(options), run_(std::move(run)) {
    openWindow();
    capture_ = std::make_unique<SdlCapture>(window_, kWindowTitle, audio_);
    scaler_.emplace(renderer_, options_.scaling);
    redrawEvent_ = SDL_RegisterEvents(1);
    SDL_StartTextInput();
    clock_.emplace(time_, kPace);
    // A recording's `clock` line holds hundredths: the game starts on one, so that a replay
    // reads the very same clock.
    if (run_.replay) replay_.emplace(std::move(*run_.replay));
    timeOfDayAtStart_ = replay_ ? replay_->clockStart() : clockOfScript(localTimeOfDay());
    if (!run_.recordPath.empty()) {
        recording_ = std::make_unique<Recording>(run_.recordPath, timeOfDayAtStart_);
    }
    if (!run_.soundLogPath.empty()) soundLog_ = std::make_unique<SoundLog>(run_.soundLogPath);
    // A signal ends the run as a close request does, from whatever the game is waiting for.
    stopSignals_.listen([this] {
        requestQuit();
        wakeEventLoop();
    });
}

// The destructor does not run for a constructor that throws: what was opened is let go here.
void SdlBackend::openWindow() {
    openDisplay();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    int scale = options_.scale > 0 ? options_.scale : largestScaleThatFits();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // SDL's usual renderer draws with GL, and for a window made without GL it closes the window
    // and opens it again: a flash on the desktop, and a window gone from under whoever found it
    // first. Where GL cannot be had, the window is made without it.
    auto create = [&](Uint32 withFlags) {
        return SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kAspectWidth * scale, kAspectHeight * scale, withFlags);
    };
    window_ = create(flags | SDL_WINDOW_OPENGL);
    if (!window_) window_ = create(flags);
    if (window_) {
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

SdlBackend::~SdlBackend() {
    capture_.reset();  // finishes a recording while its window and sound card are still there
    stopSignals_.stopListening();
    scaler_.reset();  // its texture goes before the renderer
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::connect(Display& display, Keyboard& keyboard, SoundPlayer& player) {
    display_ = &display;
    keyboard_ = &keyboard;
    if (soundLog_) soundLog_->attach(player);
    time_.connect(player,
                  [this](const float* samples, std::size_t count) { audio_.push(samples, count); });
    audio_.start(player, options_.volume);
}

void SdlBackend::disconnect() {
    audio_.stop();
    display_ = nullptr;
    keyboard_ = nullptr;
}

void SdlBackend::chargePoll() {
    if (quit_) throw ProgramExit{0};
    publish();  // a screen that draws and then polls shows what it drew
    time_.chargePoll();
}

double SdlBackend::nextArrival() {
    if (!stamped_.empty()) return stampedAt_;
    return replay_ ? replay_->nextArrival() : kForever;
}

double SdlBackend::reachable(double time) {
    for (;;) {
        const std::uint64_t seen = wakeups_;  // before the look at the presses: none is missed
        if (quit_) throw ProgramExit{0};
        const double wall = clock_->now();
        if (pressesArrived_) {
            std::vector<KeyPress> presses;
            {
                std::lock_guard lock(wakeMutex_);
                presses.swap(arrived_);
                pressesArrived_ = false;
            }
            if (replay_) {
                // The player takes over: the replay ends, and the press that ended it with it.
                replay_.reset();
                continue;
            }
            // The presses enter the game at this point of its time, a moment later than the
            // last one it reached, so that a replay delivers them at the same point.
            stamped_ = std::move(presses);
            stampedAt_ = std::min(time, std::max(wall, std::nextafter(time_.now(), kForever)));
            return stampedAt_;
        }
        if (wall >= time) return time;
        const double sleep = clock_->feed(time, wall);
        std::unique_lock lock(wakeMutex_);
        wake_.wait_for(lock, std::chrono::duration<double>(sleep),
                       [&] { return wakeups_ != seen || quit_; });
    }
}

void SdlBackend::deliverNext() {
    if (!stamped_.empty()) {
        for (const KeyPress& press : stamped_) {
            if (recording_) recording_->press(stampedAt_, press);
            keyboard_->arrive(press);
        }
        stamped_.clear();
        stampedAt_ = kForever;
        return;
    }
    replay_->deliverNext(*keyboard_);  // with no shot taker: screenshots are the headless run's
}

void SdlBackend::publish() {
    const Display& display = *display_;
    if (display.changeCount() == publishedChange_ && display.mode() == publishedMode_) return;
    {
        std::lock_guard lock(frameMutex_);
        published_.mode = display.mode();
        published_.width = display.width();
        published_.height = display.height();
        published_.pixels = display.pixels();
        published_.palette = display.palette();
        frameDirty_ = true;
    }
    publishedChange_ = display.changeCount();
    publishedMode_ = display.mode();
    if (!redrawEventPending_.exchange(true)) {
        SDL_Event event{};
        event.type = redrawEvent_;
        SDL_PushEvent(&event);
    }
}

void SdlBackend::waitUntil(double deadline, const std::function<bool()>& done) {
    if (quit_) throw ProgramExit{0};
    publish();
    time_.waitUntil(deadline, done);
    keyboard_->runPendingTraps();  // a trap's handler runs before the game's next step
}

void SdlBackend::wakeGame() {
    {
        std::lock_guard lock(wakeMutex_);
        ++wakeups_;
    }
    wake_.notify_all();
}

void SdlBackend::requestQuit() {
    quit_ = true;
    wakeGame();
}

void SdlBackend::wakeEventLoop() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);  // SDL wakes its waiting event loop for an event from another thread
}

int SdlBackend::run(const std::function<int()>& game) {
    int status = 0;
    std::thread gameThread([&] {
        status = game();
        gameDone_ = true;
        wakeEventLoop();
    });
    SdlKeyTranslator keys;
    auto deliver = [&](const KeyPress& press) {
        {
            std::lock_guard lock(wakeMutex_);
            arrived_.push_back(press);
            pressesArrived_ = true;
        }
        wakeGame();
    };
    while (!gameDone_) {
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) break;
        do {
            if (event.type == SDL_QUIT) {
                if (!gameDone_) requestQuit();
            } else if (isFullscreenToggle(event)) {
                toggleFullscreen();  // the window's own key: the game never sees it
            } else if (capture_->handle(event, shown_)) {
                // F12 and Shift+F12 are the window's too
            } else if (event.type == redrawEvent_) {
                redrawEventPending_ = false;
            } else if (const auto padKey = gamepads_.keyFor(event)) {
                for (const KeyPress& press : keys.feed(*padKey)) deliver(press);
            } else {
                for (const KeyPress& press : keys.feed(event)) deliver(press);
            }
        } while (SDL_PollEvent(&event));
        if (auto press = keys.flush()) deliver(*press);
        capture_->tick();
        present();
    }
    requestQuit();  // if the window's events failed, the game must not wait on
    gameThread.join();
    if (recording_) recording_->end(time_.now());
    if (soundLog_) soundLog_->close();
    return status;
}

void SdlBackend::toggleFullscreen() {
    bool isFullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, isFullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlBackend::present() {
    bool changed = false;
    {
        // Take the frame and let go at once: the game must never wait for the monitor.
        std::lock_guard lock(frameMutex_);
        if (frameDirty_) std::swap(shown_, published_);
        changed = frameDirty_;
        frameDirty_ = false;
    }
    const Frame& frame = shown_;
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
