// SPDX-License-Identifier: MIT
// The sound card as SDL's disk driver plays it: every sample the card takes lands in a file,
// which opens afresh each time the card does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "backends/window/SdlAudio.h"
#include "replay/GameTime.h"
#include "sound/SoundPlayer.h"

namespace zyzy {

namespace {

constexpr std::size_t kToneFrames = GameTime::kSampleRate / 10;

// The samples the card took that are not silence.
std::vector<float> heard(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<float> samples(bytes.size() / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    std::erase(samples, 0.0f);
    return samples;
}

// Waits until the card has taken `count` samples that are not silence, or a few seconds.
std::vector<float> heardOnceItPlayed(const std::filesystem::path& file, std::size_t count) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<float> samples = heard(file);
    while (samples.size() < count && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        samples = heard(file);
    }
    return samples;
}

TEST(SoundCard, RestsThroughSilenceAndWakesForTheWholeOfTheNextSound) {
    // A name of this run's own: the normal and the sanitizer build may run it at once.
    const auto file = std::filesystem::path(testing::TempDir()) /
                      ("zyzy-sound-card-" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    SoundPlayer player{GameTime::kSampleRate};
    {
        SdlAudio audio;
        audio.startDriver();
        audio.start(player, 100);
        const std::vector<float> first(kToneFrames, 0.5f);
        audio.push(first.data(), first.size());
        ASSERT_EQ(heardOnceItPlayed(file, kToneFrames), first);

        // More than a second of silence closes the card; the next sound opens it again, and
        // the disk driver with it starts its file afresh.
        const std::vector<float> silence(GameTime::kSampleRate * 6 / 5, 0.0f);
        audio.push(silence.data(), silence.size());
        const std::vector<float> second(kToneFrames, 0.25f);
        audio.push(second.data(), second.size());
        EXPECT_EQ(heardOnceItPlayed(file, kToneFrames), second);
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove(file);
}

}  // namespace

}  // namespace zyzy
