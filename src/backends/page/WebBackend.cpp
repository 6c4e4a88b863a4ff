// SPDX-License-Identifier: MIT
// The page: the game runs on the browser's only thread and sleeps through Asyncify, so every wait
// hands the browser its turn: it paints the canvas, delivers key events and asks for sound.
#include "backends/page/WebBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "backends/page/WebKeymap.h"
#include "pc/Keyboard.h"
#include "sound/SoundPlayer.h"

namespace zyzy {

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
// The browser's timers fire no sooner than about 4 ms once they follow one another; a shorter
// wait hands over the turn through a message instead, which comes back at once.
constexpr double kShortestTimerSeconds = 0.004;
// A game that polls without waiting still lets the browser paint and deliver keys this often.
constexpr double kLongestTurnSeconds = 0.05;
// While a wait hangs on a condition the speaker moves on, look at it this often.
constexpr double kConditionPollSeconds = 0.001;
// The page's sound output asks for this many samples at a time (about 11 ms at 48 kHz): a
// foreground sound ends on such a boundary.
constexpr int kSpeakerFrames = 512;
constexpr float kSpeakerVolume = 0.5f;
// Longer than this without a request for samples, and the speaker is taken as silent.
constexpr double kSpeakerStallSeconds = 0.2;
// Without a sound output (none, or none allowed yet) the player only moves on by the clock, and
// any rate keeps its beats; this is the usual card's.
constexpr int kFallbackSampleRate = 48000;

// The browser's side is script, which the C++ formatter would mangle.
// clang-format off

EM_JS(double, localTimeOfDay, (), {
    const now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
           now.getMilliseconds() / 1000;
});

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

// Sleeps for `milliseconds` (negative: until woken) or until wakeGame(), whichever comes first.
EM_ASYNC_JS(void, sleepOrWake, (double milliseconds), {
    await new Promise((resolve) => {
        let timer = null;
        // A wake may come late (the turn's message after a key woke the game): it must not
        // take away the wake of the game's next sleep.
        const wake = () => {
            if (timer !== null) clearTimeout(timer);
            if (Module.zyzyWakeGame === wake) Module.zyzyWakeGame = null;
            resolve();
        };
        Module.zyzyWakeGame = wake;
        if (milliseconds >= 4) {
            timer = setTimeout(wake, milliseconds);
        } else if (milliseconds >= 0) {
            const channel = Module.zyzyTurnChannel || (Module.zyzyTurnChannel = new MessageChannel());
            channel.port1.onmessage = wake;
            channel.port2.postMessage(0);
        }
    });
});

// Called from a key event: the game wakes once the event is over.
EM_JS(void, wakeGame, (), {
    if (Module.zyzyWakeGame) Promise.resolve().then(Module.zyzyWakeGame);
});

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

// The page made its sound output (Module.zyzyAudio, an AudioContext) when the browser allowed it.
EM_JS(int, speakerSampleRate, (), {
    return Module.zyzyAudio ? Module.zyzyAudio.sampleRate : 0;
});

EM_JS(void, startSpeaker, (int render, void* self, float* samples, int frames), {
    const audio = Module.zyzyAudio;
    if (!audio) return;
    const node = audio.createScriptProcessor(frames, 0, 1);
    const fill = wasmTable.get(render);
    node.onaudioprocess = (event) => {
        fill(self, frames);
        const from = samples >> 2;
        event.outputBuffer.getChannelData(0).set(HEAPF32.subarray(from, from + frames));
    };
    node.connect(audio.destination);
    Module.zyzySpeaker = node;
});

EM_JS(void, stopSpeaker, (), {
    if (!Module.zyzySpeaker) return;
    Module.zyzySpeaker.onaudioprocess = null;
    Module.zyzySpeaker.disconnect();
    Module.zyzySpeaker = null;
});

EM_JS(int, speakerPlaying, (), {
    return Module.zyzyAudio && Module.zyzyAudio.state === "running" ? 1 : 0;
});

EM_JS(void, tellPageTheEnd, (int status), {
    if (Module.onGameEnd) Module.onGameEnd(status);
});

// clang-format on

}  // namespace

WebBackend::WebBackend(WebStorage& storage) : storage_(storage) {
    const int rate = speakerSampleRate();
    sampleRate_ = rate > 0 ? rate : kFallbackSampleRate;
    start_ = emscripten_get_now();
    timeOfDayAtStart_ = localTimeOfDay();
    watchKeyLocks();
    tellControlsTheKeys();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false,
                                    &WebBackend::keyDown);
}

WebBackend::~WebBackend() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
    stopSpeaker();
}

void WebBackend::connect(Display& display, Keyboard& keyboard, SoundPlayer& player) {
    display_ = &display;
    keyboard_ = &keyboard;
    player_ = &player;
    player.setVolume(kSpeakerVolume);
    speakerBuffer_.assign(kSpeakerFrames, 0.0f);
    speakerTime_ = now();
    startSpeaker(static_cast<int>(reinterpret_cast<std::uintptr_t>(&WebBackend::renderSpeaker)),
                 this, speakerBuffer_.data(), kSpeakerFrames);
}

void WebBackend::disconnect() {
    stopSpeaker();
    display_ = nullptr;
    keyboard_ = nullptr;
    player_ = nullptr;
}

double WebBackend::now() {
    return (emscripten_get_now() - start_) / kMillisecondsPerSecond;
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
    backend->keyboard_->arrive(*press);
    wakeGame();
    return EM_TRUE;  // the key is the game's: no scrolling, no browser shortcut
}

void WebBackend::renderSpeaker(void* self, int frames) {
    auto* backend = static_cast<WebBackend*>(self);
    if (!backend->player_) {
        std::fill_n(backend->speakerBuffer_.begin(), frames, 0.0f);
        return;
    }
    backend->player_->render(backend->speakerBuffer_.data(), static_cast<std::size_t>(frames));
    backend->speakerTime_ = backend->now();
}

void WebBackend::stepSilentSpeaker() {
    const double current = now();
    if (speakerPlaying() && current - speakerTime_ < kSpeakerStallSeconds) return;
    const auto frames = static_cast<std::size_t>((current - speakerTime_) * sampleRate_);
    if (frames == 0) return;
    player_->render(nullptr, frames);
    speakerTime_ += static_cast<double>(frames) / sampleRate_;
}

void WebBackend::chargePoll() {
    if (now() - lastTurn_ > kLongestTurnSeconds) giveTurn(0.0);
}

void WebBackend::waitUntil(double deadline, const std::function<bool()>& done) {
    for (;;) {
        stepSilentSpeaker();
        const double current = now();
        if ((done && done()) || current >= deadline) break;
        double until = deadline;
        if (done && !player_->idle()) until = std::min(until, current + kConditionPollSeconds);
        giveTurn(until - current);
    }
    keyboard_->runPendingTraps();  // a trap's handler runs before the game's next step
}

void WebBackend::giveTurn(double seconds) {
    publish();
    storage_.saveChanges();
    double milliseconds = -1.0;  // until woken
    if (std::isfinite(seconds)) {
        milliseconds = seconds < kShortestTimerSeconds ? 0.0 : seconds * kMillisecondsPerSecond;
    }
    sleepOrWake(milliseconds);
    lastTurn_ = now();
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
    tellPageTheEnd(status);
}

}  // namespace zyzy
