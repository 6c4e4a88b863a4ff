// The screen machine and the top-level handling of run-time errors.
#include "app/Program.h"

#include <cstdio>

#include "app/GameState.h"
#include "app/InstructionsScreen.h"
#include "app/MainMenu.h"
#include "app/QuitScreen.h"
#include "app/SetupScreen.h"
#include "app/StartUp.h"
#include "game/FlightLoop.h"
#include "game/GameOver.h"
#include "game/LevelEnd.h"
#include "game/LevelIntro.h"
#include "game/RouteInterlude.h"
#include "platform/Machine.h"
#include "platform/RuntimeError.h"
#include "scores/HighScoreScreen.h"
#include "scores/NameEntry.h"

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
        case Screen::setupScreen:
            return setupScreen;
        case Screen::instructionsScreen:
            return instructionsScreen;
        case Screen::quitScreen:
            return quitScreen;
        case Screen::highScoreScreen:
            return highScoreScreen;
        case Screen::routeInterlude:
            return routeInterlude;
        case Screen::levelIntro:
            return levelIntro;
        case Screen::flightLoop:
            return flightLoop;
        case Screen::levelEnd:
            return levelEnd;
        case Screen::gameOver:
            return gameOver;
        case Screen::nameEntry:
            return nameEntry;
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
            const bool onItsOwnLine = message != kBreak;
            if (onItsOwnLine && display.textCursor().column != 1) display.printText("", true);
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
    GameState game;
    return runProgram(pc, game);
}

int runProgram(Machine& pc, GameState& game) {
    try {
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
