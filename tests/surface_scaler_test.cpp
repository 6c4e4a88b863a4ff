// SPDX-License-Identifier: MIT
// The processor's scaling without a window: the taps of each way along one axis, every pixel
// of the surface the exact blend the taps say rounded once, and a frame drawn over the last one
// touching only the rows that changed and ending up as if drawn whole.
#include "backends/window/SurfaceScaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "backends/window/TapTables.h"

namespace zyzy {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr makeSurface(PixelSize size) {
    return {
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888),
        &SDL_FreeSurface};
}

std::uint32_t pixelAt(const SDL_Surface& surface, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface.pixels) +
                                                  y * surface.pitch)[x];
}

bool sameSurface(const SDL_Surface& a, const SDL_Surface& b) {
    for (int y = 0; y < a.h; ++y) {
        if (std::memcmp(static_cast<const std::uint8_t*>(a.pixels) + y * a.pitch,
                        static_cast<const std::uint8_t*>(b.pixels) + y * b.pitch, a.w * 4) != 0) {
            return false;
        }
    }
    return true;
}

// A frame of random pixels over the first 16 entries, with a random palette.
ScreenFrame randomFrame(unsigned seed) {
    std::mt19937 random(seed);
    ScreenFrame frame;
    frame.mode = DisplayMode::mode320x200;
    frame.width = 320;
    frame.height = 200;
    frame.pixels.resize(320 * 200);
    for (auto& pixel : frame.pixels) pixel = static_cast<std::uint8_t>(random() % 16);
    for (int entry = 0; entry < 32; ++entry) {
        frame.palette[entry] = paletteColour(random() % 64, random() % 64, random() % 64);
    }
    return frame;
}

TEST(SurfaceScaler, TapsOfEachWayAlongOneAxis) {
    // Three lines to seven: lines 0 and 1 end at 2 1/3 and 4 2/3 of the seven.
    const std::vector<Tap> sharp = {{0, 0, 0},   {0, 0, 0}, {1, 0, 85}, {1, 1, 0},
                                    {2, 1, 170}, {2, 2, 0}, {2, 2, 0}};
    EXPECT_EQ(coverageTaps(3, 7), sharp);
    // Two to four, sampled at the target lines' centres: 1/4 and 3/4 between the two, and
    // held at the ends.
    const std::vector<Tap> linear = {{0, 1, 0}, {0, 1, 64}, {0, 1, 191}, {1, 1, 0}};
    EXPECT_EQ(linearTaps(2, 4), linear);
    const std::vector<Tap> nearest = {{0, 0, 0}, {2, 2, 0}};
    EXPECT_EQ(nearestTaps(3, 2), nearest);
}

TEST(SurfaceScaler, EveryPixelIsTheTapsBlendRoundedOnce) {
    const ScreenFrame frame = randomFrame(27);
    for (Scaling scaling : {Scaling::sharp, Scaling::pixel, Scaling::smooth}) {
        for (PixelSize size : {PixelSize{1000, 517}, PixelSize{1279, 959}, PixelSize{300, 190}}) {
            SurfacePtr surface = makeSurface(size);
            SurfaceScaler(scaling).draw(frame, *surface, size);
            const TapTables tables = tapTables(scaling, {320, 200}, size);
            const SDL_Rect& picture = tables.picture;
            int wrong = 0;
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    std::uint32_t expected = 0xFF000000u;
                    const bool inside = x >= picture.x && x < picture.x + picture.w &&
                                        y >= picture.y && y < picture.y + picture.h;
                    if (inside) {
                        const Tap& row = tables.rows[y - picture.y];
                        const Tap& column = tables.columns[x - picture.x];
                        auto colour = [&](int frameRow, int frameColumn) {
                            return toRgb8(
                                frame.palette[frame.pixels[frameRow * 320 + frameColumn]]);
                        };
                        for (int channel = 0; channel < 3; ++channel) {
                            auto along = [&](int frameRow) {
                                return colour(frameRow, column.first)[channel] *
                                           (255.0 - column.weight) +
                                       colour(frameRow, column.second)[channel] * column.weight;
                            };
                            const double exact = (along(row.first) * (255.0 - row.weight) +
                                                  along(row.second) * row.weight) /
                                                 (255.0 * 255.0);
                            expected |= static_cast<std::uint32_t>(exact + 0.5)
                                        << (16 - 8 * channel);
                        }
                    }
                    if (pixelAt(*surface, x, y) != expected && ++wrong <= 3) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " of " << size.width << "x"
                                      << size.height << ", scaling " << static_cast<int>(scaling);
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(SurfaceScaler, DrawsOnlyTheRowsThatChanged) {
    const PixelSize size{1279, 959};
    for (Scaling scaling : {Scaling::sharp, Scaling::pixel, Scaling::smooth}) {
        SurfacePtr surface = makeSurface(size);
        SurfaceScaler scaler(scaling);
        ScreenFrame frame = randomFrame(1);
        for (auto& pixel : frame.pixels) pixel %= 8;  // entry 9 is left for rows 150 and 151
        for (int y : {150, 151}) std::fill_n(&frame.pixels[y * 320 + 100], 100, 9);
        ASSERT_EQ(scaler.draw(frame, *surface, size).size(), 1u);  // the first: all of it
        EXPECT_TRUE(scaler.draw(frame, *surface, size).empty());
        EXPECT_EQ(scaler.drawn().frameRows, 0);

        // A sprite moves in rows 50 to 60, and entry 9 changes colour.
        for (int y = 50; y <= 60; ++y) frame.pixels[y * 320 + 100 + y % 7] ^= 3;
        frame.palette[9] = paletteColour(63, 1, 2);
        const std::vector<SDL_Rect> rects = scaler.draw(frame, *surface, size);
        EXPECT_EQ(scaler.drawn().frameRows, 13);
        SurfacePtr whole = makeSurface(size);
        SurfaceScaler(scaling).draw(frame, *whole, size);
        EXPECT_TRUE(sameSurface(*surface, *whole)) << static_cast<int>(scaling);

        // The rectangles hold exactly the picture's rows whose taps take a changed row.
        const TapTables tables = tapTables(scaling, {320, 200}, size);
        auto changed = [](int row) { return (row >= 50 && row <= 60) || row == 150 || row == 151; };
        int covered = 0;
        for (int y = 0; y < tables.picture.h; ++y) {
            const Tap& tap = tables.rows[y];
            const bool takes = changed(tap.first) || (tap.weight != 0 && changed(tap.second));
            bool inRect = false;
            for (const SDL_Rect& rect : rects) {
                inRect = inRect ||
                         (tables.picture.y + y >= rect.y && tables.picture.y + y < rect.y + rect.h);
            }
            EXPECT_EQ(inRect, takes) << "picture row " << y;
            covered += takes;
        }
        EXPECT_EQ(scaler.drawn().surfaceRows, covered);

        // The palette step is drawn where entry 9 shows, columns 100 to 199, not row-wide: the
        // rectangle reaches a frame column beyond them at most, for the blended edge.
        const SDL_Rect& picture = tables.picture;
        const int left = picture.x + 99 * picture.w / 320;
        const int right = picture.x + (201 * picture.w + 319) / 320;
        for (const SDL_Rect& rect : rects) {
            if (rect.y - picture.y < 100) continue;  // the sprite's
            EXPECT_GE(rect.x, left) << static_cast<int>(scaling);
            EXPECT_LE(rect.x + rect.w, right) << static_cast<int>(scaling);
        }
    }
}

TEST(SurfaceScaler, SurfacesItCanDrawInto) {
    for (auto [format, usable] : {std::pair{SDL_PIXELFORMAT_ARGB8888, true},
                                  {SDL_PIXELFORMAT_RGB888, true},
                                  {SDL_PIXELFORMAT_ABGR8888, true},
                                  {SDL_PIXELFORMAT_RGB565, false},
                                  {SDL_PIXELFORMAT_ARGB2101010, false}}) {
        SDL_PixelFormat* described = SDL_AllocFormat(format);
        ASSERT_NE(described, nullptr);
        EXPECT_EQ(SurfaceScaler::canDrawInto(*described), usable) << SDL_GetPixelFormatName(format);
        SDL_FreeFormat(described);
    }
}

}  // namespace
}  // namespace zyzy
