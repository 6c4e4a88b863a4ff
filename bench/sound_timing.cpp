// SPDX-License-Identifier: MIT
// zyzy-sound-timing: how well the game keeps time with the sound card. It plays a row of
// foreground tones through the speaker on the real sound-card path (run it on SDL's disk
// driver), notes when each tone lets the game go on, and when the player's beat moves on as
// the game sees it. Printed: how far each return lies from its formula's end (the beat on which
// the tone before has one period left), how far the beat strays from a steady clock, the gaps
// between the tones in the stream, and the processor time the sound path takes.
#include <sys/resource.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "backends/window/SoundCardBackend.h"
#include "machine/Machine.h"
#include "replay/GameTime.h"

using namespace zyzy;

namespace {

constexpr int kTones = 40;
constexpr float kTicks[] = {0.4f, 1.0f, 2.2f, 3.7f};  // 13, 33, 72 and 121 periods
constexpr long kFrequencies[] = {440, 660};
constexpr double kFallbackPollSeconds = 0.001;
constexpr auto kSettle = std::chrono::milliseconds(250);
constexpr auto kIdleSpell = std::chrono::seconds(1);
constexpr int kVolume = 50;
constexpr double kOneMillisecond = 0.001;

// Samples the disk driver has written so far: mono floats.
double cardFrames() {
    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    std::error_code error;
    const auto bytes = file ? std::filesystem::file_size(file, error) : 0;
    return error ? 0.0 : static_cast<double>(bytes) / sizeof(float);
}

// The window's way of waiting on a sound: the game's time renders the player and is held back
// to the wall clock, the card plays the stream a little behind. The game's waits are seen on
// the wall clock.
class CardBackend : public SoundCardBackend {
public:
    explicit CardBackend(int bufferFrames)
        : SoundCardBackend(bufferFrames, kFallbackPollSeconds, kVolume) {}
    void connect(Display& display, Keyboard& keyboard, SoundPlayer& player) override {
        player_ = &player;
        SoundCardBackend::connect(display, keyboard, player);
    }
    void waitUntil(double deadline, const std::function<bool()>& done = {}) override {
        ++waits_;
        if (!done) {
            SoundCardBackend::waitUntil(deadline, {});
            look();
            return;
        }
        SoundCardBackend::waitUntil(deadline, [&] {
            look();
            return done();
        });
    }
    // Whenever the game saw the beat move on while it waited.
    struct Sighting {
        double beat = 0;
        double seconds = 0;
        std::uint64_t wait = 0;  // which wait saw it
    };
    std::vector<Sighting> beatSeen;
    // (seconds, samples) whenever the game saw the disk driver's file grow.
    std::vector<std::pair<double, double>> cardGrew;

private:
    void look() {
        const std::uint64_t beats = player_->beats();
        if (beats != lastBeats_) beatSeen.push_back({static_cast<double>(beats), wall(), waits_});
        lastBeats_ = beats;
        if (const double written = cardFrames(); written != lastWritten_) {
            cardGrew.emplace_back(wall(), written);
            lastWritten_ = written;
        }
    }

    SoundPlayer* player_ = nullptr;
    std::uint64_t lastBeats_ = 0;
    double lastWritten_ = 0;
    std::uint64_t waits_ = 0;
};

struct Line {
    double offset = 0;  // seconds
    double slope = 0;   // seconds per beat
    double at(double beat) const { return offset + slope * beat; }
};

// Processor time of the whole process so far: user and system.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Least squares through (beat, seconds).
Line fit(const std::vector<std::pair<double, double>>& points) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [x, y] : points) {
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return {(sy - slope * sx) / n, slope};
}

}  // namespace

int main(int argc, char** argv) {
    const int bufferFrames = argc > 1 ? std::atoi(argv[1]) : SdlAudio::kDefaultBufferFrames;
    CardBackend backend(bufferFrames);
    std::vector<std::uint64_t> entryBeats(4 * kTones);
    std::atomic<std::size_t> entries{0};
    std::vector<double> returns;             // seconds
    std::vector<std::uint64_t> returnBeats;  // beats() seen right after each return
    std::vector<int> periods;
    double playCpu = 0;
    double idleCpu = 0;
    {
        Machine pc(backend);
        pc.player.setEntryLog([&](double startSeconds, const SoundEntry& entry) {
            const std::size_t at = entries.load(std::memory_order_relaxed);
            if (!entry.counted || at >= entryBeats.size()) return;
            entryBeats[at] =
                static_cast<std::uint64_t>(std::llround(startSeconds / kSecondsPerBeat));
            entries.store(at + 1, std::memory_order_release);
        });
        // The card's first buffers come at once when it starts, before anything is ready; the
        // game too makes its first sound a while after the start.
        std::this_thread::sleep_for(kSettle);
        const double playCpuFrom = cpuSeconds();
        const double playFrom = backend.wall();
        for (int k = 0; k < kTones; ++k) {
            const float ticks = kTicks[k % std::size(kTicks)];
            pc.speaker.playTone(kFrequencies[k % std::size(kFrequencies)], ticks);
            returns.push_back(backend.wall());
            returnBeats.push_back(pc.player.beats());
            periods.push_back(periodsFor(std::lround(22.0 * ticks)));
        }
        pc.backend.waitUntil(kForever, [&] { return pc.player.idle(); });
        playCpu = (cpuSeconds() - playCpuFrom) / (backend.wall() - playFrom);
        const double idleCpuFrom = cpuSeconds();
        std::this_thread::sleep_for(kIdleSpell);
        idleCpu = (cpuSeconds() - idleCpuFrom) / std::chrono::duration<double>(kIdleSpell).count();
    }
    const auto& beatSeen = backend.beatSeen;
    if (entries.load() < static_cast<std::size_t>(kTones) || beatSeen.size() < 10) {
        std::fprintf(stderr, "zyzy-sound-timing: the sound card did not play the tones\n");
        return 1;
    }

    if (std::getenv("ZYZY_DUMP")) {
        for (const auto& seen : beatSeen) std::printf("%g %g\n", seen.beat, seen.seconds);
    }
    // The stream's clock around a beat: a straight line through the beats seen near it, so
    // that beats seen in bursts count at their share of the time between.
    const double window =
        std::max(30.0, 2.0 * bufferFrames / (kSecondsPerBeat * backend.sampleRate()));
    auto streamTime = [&](double beat) {
        std::vector<std::pair<double, double>> near;
        for (const auto& seen : beatSeen) {
            if (std::abs(seen.beat - beat) <= window) near.emplace_back(seen.beat, seen.seconds);
        }
        return fit(near).at(beat);
    };
    // Call k waits until at most one of the tones queued before it has not started and the
    // tone playing has at most one period left. After the step of beat b the game sees
    // beats() = b + 1.
    auto holds = [&](int k, std::uint64_t beat) {
        int waiting = 0;
        std::uint64_t left = 0;
        for (int i = 0; i < k; ++i) {
            if (entryBeats[i] > beat) {
                ++waiting;
            } else if (beat < entryBeats[i] + periods[i]) {
                left = entryBeats[i] + periods[i] - beat;
            }
        }
        return waiting <= 1 && left <= 1;
    };
    double worstLate = 0;
    double sumLate = 0;
    int waits = 0;
    int withinMillisecond = 0;
    long gapBeats = 0;
    for (int k = 1; k < kTones; ++k) {
        std::uint64_t beat = returnBeats[k - 1] - 1;  // the last step before the call
        if (!holds(k, beat)) {  // the call had to wait: for the step of the beat that ends it
            while (!holds(k, beat)) ++beat;
            const double end = streamTime(static_cast<double>(beat + 1));
            const double late = returns[k] - end;
            if (std::getenv("ZYZY_DUMP")) {
                std::printf("call %d: ends on beat %llu at %.4f s, returned at %.4f s\n", k,
                            static_cast<unsigned long long>(beat), end, returns[k]);
            }
            worstLate = std::max(worstLate, std::abs(late));
            sumLate += std::abs(late);
            if (std::abs(late) <= kOneMillisecond) ++withinMillisecond;
            ++waits;
        }
        gapBeats =
            std::max<long>(gapBeats, static_cast<long>(entryBeats[k]) -
                                         static_cast<long>(entryBeats[k - 1] + periods[k - 1]));
    }
    double longestStill = 0;
    double mostAtOnce = 0;
    for (std::size_t i = 1; i < beatSeen.size(); ++i) {
        // Between two waits the game was busy queueing, and looked at nothing.
        if (beatSeen[i].wait != beatSeen[i - 1].wait) continue;
        longestStill = std::max(longestStill, beatSeen[i].seconds - beatSeen[i - 1].seconds);
        mostAtOnce = std::max(mostAtOnce, beatSeen[i].beat - beatSeen[i - 1].beat);
    }
    std::printf("== sound timing on the card, buffer of %d frames at %d Hz\n", bufferFrames,
                backend.sampleRate());
    std::printf(
        "foreground returns from their formula's end: worst %.2f ms, mean %.2f ms, %d of %d "
        "waits within 1 ms\n",
        1000 * worstLate, 1000 * sumLate / std::max(waits, 1), withinMillisecond, waits);
    // Over the whole run the beat's pace as the game saw it, against the PIT's.
    std::vector<std::pair<double, double>> all;
    for (const auto& seen : beatSeen) all.emplace_back(seen.beat, seen.seconds);
    std::vector<std::pair<double, double>> grew;
    for (const auto& [seconds, samples] : backend.cardGrew) grew.emplace_back(samples, seconds);
    const double cardRate = 1 / fit(grew).slope;  // samples a second the card takes
    // A card whose clock runs fast plays the stream faster, and the beat keeps to the stream.
    std::printf(
        "beat's length over the run: %.4f ms; the card plays %.0f samples a second, "
        "which makes the PIT's beat %.4f ms\n",
        1000 * fit(all).slope, cardRate, 1000 * kSecondsPerBeat * backend.sampleRate() / cardRate);
    std::printf(
        "beat as the game sees it: stands still at most %.2f ms, moves at most %.0f beats "
        "at once (a beat is %.2f ms)\n",
        1000 * longestStill, mostAtOnce, 1000 * kSecondsPerBeat);
    std::printf("largest gap between the tones in the stream: %ld beats\n", gapBeats);
    std::printf("processor time: %.1f %% of a core while the tones play, %.2f %% while idle\n",
                100 * playCpu, 100 * idleCpu);
    return 0;
}
