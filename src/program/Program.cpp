// SPDX-License-Identifier: MIT
// The screen machine and the top-level handling of run-time errors.
#include "program/Program.h"

#include <cstdio>
#include <exception>

#include "common/GameState.h"
#include "levels/FlightLoop.h"
#include "levels/GameOver.h"
#include "levels/LevelEnd.h"
#include "levels/LevelIntro.h"
#include "levels/RouteInterlude.h"
#include "machine/Machine.h"
#include "menus/InstructionsScreen.h"
#include "menus/MainMenu.h"
#include "menus/QuitScreen.h"
#include "menus/SetupScreen.h"
#include "menus/StartUp.h"
#include "pc/RuntimeError.h"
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
    } catch (const std::exception& error) {
        // Not the runtime's error but a fault below the game (no memory left, an output that
        // cannot be written): the run ends with the message, on whichever thread the game
        // runs, rather than aborting there.
        std::fprintf(stderr, "zyzy: %s\n", error.what());
        return kExitRuntimeError;
    }
}

}  // namespace zyzy
