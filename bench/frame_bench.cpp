// zyzy-bench: how fast the headless backend runs the game's kind of work. It runs start-up,
// then flight-loop-like frames (a key poll, a clock read, the HUD text, two XOR sprites and the
// frame's pacing count) for some virtual minutes, and prints virtual seconds per wall second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/GameState.h"
#include "app/PaceDelay.h"
#include "app/StartUp.h"
#include "platform/Machine.h"
#include "platform/RuntimeError.h"
#include "platform/headless/HeadlessBackend.h"

using namespace zyzy;

namespace {

constexpr double kDefaultVirtualSeconds = 300;
constexpr float kFramePaceFactor = 5;
constexpr float kSleighY = 30;

void flyFrames(Machine& pc, GameState& game, double virtualSeconds) {
    long frame = 0;
    pc.display.setTextColour(27);
    while (pc.backend.now() < virtualSeconds) {
        pc.keyboard.pollKey();
        float clock = pc.clock.clockSeconds();
        pc.display.setTextCursor(1, 3);
        pc.display.printText("POINTS", false);
        pc.display.printText(formatInteger(static_cast<std::int16_t>(frame % 100)), true);
        pc.display.setTextCursor(1, 31);
        pc.display.printText("TIME", false);
        pc.display.printText(formatSingle(clock), true);
        float x = 20 + static_cast<float>(frame % 260);
        drawSpriteXor(pc.display, x, kSleighY, game.santaRight);
        paceDelay(pc, game, kFramePaceFactor, 0);
        drawSpriteXor(pc.display, x, kSleighY, game.santaRight);
        ++frame;
    }
    std::printf("frames: %ld\n", frame);
}

}  // namespace

int main(int argc, char** argv) {
    double virtualSeconds = argc > 2 ? std::atof(argv[2]) : kDefaultVirtualSeconds;
    if (argc > 1) std::filesystem::current_path(argv[1]);  // the folder with santa.zy
    HeadlessOptions options;
    options.maxTime = virtualSeconds + 60;
    HeadlessBackend backend(Script{}, options);
    Machine pc(backend, HeadlessBackend::kSampleRate);
    GameState game;
    auto start = std::chrono::steady_clock::now();
    try {
        startUp(pc, game);
        flyFrames(pc, game, virtualSeconds);
    } catch (const RuntimeError& error) {
        std::fprintf(stderr, "zyzy-bench: %s\n", error.what());
        return 1;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("virtual seconds: %.1f\nwall seconds: %.3f\nvirtual/wall: %.0f\n", backend.now(),
                wall, backend.now() / wall);
    return 0;
}
