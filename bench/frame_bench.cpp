// SPDX-License-Identifier: MIT
// zyzy-bench: how fast the headless backend runs the game. It plays level 1 through the real
// flight loop again and again, a whole level each time, with the sound on and the space bar
// pressed every so often so that presents fall and their tunes play, and prints the virtual
// seconds run per wall second and the wall time of a frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "backends/headless/HeadlessBackend.h"
#include "common/GameState.h"
#include "levels/FlightLoop.h"
#include "machine/Machine.h"
#include "menus/StartUp.h"
#include "pc/Picture.h"
#include "pc/RuntimeError.h"

using namespace zyzy;

namespace {

constexpr int kDefaultLevels = 100;
constexpr double kLevelSecondsWithRoom = 62;  // a level's 60 seconds and its start
constexpr double kDropEverySeconds = 0.7;     // a present takes about half a second to land

// The headless backend, counting the frames: each frame paces itself with one wait without a
// condition, and the flight loop waits on nothing else that way.
class FrameCountingBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    void waitUntil(double deadline, const std::function<bool()>& done = {}) override {
        if (!done) ++frames;
        HeadlessBackend::waitUntil(deadline, done);
    }
    long frames = 0;
};

Script dropsEvery(double interval, double until) {
    std::ostringstream script;
    for (double t = interval; t < until; t += interval) script << "at " << t << " key Space\n";
    std::istringstream in(script.str());
    return parseScript(in);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) std::filesystem::current_path(argv[1]);  // the folder with the pictures
    const int levels = argc > 2 ? std::atoi(argv[2]) : kDefaultLevels;
    const double virtualLength = levels * kLevelSecondsWithRoom;
    HeadlessOptions options;
    options.maxTime = virtualLength + 60;
    FrameCountingBackend backend(dropsEvery(kDropEverySeconds, virtualLength), options);
    Machine pc(backend);
    GameState game;
    long points = 0;
    double flightWall = 0;
    double flightVirtual = 0;
    try {
        pc.display.setDisplayMode(DisplayMode::mode320x200);
        captureSprites(pc, game);
        for (int level = 0; level < levels; ++level) {
            // As the level's introduction leaves it: the village drawn, the score at zero.
            loadPicture(pc.display, "level1.zy");
            game.level = 1;
            game.points = 0;
            game.soundSetting = kSoundOn;
            game.speed = kDefaultSpeed;
            const double virtualFrom = backend.now();
            const auto wallFrom = std::chrono::steady_clock::now();
            flightLoop(pc, game);
            flightWall +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallFrom).count();
            flightVirtual += backend.now() - virtualFrom;
            points += game.points;
        }
    } catch (const RuntimeError& error) {
        std::fprintf(stderr, "zyzy-bench: %s\n", error.what());
        return 1;
    }
    std::printf("levels: %d, frames: %ld, points scored: %ld\n", levels, backend.frames, points);
    std::printf("virtual seconds: %.1f\nwall seconds: %.4f\n", flightVirtual, flightWall);
    std::printf("virtual/wall: %.0f\n", flightVirtual / flightWall);
    std::printf("wall time a frame: %.2f us\n", 1e6 * flightWall / backend.frames);
    return 0;
}
