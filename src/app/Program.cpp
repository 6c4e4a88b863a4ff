// The screen machine and the top-level handling of run-time errors.
#include "app/Program.h"

#include <cstdio>

#include "app/GameState.h"
#include "app/MainMenu.h"
#include "app/StartUp.h"
#include "platform/Machine.h"
#include "platform/RuntimeError.h"

namespace zyzy {

namespace {

// The runtime paused briefly before it emptied the key buffer, so a key already on its way
// does not skip the report.
constexpr double kReportPauseSeconds = 0.5;
constexpr const char* kHitAnyKey = "Hit any key to return to system";

ScreenFunction screenFunction(Screen screen) {
    switch (screen) {
        case Screen::mainMenu:
            return mainMenu;
        case Screen::programEnd:
            break;
    }
    return nullptr;
}

}  // namespace

int reportRuntimeError(Machine& pc, const std::string& message) {
    std::fprintf(stderr, "zyzy: %s\n", message.c_str());
    try {
        Display& display = pc.display;
        if (display.mode() != DisplayMode::textMode) {
            if (display.textCursor().column != 1) display.printText("", true);
            display.printText(message, true);
            display.printText("", true);
            display.printText(kHitAnyKey, true);
        }
        pc.backend.waitUntil(pc.backend.now() + kReportPauseSeconds);
        pc.keyboard.clear();
        // A headless script that has played all its lines can never answer: the run ends.
        pc.backend.waitUntil(
            kForever, [&] { return pc.keyboard.hasKey() || !pc.backend.inputMayStillCome(); });
    } catch (const ProgramExit&) {
        // The window was closed, or a script ended, while the report waited.
    }
    pc.display.setDisplayMode(DisplayMode::textMode);
    return kExitRuntimeError;
}

int runProgram(Machine& pc) {
    try {
        GameState game;
        Screen screen = startUp(pc, game);
        while (ScreenFunction run = screenFunction(screen)) screen = run(pc, game);
        pc.display.setDisplayMode(DisplayMode::textMode);
        return 0;
    } catch (const RuntimeError& error) {
        return reportRuntimeError(pc, error.what());
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
}

}  // namespace zyzy
