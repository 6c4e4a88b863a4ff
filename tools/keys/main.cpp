// SPDX-License-Identifier: MIT
// zyzy-keys: opens the game's window and prints every key the game would poll, one line of
// hexadecimal bytes each, with the game's break-key traps in force. For checking the keyboard
// under a real window system, by hand or from the end-to-end tests.
#include <cstdio>

#include "backends/window/SdlBackend.h"
#include "common/Keys.h"
#include "machine/Machine.h"
#include "menus/StartUp.h"
#include "pc/RuntimeError.h"

using namespace zyzy;

namespace {

int printPolledKeys(Machine& pc) {
    pc.display.setDisplayMode(DisplayMode::mode320x200);
    installBreakKeyTraps(pc);
    pc.display.printText("zyzy-keys: every polled key goes to", true);
    pc.display.printText("standard output. Close the window", true);
    pc.display.printText("to end.", true);
    std::printf("ready\n");
    std::fflush(stdout);
    try {
        for (;;) {
            std::string key = pc.keyboard.pollKey();
            if (key.empty()) {
                pc.backend.waitUntil(kForever, [&] { return pc.keyboard.hasKey(); });
                continue;
            }
            for (unsigned char byte : key) std::printf("%02x", byte);
            std::printf("\n");
            std::fflush(stdout);
        }
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
}

}  // namespace

int main() {
    try {
        SdlBackend backend(WindowOptions{.fullscreen = false, .scale = 2, .volume = 0});
        Machine pc(backend);
        return backend.run([&] { return printPolledKeys(pc); });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zyzy-keys: %s\n", error.what());
        return 1;
    }
}
