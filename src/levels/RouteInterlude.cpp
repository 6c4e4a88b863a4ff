// SPDX-License-Identifier: MIT
// The world map between levels: the route plotted dot by dot, one leg per level reached, the
// earlier legs at once and the newest one slowly, a tick of the clock per dot.
#include "levels/RouteInterlude.h"

#include <cstdint>

#include "common/Levels.h"
#include "machine/Machine.h"
#include "pc/Picture.h"

namespace zyzy {

namespace {

constexpr long kRouteColour = 40;  // bright red in the default palette
constexpr float kRouteStartX = 160;
constexpr float kRouteStartY = 15;
constexpr std::int32_t kPauseSeconds = 1;
// About one tick of the BIOS clock (65536 / 1193180 s).
constexpr double kTickWaitSeconds = 0.055;

// Reads the clock until it says 0.055 s more than it did: one tick or two, as the hundredths
// fall. The end is held as a double, since late in the day a float cannot tell it from the
// reading before; and the clock service ends the wait when midnight sets it back to 0, where
// the old loop would have waited for a reading that never comes.
void tickWait(Machine& pc) {
    pc.clock.waitForClock(static_cast<double>(pc.clock.clockSeconds()) + kTickWaitSeconds);
}

void plotLeg(Machine& pc, GameState& game, const RouteLeg& leg, bool slowly) {
    for (int step = 0; step < leg.steps; ++step) {
        pc.display.setPixel(game.trailX, game.trailY, kRouteColour);
        if (slowly) tickWait(pc);
        game.trailX = game.trailX + leg.stepX;
        game.trailY = game.trailY + leg.stepY;
    }
}

}  // namespace

Screen routeInterlude(Machine& pc, GameState& game) {
    loadPicture(pc.display, kWorldMapFile);
    game.trailX = kRouteStartX;
    game.trailY = kRouteStartY;
    // Each level's leg: slowly on the way to it, at once on the way to a later one.
    for (const Level& level : kLevels) {
        const RouteLeg& leg = level.leg;
        const bool drawn =
            leg.onlyOnItsLevel ? game.level == level.number : game.level >= level.number;
        const bool slowly = game.level == level.number;
        if (slowly) pc.clock.sleepSeconds(kPauseSeconds);
        if (drawn) plotLeg(pc, game, leg, slowly);
    }
    pc.clock.sleepSeconds(kPauseSeconds);
    pc.display.clearScreen();
    return Screen::levelIntro;
}

}  // namespace zyzy
