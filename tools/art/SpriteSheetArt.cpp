// SPDX-License-Identifier: MIT
// The sprite sheet "santa.zy": start-up cuts the sleigh (both ways) and the present out of it.
#include "Painters.h"

#include <stdexcept>
#include <string>

#include "common/SpriteSheet.h"

namespace zyzy::art {

void paintSpriteSheet(Display& display, const ArtBook& sprites) {
    struct Placement {
        const char* grid;
        SpriteRect rect;
    };
    static constexpr Placement kPlacements[] = {
        {"santaRight", kSantaRightRect},
        {"santaLeft", kSantaLeftRect},
        {"present", kPresentRect},
    };
    for (const Placement& placement : kPlacements) {
        const ArtGrid& grid = sprites.grid(placement.grid);
        if (grid.width != placement.rect.width() || grid.height != placement.rect.height()) {
            throw std::runtime_error(std::string("sprite [") + placement.grid +
                                     "] does not match its rectangle on the sheet");
        }
        stamp(display, grid, placement.rect.x1, placement.rect.y1);
    }
}

}  // namespace zyzy::art
