// SPDX-License-Identifier: MIT
// The levels of the game, one row each: the place the night takes the sleigh to, its picture and
// the palette ramp the picture needs, the fanfare of a won level, the chimneys that score and
// the leg of the route the world map draws on the way there.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/Display.h"

namespace zyzy {

// A present scores in a zone when all four strict comparisons hold; no bound is inclusive.
struct ChimneyZone {
    float yAbove;  // presentY > yAbove
    float yBelow;  // presentY < yBelow
    float xAbove;  // presentX > xAbove
    float xBelow;  // presentX < xBelow
    std::int16_t points;
    const char* tune;  // music string, played only with the sound on

    constexpr bool contains(float presentX, float presentY) const {
        return presentY > yAbove && presentY < yBelow && presentX > xAbove && presentX < xBelow;
    }
};

// The four chimneys of the first level's picture, in the order the chimney test tries them.
// The zones do not overlap in x, so at most one of them scores in a frame.
inline constexpr std::array<ChimneyZone, 4> chimneyZones{{
    {131, 140, 141, 153, 10, "o2mbt230l40dcbagfefgabcd"},
    {128, 132, 202, 214, 15, "o3mbt230l40dcbagfefgabcd"},
    {135, 140, 47, 65, 5, "o1mbt230l40dcbagfefgabcd"},
    {164, 169, 251, 261, 7, "o1mbt255l63dp20ffp20cbap20gfdgp20beep20efgabfcd"},
}};

// The fanfare of the first level, and the one the second and third share. The second string
// goes on in the tempo, octave and length the first left.
inline constexpr std::array<const char*, 2> kEnglandFanfare{
    "mfMNT180L5O3CFL8FGFEL4DDDGL8GAGFL4ECCAL8AA+AGL4FDL8CCL4D",
    "GEL2FL4",
};
inline constexpr std::array<const char*, 3> kLaterFanfare{
    "mfMNT170L4O2CL8F.L16FL8F.P64G.A.L16AL4A.P64L8AGAL4A+EGF",
    "L8>CC<AL4>D.L8CC<A+L4A+.L8A+A+GL4>C.L8<A+A+AL4AP16CL8F.",
    "L16FL4F.L8GA.L16AL4A.L8AGAL4A+EGF",
};

// The colours a level's picture is painted in, set before it is loaded: the greens of England's
// hills or the reds and oranges of the Nigerian night.
enum class PaletteRamp : std::uint8_t { none, green, ember };

// The world map's route to a level: `steps` dots, each `stepX`, `stepY` on from the one before.
struct RouteLeg {
    int steps;
    float stepX;
    float stepY;
    bool onlyOnItsLevel;  // the last leg is not drawn after its own level
};

struct Level {
    float number;
    const char* place;    // shown on black before the picture; nullptr: the level has none
    const char* picture;  // nullptr: the flight starts on the cleared screen
    PaletteRamp ramp;
    bool presentFallsAhead;  // a present falls ahead of the sleigh before the flight
    std::span<const char* const> fanfare;
    std::span<const ChimneyZone> chimneys;  // empty: no present can score
    RouteLeg leg;  // from the top of the world to England, Nigeria, over the Atlantic, north
};

// Levels after the fourth have no row: no place, no fanfare, no chimneys and no leg of their
// own, so they fly on the screen the ones before left.
inline constexpr std::array<Level, 4> kLevels{{
    {1,
     "England 00.00 am",
     "level1.zy",
     PaletteRamp::green,
     false,
     kEnglandFanfare,
     chimneyZones,
     {28, 0.4f, 2, false}},
    {2,
     "Nigeria 00.01 am",
     "level2.zy",
     PaletteRamp::ember,
     true,
     kLaterFanfare,
     {},
     {45, 0.9f, 2, false}},
    {3, nullptr, nullptr, PaletteRamp::none, false, kLaterFanfare, {}, {44, -3, -1.51f, false}},
    {4, nullptr, nullptr, PaletteRamp::none, false, {}, {}, {46, 1.7f, -1.7f, true}},
}};

// The row of `level`; nullptr for a level the table has no row for.
const Level* findLevel(float level);
// The chimneys where a present scores on `level`: only the first level's are mapped.
std::span<const ChimneyZone> chimneysOf(float level);

// Sets the palette entries of `ramp`; PaletteRamp::none leaves the palette alone.
void applyPaletteRamp(Display& display, PaletteRamp ramp);

}  // namespace zyzy
