// SPDX-License-Identifier: MIT
// The game's icon in the desktop's sizes, cut from the sprite sheet the game itself loads: the
// sleigh with a present falling from it on the night sky, and the present alone where the
// sleigh would be too small to make out.
#include "Painters.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/SpriteSheet.h"
#include "media/PngFile.h"
#include "pc/Picture.h"

namespace zyzy::art {

namespace {

constexpr std::uint8_t kSky = 176;   // the darkest blue of the VGA's default palette
constexpr std::uint8_t kStar = 15;   // white
constexpr int kSleighFromSize = 48;  // below this the present is the whole icon
constexpr int kPixelsPerSleighScale = 32;
// A maskable icon keeps what matters inside the middle circle of 80 % of its width: the sleigh
// and its present (30 by 26 sprite pixels, 40 across the diagonal) on an icon 52 of them wide.
constexpr int kPixelsPerMaskableScale = 52;
constexpr int kPixelsPerPresentScale = 10;
constexpr int kPresentOffsetX = 10;  // where the flight loop lets a present go
constexpr int kFallGap = 2;          // sprite pixels between the sleigh and its present
// Stars at fractions of the icon's width (x, y), away from where the sprites go.
constexpr float kStars[][2] = {{0.12f, 0.14f}, {0.82f, 0.1f}, {0.9f, 0.78f}, {0.2f, 0.86f}};

class Icon {
public:
    explicit Icon(int size) : size_(size), pixels_(size * size, kSky) {}

    // The sprite `scale` times as large, top-left at (x, y); index 0 lets the sky show, as
    // XOR sprite drawing over the black sky of the game leaves it.
    void stamp(const SpriteImage& sprite, int x, int y, int scale) {
        for (int j = 0; j < sprite.height() * scale; ++j) {
            for (int i = 0; i < sprite.width() * scale; ++i) {
                const std::uint8_t index = sprite.pixel(i / scale, j / scale);
                if (index != 0) pixels_[(y + j) * size_ + x + i] = index;
            }
        }
    }
    void star(float x, float y, int scale) {
        for (int j = 0; j < scale; ++j) {
            for (int i = 0; i < scale; ++i) {
                pixels_[(static_cast<int>(y * size_) + j) * size_ + static_cast<int>(x * size_) +
                        i] = kStar;
            }
        }
    }
    const std::uint8_t* pixels() const { return pixels_.data(); }

private:
    int size_;
    std::vector<std::uint8_t> pixels_;
};

SpriteImage cut(Display& sheet, const SpriteRect& rect) {
    SpriteImage sprite(rect.bufferCells);
    captureSprite(sheet, rect.x1, rect.y1, rect.x2, rect.y2, sprite);
    return sprite;
}

Icon paintIcon(int size, const SpriteImage& sleigh, const SpriteImage& present,
               int pixelsPerScale = kPixelsPerSleighScale) {
    Icon icon(size);
    if (size < kSleighFromSize) {
        const int scale = size / kPixelsPerPresentScale;
        icon.stamp(present, (size - present.width() * scale) / 2,
                   (size - present.height() * scale) / 2, scale);
        return icon;
    }
    const int scale = size / pixelsPerScale;
    for (const auto& [x, y] : kStars) icon.star(x, y, scale);
    const int height = (sleigh.height() + kFallGap + present.height()) * scale;
    const int left = (size - sleigh.width() * scale) / 2;
    const int top = (size - height) / 2;
    icon.stamp(sleigh, left, top, scale);
    icon.stamp(present, left + kPresentOffsetX * scale, top + (sleigh.height() + kFallGap) * scale,
               scale);
    return icon;
}

}  // namespace

void writeIcons(const Display& spriteSheet, const std::string& folder) {
    Display sheet = spriteSheet;
    const SpriteImage sleigh = cut(sheet, kSantaRightRect);
    const SpriteImage present = cut(sheet, kPresentRect);
    std::filesystem::create_directories(folder);
    const auto write = [&](const Icon& icon, int size, const std::string& suffix) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size) + suffix;
        writeIndexedPng(folder + "/" + name, size, size, icon.pixels(), sheet.palette().data(),
                        kPaletteCapacity);
    };
    for (const int size : kIconSizes) write(paintIcon(size, sleigh, present), size, ".png");
    for (const int size : kPageIconSizes) write(paintIcon(size, sleigh, present), size, ".png");
    write(paintIcon(kMaskableIconSize, sleigh, present, kPixelsPerMaskableScale), kMaskableIconSize,
          "-maskable.png");
}

}  // namespace zyzy::art
