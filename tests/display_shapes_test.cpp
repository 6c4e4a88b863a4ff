// SPDX-License-Identifier: MIT
// Ellipses, flood fills and turtle paths: the title logo relies on closed ellipse outlines,
// 4-connected fills that neither leak nor stop early, and exact axis-aligned path moves.
#include <gtest/gtest.h>

#include "ExpectRaises.h"

#include <algorithm>
#include <deque>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "pc/Display.h"
#include "pc/RuntimeError.h"

namespace zyzy {
namespace {

// Draws shapes on a fresh Display per test and reads the framebuffer back, so no test depends on
// pixels left by another. The constructor picks 320x200 because a new display starts in text mode,
// where graphics calls raise an error. Outlines are judged by their offsets from a centre, fills
// by comparing whole screens with a rule or with a second algorithm. Some tests switch to 640x480,
// where the pixels are square and the default aspect differs.
class DisplayShapes : public ::testing::Test {
protected:
    DisplayShapes() { display.setDisplayMode(DisplayMode::mode320x200); }

    // Scans the whole screen and subtracts the centre, so mirror symmetry becomes a plain change
    // of sign. Pixels drawn in colour 0 or clipped at an edge are absent from the set.
    std::set<std::pair<int, int>> litOffsets(Point centre) const {
        std::set<std::pair<int, int>> lit;
        for (int y = 0; y < display.height(); ++y) {
            for (int x = 0; x < display.width(); ++x) {
                if (display.pixelAt(x, y) != 0) lit.insert({x - centre.x, y - centre.y});
            }
        }
        return lit;
    }

    Display display;
};

TEST_F(DisplayShapes, EllipseExtents) {
    struct Case {
        DisplayMode mode;
        float radius;
        // With nullopt the mode decides: 5 * 213/256 = 4.16 becomes 4 in 320x200, while 640x480
        // leaves the radius at 5.
        std::optional<float> aspect;
        int across, upDown;
    };
    const Case cases[] = {
        {DisplayMode::mode320x200, 30, 1.2f, 25, 30},  // the title logo's rings
        {DisplayMode::mode320x200, 30, 1.5f, 20, 30},
        {DisplayMode::mode320x200, 5, std::nullopt, 5, 4},  // the default squeeze, 213/256
        {DisplayMode::mode320x200, 40, 0.5f, 40, 20},
        {DisplayMode::mode320x200, 20, 1.0f, 20, 20},
        {DisplayMode::mode640x480, 5, std::nullopt, 5, 5},  // square pixels: a true circle
        {DisplayMode::mode320x200, 7.5f, 1.0f, 8, 8},       // the radius rounds to even
    };
    for (const Case& c : cases) {
        display.setDisplayMode(c.mode);
        // Several cases in a row use the same mode, and asking for the active mode erases nothing,
        // so the previous ellipse has to be cleared here.
        display.clearScreen();
        display.drawEllipse(100, 90, c.radius, 3, c.aspect);
        const auto lit = litOffsets({100, 90});
        int across = 0;
        int upDown = 0;
        for (auto [dx, dy] : lit) {
            across = std::max(across, std::abs(dx));
            upDown = std::max(upDown, std::abs(dy));
            // The largest extent, 40, keeps these ellipses fully on screen around (100, 90). A
            // clipped one would lack mirror partners and fail here.
            EXPECT_TRUE(lit.count({-dx, dy}) && lit.count({dx, -dy})) << "symmetric";
        }
        EXPECT_EQ(across, c.across) << "radius " << c.radius;
        EXPECT_EQ(upDown, c.upDown) << "radius " << c.radius;
        EXPECT_EQ(display.lastPoint(), (Point{100, 90}));
    }
}

// Radius 3 gives one quadrant of (0,3), (1,3), (2,2), (3,1), (3,0); mirroring it yields the 16
// offsets listed.
TEST_F(DisplayShapes, EllipseFollowsTheMidpointWalk) {
    display.setDisplayMode(DisplayMode::mode640x480);
    display.drawEllipse(50.4f, 60.5f, 3, 7);  // the centre rounds to (50, 60)
    const std::set<std::pair<int, int>> expected = {
        {0, 3}, {0, -3}, {3, 0},  {-3, 0},  {1, 3}, {-1, 3}, {1, -3}, {-1, -3},
        {3, 1}, {-3, 1}, {3, -1}, {-3, -1}, {2, 2}, {-2, 2}, {2, -2}, {-2, -2}};
    EXPECT_EQ(litOffsets({50, 60}), expected);
    // The offsets tell lit from unlit only, so the colour is checked separately.
    EXPECT_EQ(display.pixelAt(53, 60), 7);
}

// Uses the fill as a leak detector: it starts at the centre with the outline's colour as border,
// and a single gap would let colour 9 out to the corners. Even radius 90 spans rows 10 to 190 at
// most, so both corners lie outside the outline.
TEST_F(DisplayShapes, EllipseOutlinesAreClosed) {
    const std::optional<float> aspects[] = {std::nullopt, 1.2f, 1.5f, 0.7f};
    for (const std::optional<float> aspect : aspects) {
        for (int radius = 2; radius <= 90; radius += 4) {
            display.clearScreen();
            display.drawEllipse(160, 100, static_cast<float>(radius), 5, aspect);
            display.floodFill(160, 100, 9, 5);
            ASSERT_EQ(display.pixelAt(0, 0), 0) << "leaked at radius " << radius;
            ASSERT_EQ(display.pixelAt(319, 199), 0) << "leaked at radius " << radius;
        }
    }
}

// The sign is tested before rounding: -0.25 would round to 0 and yet is refused. The upper limit
// applies after rounding, so 32767.5 becomes 32768 and overflows.
TEST_F(DisplayShapes, EllipseLimitsAndClipping) {
    expectRaises(kIllegalFunctionCall, [&] { display.drawEllipse(10, 10, -1, 4); });
    expectRaises(kIllegalFunctionCall, [&] { display.drawEllipse(10, 10, -0.25f, 4); });
    expectRaises(kOverflow, [&] { display.drawEllipse(10, 10, 32767.5f, 4); });
    expectRaises(kOverflow, [&] { display.drawEllipse(10, 10, 1e9f, 4); });
    display.drawEllipse(10, 10, 32767.25f, 4);  // rounds to 32767: allowed, all off screen

    display.clearScreen();
    display.drawEllipse(0, 0, 10, 4);  // three quarters off screen are skipped
    EXPECT_EQ(display.pixelAt(10, 0), 4);
    EXPECT_EQ(display.pixelAt(0, 8), 4);  // 10 squeezed to 8
    EXPECT_EQ(display.lastPoint(), (Point{0, 0}));
}

TEST_F(DisplayShapes, FloodFillStopsAtTheBorder) {
    display.drawBox(50, 50, 100, 80, 4);
    display.floodFill(70, 60, 7, 4);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Both corners given to drawBox belong to the box, hence the inclusive comparisons.
            const bool onBox = x >= 50 && x <= 100 && y >= 50 && y <= 80;
            const bool edge = onBox && (x == 50 || x == 100 || y == 50 || y == 80);
            ASSERT_EQ(display.pixelAt(x, y), edge ? 4 : onBox ? 7 : 0) << x << "," << y;
        }
    }
    EXPECT_EQ(display.lastPoint(), (Point{70, 60}));

    // A copy of the pixels, so that later fills cannot alter what they are compared with.
    const std::vector<std::uint8_t> before = display.pixels();
    display.floodFill(50, 60, 9, 4);   // seed on the border
    display.floodFill(400, 60, 9, 4);  // seed off screen
    EXPECT_EQ(display.lastPoint(), (Point{70, 60})) << "such a fill does nothing at all";
    display.floodFill(70, 60, 7, 4);  // the region already has the fill colour
    EXPECT_EQ(display.pixels(), before);
}

// Pixels of a 45-degree line touch only at their corners. A fill that also stepped diagonally
// would slip between (k, k) and (k + 1, k + 1); this one must stay where x > y. The line ends on
// the bottom row, so there is no way round it either.
TEST_F(DisplayShapes, FloodFillNeverPassesADiagonalGap) {
    display.drawLine(0, 0, 199, 199, 4);
    display.floodFill(100, 10, 7, 4);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(display.pixelAt(x, y), x > y ? 7 : x == y ? 4 : 0) << x << "," << y;
        }
    }
}

TEST_F(DisplayShapes, FloodFillWithFillAsBorderBlacksOutAnArea) {
    display.fillBox(20, 20, 60, 40, 12);
    display.fillBox(30, 25, 35, 30, 3);
    display.fillBox(70, 20, 80, 40, 12);  // separated by black: stays
    // With 0 as both fill and border, any other colour counts as interior, so the 12s and the 3s
    // inside them go together. Columns 61 to 69 are black and stop the fill before the second box.
    display.floodFill(40, 35, 0, 0);
    EXPECT_EQ(display.pixelAt(20, 20), 0);
    EXPECT_EQ(display.pixelAt(32, 27), 0);
    EXPECT_EQ(display.pixelAt(60, 40), 0);
    EXPECT_EQ(display.pixelAt(75, 30), 12);

    display.fillBox(20, 20, 60, 40, 12);
    // No pixel has colour 5 yet, so nothing acts as a border and the fill takes the entire screen.
    display.floodFill(40, 35, 5, -1);  // border -1: the fill colour
    EXPECT_EQ(display.pixelAt(20, 20), 5);
    EXPECT_EQ(display.pixelAt(75, 30), 5);  // reached across the black gap
    EXPECT_EQ(display.pixelAt(0, 0), 5);
}

TEST_F(DisplayShapes, FloodFillCoversWholeScreensAndWindingRegions) {
    // Colour 9 is not on the screen, so nothing stops the fill. The seeds here and below sit in
    // opposite corners, which makes it spread both ways.
    display.floodFill(0, 0, 5, 9);
    EXPECT_TRUE(std::all_of(display.pixels().begin(), display.pixels().end(),
                            [](std::uint8_t p) { return p == 5; }));
    display.setDisplayMode(DisplayMode::mode640x480);
    display.floodFill(639, 479, 6, 9);
    EXPECT_TRUE(std::all_of(display.pixels().begin(), display.pixels().end(),
                            [](std::uint8_t p) { return p == 6; }));

    // A comb of walls hanging from the top and standing on the bottom in turn: the fill
    // must snake up and down through every gap.
    display.setDisplayMode(DisplayMode::mode320x200);
    // Walls with even k cover rows 0 to 189 and leave a gap at the bottom; odd ones cover 10 to
    // 199 and leave it at the top. The seed at x = 5 lies left of the first wall, so one missed
    // turn leaves zeros behind.
    for (int x = 10, k = 0; x < 320; x += 10, ++k) {
        display.drawLine(x, k % 2 == 0 ? 0 : 10, x, k % 2 == 0 ? 189 : 199, 4);
    }
    display.floodFill(5, 100, 7, 4);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const int pixel = display.pixelAt(x, y);
            ASSERT_TRUE(pixel == 4 || pixel == 7) << x << "," << y;
        }
    }
}

// Compares the fill with a simple breadth-first search on irregular ground, full of dead ends and
// enclosed pockets. The constant seed makes a failure repeatable.
TEST_F(DisplayShapes, FloodFillMatchesAPlainSearchOnScatteredBorders) {
    std::mt19937 random(1225);
    std::bernoulli_distribution isBorder(0.35);
    for (std::uint8_t& pixel : display.writablePixels()) pixel = isBorder(random) ? 4 : 0;
    std::vector<std::uint8_t> expected = display.pixels();
    const Point seed{161, 99};
    // The random pattern may have put a border on the seed, and a fill started there does nothing.
    // Both buffers are opened alike so that they still agree.
    display.writablePixels()[seed.y * 320 + seed.x] = 0;
    expected[seed.y * 320 + seed.x] = 0;

    std::deque<Point> queue{seed};  // the 4-neighbour region of the seed
    expected[seed.y * 320 + seed.x] = 7;
    while (!queue.empty()) {
        const Point p = queue.front();
        queue.pop_front();
        const Point neighbours[] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
        for (const Point n : neighbours) {
            if (n.x < 0 || n.y < 0 || n.x >= 320 || n.y >= 200) continue;
            // Pixels are coloured when queued, not when taken out, so none enters the queue twice.
            // The bounds check has to come first, since x = 320 would index the next row.
            std::uint8_t& pixel = expected[n.y * 320 + n.x];
            if (pixel != 0) continue;
            pixel = 7;
            queue.push_back(n);
        }
    }
    display.floodFill(seed.x, seed.y, 7, 4);
    EXPECT_EQ(display.pixels(), expected);
}

TEST_F(DisplayShapes, TurtlePathsDrawAxisAlignedMoves) {
    Display boxes;
    boxes.setDisplayMode(DisplayMode::mode320x200);
    boxes.drawBox(50, 50, 60, 55, 4);
    for (const char* path : {"C4 R10 D5 L10 U5", "c4r10\td5  l10u5", "C4R00010D5L10U5"}) {
        display.clearScreen();
        // Colour 0 lights nothing, but the call moves the last point to (50, 50), where the turtle
        // starts.
        display.setPixel(50, 50, 0);
        display.drawTurtlePath(path);
        EXPECT_EQ(display.pixels(), boxes.pixels()) << path;
        EXPECT_EQ(display.lastPoint(), (Point{50, 50})) << path;
    }

    display.clearScreen();
    display.setTextColour(9);  // the colour before the first C
    display.setLastPoint({10, 10});
    // From (10, 10), R and D draw in 9 as far as (11, 11). C260 keeps 260 - 256 = 4, and L redraws
    // its own starting pixel, which is why (11, 11) ends up as 4.
    display.drawTurtlePath("R D C260 L");  // moves of one pixel; colours keep their low bits
    EXPECT_EQ(display.pixelAt(10, 10), 9);
    EXPECT_EQ(display.pixelAt(11, 10), 9);
    EXPECT_EQ(display.pixelAt(11, 11), 4);
    EXPECT_EQ(display.pixelAt(10, 11), 4);
    EXPECT_EQ(display.lastPoint(), (Point{10, 11}));

    display.clearScreen();
    display.setLastPoint({315, 10});
    display.drawTurtlePath("C2 R20 D3");  // clipped; the turtle walks on off screen
    EXPECT_EQ(display.pixelAt(319, 10), 2);
    EXPECT_EQ(display.lastPoint(), (Point{335, 13}));
}

// A bare C is refused although a bare R means one pixel, and a count takes no sign. Mode and
// position are valid, so the path text alone causes the error.
TEST_F(DisplayShapes, TurtlePathErrors) {
    for (const char* path : {"X5", "R123456", "C", "C4 M10,10", "R-5", "5"}) {
        display.setLastPoint({100, 100});
        expectRaises(kIllegalFunctionCall, [&] { display.drawTurtlePath(path); });
    }
}

}  // namespace
}  // namespace zyzy
