// SPDX-License-Identifier: MIT
// zyzy-tune: plays music strings and tones through the game's speaker code, on the sound card
// or, with --headless, in virtual time into a sound log and a WAV file. How a tune is checked
// by ear and by numbers.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "backends/window/SdlAudio.h"
#include "backends/window/SdlBackend.h"
#include "backends/window/SoundCardBackend.h"
#include "machine/Machine.h"
#include "pc/RuntimeError.h"

using namespace zyzy;

namespace {

// Exit status for bad arguments, and also for exceptions other than RuntimeError, which gives 1.
constexpr int kExitUsage = 2;
// While a tune plays, the card is fed this often.
constexpr double kWaitStepSeconds = 0.005;
// Read from a default-constructed WindowOptions at compile time, so it follows any change to that
// default.
constexpr int kVolume = WindowOptions{}.volume;  // the game window's default loudness
constexpr double kLongestTuneSeconds = 24 * 3600.0;

constexpr const char* kUsage =
    R"(Usage: zyzy-tune [--headless] [--sound-log FILE] [--wav FILE] ITEM...
Plays each ITEM in order through the game's speaker: a music string such as "o3mbt240l45cbagfed",
or "tone F D" for a tone of F Hz lasting D clock ticks (18.2 a second). Octave, length, tempo and
the other music settings carry from one item to the next; background tunes play out before the
end.
  --headless        virtual time instead of the sound card, for --sound-log and --wav
  --sound-log FILE  CSV of every sound the speaker starts: start_s,periods,divisor,counted
  --wav FILE        the speaker's output, mono 16-bit PCM at 48 kHz
)";

// The tone flag decides which fields count: frequency and duration when true, music when false.
struct Item {
    bool tone = false;
    std::string music;
    long frequency = 0;
    float duration = 0;
};

// Being noreturn is what lets number() end on a call to it without a return value. std::exit does
// not unwind main's locals, so calls belong before a backend is built, as they are now.
[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "zyzy-tune: %s\n%s", message.c_str(), kUsage);
    std::exit(kExitUsage);
}

// Accepts text only if convert consumes it to the last character: for "440Hz" std::stol stops with
// used at 3 while the size is 5, so it is refused. Text with no number, or one out of range, makes
// convert throw and ends in the same usage error.
template <typename Number>
Number number(const std::string& text, Number (*convert)(const std::string&, std::size_t*)) {
    std::size_t used = 0;
    try {
        Number value = convert(text, &used);
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    usageError("'" + text + "' is not a number");
}

// All items go through one Machine, so that settings made by one are still there for the next.
void playAll(Machine& pc, const std::vector<Item>& items) {
    for (const Item& item : items) {
        if (item.tone) {
            pc.speaker.playTone(item.frequency, item.duration);
        } else {
            pc.speaker.playMusic(item.music);
        }
    }
    // Background notes may still be queued when the loop ends, and the caller tears down the
    // machine soon after this returns.
    pc.backend.waitUntil(kForever, [&] { return pc.player.idle(); });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool headless = false;
    HeadlessOptions options;
    options.maxTime = kLongestTuneSeconds;
    std::vector<Item> items;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Moves i on to the value it returns, so the loop's own increment then steps past it. The
        // error text is built before i moves and so names the option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) usageError(args[i] + " needs a value");
            return args[++i];
        };
        if (args[i] == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (args[i] == "--headless") {
            headless = true;
        } else if (args[i] == "--sound-log") {
            options.soundLogPath = value();
        } else if (args[i] == "--wav") {
            options.wavPath = value();
        } else if (args[i] == "tone") {
            Item tone;
            tone.tone = true;
            // Frequency and duration are read in separate statements to fix their order: "tone 440
            // 18.2" gives 440 Hz for about one second.
            tone.frequency = number<long>(
                value(), [](const std::string& s, std::size_t* n) { return std::stol(s, n); });
            tone.duration = number<float>(
                value(), [](const std::string& s, std::size_t* n) { return std::stof(s, n); });
            items.push_back(tone);
        } else {
            Item music;
            music.music = args[i];
            items.push_back(music);
        }
    }
    if (items.empty()) usageError("nothing to play");
    // Checked after the loop so that --headless may come after the paths. The sound card backend
    // is never given these options.
    if (!headless && (!options.soundLogPath.empty() || !options.wavPath.empty())) {
        usageError("--sound-log and --wav go with --headless");
    }
    try {
        if (headless) {
            // The backend is declared before the Machine that uses it, so it is destroyed after
            // it. An exception while playing skips finish().
            HeadlessBackend backend(Script{}, options);
            Machine pc(backend);
            playAll(pc, items);
            backend.finish();
        } else {
            SoundCardBackend backend(SdlAudio::kDefaultBufferFrames, kWaitStepSeconds, kVolume);
            Machine pc(backend);
            playAll(pc, items);
        }
    } catch (const RuntimeError& error) {
        std::fprintf(stderr, "zyzy-tune: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zyzy-tune: %s\n", error.what());
        return kExitUsage;
    }
    return 0;
}
