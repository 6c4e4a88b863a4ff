// SPDX-License-Identifier: MIT
// The sound output's browser side: an AudioContext at the game's rate where the browser allows
// it (the worklet steps through the samples at the output's rate otherwise), and the samples
// posted to the worklet's port, no memory shared between the threads.
#include "backends/page/PageSpeaker.h"

#include <emscripten.h>

#include <algorithm>

namespace zyzy {

namespace {

// clang-format off

// Made while the page still has the player's click or key, so that the browser lets it sound.
// Module.zyzySpeaker plays a queue (speaker-worklet.js): play(samples) adds to it, and
// loudest() answers the loudest sample played since it was last asked.
EM_ASYNC_JS(void, openSpeaker, (int rate), {
    let audio = null;
    try {
        try {
            audio = new AudioContext({ latencyHint: "interactive", sampleRate: rate });
        } catch (error) {
            audio = new AudioContext({ latencyHint: "interactive" });
        }
        audio.resume();
    } catch (error) {
        console.warn("zyzy: no sound:", error);
        return;
    }
    Module.zyzyAudio = audio;
    // A running output keeps the browser's audio thread busy even in silence: a second after
    // the queue ran dry with nothing more to play, the output rests until the next samples.
    const kRestMilliseconds = 1000;
    let restTimer = null;
    const restLater = () => {
        clearTimeout(restTimer);
        restTimer = setTimeout(() => audio.suspend(), kRestMilliseconds);
    };
    const wake = () => {
        clearTimeout(restTimer);
        if (audio.state === "suspended" && document.visibilityState === "visible") audio.resume();
    };
    let heard = 0;
    const ranDry = (loudest) => {
        heard = Math.max(heard, loudest);
        restLater();
    };
    // A hidden page's game stands still, and so does its sound, to go on where it stopped.
    document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "hidden") {
            audio.suspend();
        } else {
            wake();
            restLater();
        }
    });
    restLater();
    let send = null;
    let stop = null;
    if (audio.audioWorklet) {
        try {
            await audio.audioWorklet.addModule("speaker-worklet.js");
            const node = new AudioWorkletNode(audio, "zyzy-speaker", {
                numberOfInputs: 0, outputChannelCount: [1], processorOptions: { rate },
            });
            node.connect(audio.destination);
            node.port.onmessage = (event) => ranDry(event.data);
            send = (samples) => node.port.postMessage(samples, [samples.buffer]);
            stop = () => node.disconnect();
        } catch (error) {
            console.warn("zyzy: the sound worklet did not load, playing without it:", error);
        }
    }
    if (!send) {
        // The old way: a script processor on the page's own thread, playing the same queue.
        await new Promise((resolve, reject) => {
            const script = document.createElement("script");
            script.src = "speaker-worklet.js";
            script.onload = resolve;
            script.onerror = reject;
            document.head.append(script);
        }).catch(() => {});
        if (typeof SpeakerQueue === "undefined") return;
        const queue = new SpeakerQueue(rate, audio.sampleRate, ranDry);
        const node = audio.createScriptProcessor(1024, 0, 1);
        node.onaudioprocess = (event) => queue.fill(event.outputBuffer.getChannelData(0));
        node.connect(audio.destination);
        send = (samples) => queue.add(samples);
        stop = () => {
            node.onaudioprocess = null;
            node.disconnect();
        };
    }
    Module.zyzySpeaker = {
        play(samples) {
            wake();
            send(samples);
        },
        loudest() {
            const loudest = heard;
            heard = 0;
            return loudest;
        },
        stop,
    };
});

// No samples: the sound has ended.
EM_JS(void, playSamples, (const float* samples, int count), {
    if (!Module.zyzySpeaker) return;
    const from = samples >> 2;
    Module.zyzySpeaker.play(HEAPF32.slice(from, from + count));
});

EM_JS(void, stopSpeaker, (), {
    if (!Module.zyzySpeaker) return;
    Module.zyzySpeaker.stop();
    Module.zyzySpeaker = null;
});

// clang-format on

}  // namespace

PageSpeaker::PageSpeaker(int sampleRate) {
    openSpeaker(sampleRate);
}

PageSpeaker::~PageSpeaker() {
    stop();
}

void PageSpeaker::take(const float* samples, std::size_t count) {
    taken_.insert(taken_.end(), samples, samples + count);
}

void PageSpeaker::send(bool playerIdle) {
    if (taken_.empty()) return;
    const bool silent = std::all_of(taken_.begin(), taken_.end(), [](float s) { return s == 0; });
    if (!silent || !playerIdle) {
        playSamples(taken_.data(), static_cast<int>(taken_.size()));
        sounding_ = true;
    } else if (sounding_) {
        playSamples(nullptr, 0);  // the end of the sound
        sounding_ = false;
    }
    taken_.clear();
}

void PageSpeaker::stop() {
    taken_.clear();
    stopSpeaker();
}

}  // namespace zyzy
