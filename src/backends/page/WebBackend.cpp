// SPDX-License-Identifier: MIT
// The page: the game runs on the browser's only thread and sleeps through Asyncify, so every wait
// hands the browser its turn; before it, the game's frame, its saved files and its sound go out.
#include "backends/page/WebBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>

#include "backends/page/WebKeymap.h"
#include "pc/Keyboard.h"
#include "sound/SoundPlayer.h"

namespace zyzy {

namespace {

// The speaker's loudness on the page, that of the window's default volume.
constexpr float kSpeakerVolume = 0.5f;
// Where the game's recording is written in the page's memory, apart from the saved files.
constexpr const char* kRecordingPath = "/tmp/zyzy-recording.script";
constexpr const char* kSoundLogPath = "/tmp/zyzy-sounds.csv";

// The browser's side is script, which the C++ formatter would mangle.
// clang-format off

// The lock keys and AltGr are not part of the key events the game's side receives; a listener
// that runs first notes them for every key.
EM_JS(void, watchKeyLocks, (), {
    Module.zyzyKeyLocks = 0;
    window.addEventListener("keydown", (event) => {
        Module.zyzyKeyLocks = (event.getModifierState("NumLock") ? 1 : 0) |
                              (event.getModifierState("CapsLock") ? 2 : 0) |
                              (event.getModifierState("AltGraph") ? 4 : 0);
    }, true);
});

EM_JS(int, keyLocks, (), { return Module.zyzyKeyLocks; });

// Shows the frame's `runCount` runs of changed rows (first row, row count) of `width` x
// `height` palette indices, and the palette (256 RGBA entries) when it changed; no pixels: the
// black of the text screen. The page's presenter (present.js) scales them to the canvas.
EM_JS(void, showFrame, (const std::uint8_t* pixels, int width, int height, const int* runs,
                        int runCount, const std::uint8_t* palette), {
    if (!Module.zyzyPresenter) Module.zyzyPresenter = presenterFor(Module.canvas);
    if (width === 0) {
        Module.zyzyPresenter.blank();
    } else {
        const rows = [];
        for (let run = 0; run < runCount; ++run) {
            const at = (runs >> 2) + 2 * run;
            rows.push({first: HEAP32[at], count: HEAP32[at + 1]});
        }
        Module.zyzyPresenter.show(HEAPU8.subarray(pixels, pixels + width * height), width, height,
                                  rows, palette ? HEAPU8.subarray(palette, palette + 1024) : null);
    }
    Module.zyzyFrames = (Module.zyzyFrames || 0) + 1;
    if (Module.zyzyFrames === 1) Module.zyzyFirstFrameAt = performance.now();
});

// The page's tests ask for the sound log (Module.zyzySoundLog), to compare the page's notes
// with those of the recording's replay.
EM_JS(int, soundLogAsked, (), { return Module.zyzySoundLog ? 1 : 0; });

// Hands the page the recording's text, or null when there is none.
EM_JS(void, tellPageTheEnd, (int status, const char* recordPath), {
    let recording = null;
    try {
        if (recordPath) recording = FS.readFile(UTF8ToString(recordPath), { encoding: "utf8" });
    } catch (error) {
        console.warn("zyzy: no recording:", error);
    }
    if (Module.onGameEnd) Module.onGameEnd(status, recording);
});

// clang-format on

}  // namespace

WebBackend::WebBackend(WebStorage& storage)
    : storage_(storage), time_(kRecordingPath, [this] { beforeSleep(); }) {
    watchKeyLocks();
    tellControlsTheKeys();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false,
                                    &WebBackend::keyDown);
}

WebBackend::~WebBackend() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
}

void WebBackend::connect(Display& display, Keyboard& keyboard, SoundPlayer& player) {
    display_ = &display;
    keyboard_ = &keyboard;
    player_ = &player;
    player.setVolume(kSpeakerVolume);
    if (soundLogAsked()) {
        soundLog_ = std::make_unique<SoundLog>(kSoundLogPath);
        soundLog_->attach(player);
    }
    time_.connect(keyboard, player, [this](const float* samples, std::size_t count) {
        speaker_.take(samples, count);
    });
}

void WebBackend::disconnect() {
    speaker_.stop();
    time_.disconnect();
    display_ = nullptr;
    keyboard_ = nullptr;
    player_ = nullptr;
}

int WebBackend::keyDown(int, const EmscriptenKeyboardEvent* event, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    if (!backend->keyboard_ || event->metaKey) return EM_FALSE;  // the system's own shortcuts
    const int locks = keyLocks();
    WebKeyEvent key;
    key.code = event->code;
    key.key = event->key;
    key.state.shift = event->shiftKey;
    key.state.ctrl = event->ctrlKey;
    key.state.alt = event->altKey;
    key.state.numLock = (locks & 1) != 0;
    key.state.capsLock = (locks & 2) != 0;
    key.altGraph = (locks & 4) != 0;
    const auto press = webKeyPress(key);
    if (!press) return EM_FALSE;
    backend->time_.pressArrived(*press);
    return EM_TRUE;  // the key is the game's: no scrolling, no browser shortcut
}

void WebBackend::waitUntil(double deadline, const std::function<bool()>& done) {
    time_.waitUntil(deadline, done);
    keyboard_->runPendingTraps();  // a trap's handler runs before the game's next step
}

void WebBackend::beforeSleep() {
    if (display_) publish();
    storage_.saveChanges();
    if (player_) speaker_.send(player_->idle());
}

void WebBackend::publish() {
    const Display& display = *display_;
    if (display.changeCount() == publishedChange_ && display.mode() == publishedMode_) return;
    publishedChange_ = display.changeCount();
    publishedMode_ = display.mode();
    if (display.mode() == DisplayMode::textMode) {
        shown_.forget();
        showFrame(nullptr, 0, 0, nullptr, 0, nullptr);
        return;
    }
    const ShownFrame::Changes& changes = shown_.take(display);
    if (changes.rows.empty() && !changes.palette) return;
    static_assert(sizeof(RowRun) == 2 * sizeof(int));  // the page reads them as pairs of ints
    showFrame(display.pixels().data(), display.width(), display.height(),
              reinterpret_cast<const int*>(changes.rows.data()),
              static_cast<int>(changes.rows.size()),
              changes.palette ? shown_.paletteRgba().data() : nullptr);
}

void WebBackend::finish(int status) {
    if (display_) publish();
    storage_.saveChanges();
    // A file that could not be written in full is said in the console, and not offered.
    const auto written = [](const std::function<void()>& close) {
        try {
            close();
            return true;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "zyzy: %s\n", error.what());
            return false;
        }
    };
    const bool recorded = written([this] { time_.finish(); });
    if (soundLog_) written([this] { soundLog_->close(); });
    tellPageTheEnd(status, recorded ? kRecordingPath : nullptr);
}

}  // namespace zyzy
