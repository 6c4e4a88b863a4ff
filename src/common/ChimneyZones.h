// The four chimneys of the first level's picture: where a falling present's top-left corner
// scores, how many points it brings and the tune that celebrates it.
#pragma once

#include <array>
#include <cstdint>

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

// In the order the chimney test tries them. The zones do not overlap in x, so at most one of
// them scores in a frame.
inline constexpr std::array<ChimneyZone, 4> chimneyZones{{
    {131, 140, 141, 153, 10, "o2mbt230l40dcbagfefgabcd"},
    {128, 132, 202, 214, 15, "o3mbt230l40dcbagfefgabcd"},
    {135, 140, 47, 65, 5, "o1mbt230l40dcbagfefgabcd"},
    {164, 169, 251, 261, 7, "o1mbt255l63dp20ffp20cbap20gfdgp20beep20efgabfcd"},
}};

}  // namespace zyzy
