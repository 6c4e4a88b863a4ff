// SPDX-License-Identifier: MIT
// The display's modes, default palettes, cursor and palette limits, rounding of coordinates
// and the straight-line primitives, checked pixel by pixel on the framebuffer.
#include <gtest/gtest.h>

#include <cmath>

#include "ExpectRaises.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "pc/Display.h"
#include "pc/RuntimeError.h"

namespace zyzy {
namespace {

// Checks modes, palette, limits and straight-line drawing by reading pixels and state back from a
// Display. The fixture enters 320x200 first, since drawing in text mode raises an error; tests
// about modes themselves build their own Display instead. Many checks count lit pixels, so they
// clear the screen between shapes to keep earlier drawing out of the count. The last point, which
// drawing calls move, is checked along with the pixels.
class Display320 : public ::testing::Test {
protected:
    Display320() { display.setDisplayMode(DisplayMode::mode320x200); }

    // Every pixel that is not index 0, as points.
    std::vector<Point> litPixels() const {
        // Points come out row by row, left to right within a row. The horizontal line test depends
        // on this order when it matches lit[x] with column x.
        std::vector<Point> lit;
        for (int y = 0; y < display.height(); ++y) {
            for (int x = 0; x < display.width(); ++x) {
                if (display.pixelAt(x, y) != 0) lit.push_back({x, y});
            }
        }
        return lit;
    }

    Display display;
};

// Uses a plain Display, because the fixture's constructor would already have left text mode. Five
// characters printed from column 1 leave the cursor in column 6.
TEST(DisplayMode, StartsInTheTextModeWhereGraphicsAreRefused) {
    Display display;
    EXPECT_EQ(display.mode(), DisplayMode::textMode);
    EXPECT_TRUE(display.pixels().empty());
    expectRaises(kIllegalFunctionCall, [&] { display.setPixel(1, 1, 4); });
    expectRaises(kIllegalFunctionCall, [&] { display.drawLine(0, 0, 5, 5, 4); });
    expectRaises(kIllegalFunctionCall, [&] { display.drawEllipse(10, 10, 5, 4); });
    display.printText("HELLO", false);  // text keeps its cursor even without pixels
    EXPECT_EQ(display.textCursor(), (TextCursor{1, 6}));
}

TEST(DisplayMode, ARealSwitchResetsEverything) {
    Display display;
    display.setDisplayMode(DisplayMode::mode320x200);
    EXPECT_EQ(display.width(), 320);
    EXPECT_EQ(display.height(), 200);
    // One byte per pixel: 320 * 200 = 64000.
    EXPECT_EQ(display.pixels().size(), 64000u);
    EXPECT_EQ(display.lastPoint(), (Point{160, 100}));

    // Pixels, palette, colour and cursor are all moved off their defaults first; otherwise the
    // checks after the switch would pass without any reset.
    display.fillBox(0, 0, 319, 199, 7);
    display.setPaletteEntry(201, paletteColour(1, 2, 3));
    display.setTextColour(40);
    display.setTextCursor(5, 6);
    display.setDisplayMode(DisplayMode::mode640x480);
    EXPECT_EQ(display.width(), 640);
    EXPECT_EQ(display.height(), 480);
    EXPECT_EQ(display.geometry().columns, 80);
    EXPECT_EQ(display.geometry().rows, 30);
    EXPECT_EQ(display.lastPoint(), (Point{320, 240}));
    EXPECT_EQ(display.textColour(), 15);
    EXPECT_EQ(display.textCursor(), (TextCursor{1, 1}));
    EXPECT_EQ(display.palette(), defaultPalette(DisplayMode::mode640x480));
    EXPECT_TRUE(std::all_of(display.pixels().begin(), display.pixels().end(),
                            [](std::uint8_t p) { return p == 0; }));

    display.setDisplayMode(DisplayMode::mode320x200);  // back: the entry set earlier is lost
    EXPECT_EQ(display.palette(), defaultPalette(DisplayMode::mode320x200));
    EXPECT_EQ(display.pixelAt(10, 10), 0);
}

// The counterpart of a real switch: a program may ask for its current mode again without losing
// the picture, palette, colour, cursor or last point.
TEST_F(Display320, RequestingTheActiveModeChangesNothing) {
    display.fillBox(10, 10, 20, 20, 9);
    display.setPaletteEntry(250, paletteColour(63, 0, 0));
    display.setTextColour(201);
    display.setTextCursor(3, 4);
    // Also moves the last point to (7, 8), away from the centre where a reset would put it.
    display.setPixel(7, 8, 1);
    // Copies the pixels, so the comparison below is with the state before the mode request.
    const std::vector<std::uint8_t> before = display.pixels();

    display.setDisplayMode(DisplayMode::mode320x200);
    EXPECT_EQ(display.pixels(), before);
    EXPECT_EQ(display.palette()[250], paletteColour(63, 0, 0));
    EXPECT_EQ(display.textColour(), 201);
    EXPECT_EQ(display.textCursor(), (TextCursor{3, 4}));
    EXPECT_EQ(display.lastPoint(), (Point{7, 8}));
}

// Samples entries of the 256-colour palette, with components from 0 to 63. The 640x480 palette is
// then compared in full: its first 16 entries match, and the rest must be 0.
TEST(DisplayPalette, DefaultEntries) {
    const Palette& vga = defaultPalette(DisplayMode::mode320x200);
    struct Case {
        int entry;
        PaletteColour colour;
    };
    const Case cases[] = {
        {0, paletteColour(0, 0, 0)},      {1, paletteColour(0, 0, 42)},
        {6, paletteColour(42, 21, 0)},    {8, paletteColour(21, 21, 21)},
        {14, paletteColour(63, 63, 21)},  {15, paletteColour(63, 63, 63)},
        {16, paletteColour(0, 0, 0)},     {23, paletteColour(24, 24, 24)},
        {27, paletteColour(40, 40, 40)},  {31, paletteColour(63, 63, 63)},
        {32, paletteColour(0, 0, 63)},    {36, paletteColour(63, 0, 63)},
        {40, paletteColour(63, 0, 0)},    {43, paletteColour(63, 47, 0)},
        {48, paletteColour(0, 63, 0)},    {55, paletteColour(0, 16, 63)},
        {56, paletteColour(31, 31, 63)},  {64, paletteColour(63, 31, 31)},
        {104, paletteColour(0, 0, 28)},   {151, paletteColour(14, 17, 28)},
        {176, paletteColour(0, 0, 16)},   {200, paletteColour(8, 8, 16)},
        {209, paletteColour(16, 10, 8)},  {224, paletteColour(11, 11, 16)},
        {247, paletteColour(11, 12, 16)}, {248, paletteColour(0, 0, 0)},
        {255, paletteColour(0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(vga[c.entry], c.colour) << "entry " << c.entry;

    const Palette& ega = defaultPalette(DisplayMode::mode640x480);
    for (int i = 0; i < kPaletteCapacity; ++i) {
        EXPECT_EQ(ega[i], i < 16 ? vga[i] : 0) << "entry " << i;
    }
}

// Clearing resets the cursor to (1, 1) and the last point to the centre, but leaves palette entry
// 27 as set. Code that wants default colours back has to restore them itself.
TEST_F(Display320, ClearScreenKeepsThePalette) {
    display.fillBox(0, 0, 319, 199, 12);
    display.setPaletteEntry(27, paletteColour(5, 5, 5));
    display.setTextCursor(10, 10);
    // Moves the last point off the centre, so that its return there can be seen.
    display.setPixel(3, 3, 1);
    display.clearScreen();
    EXPECT_TRUE(litPixels().empty());
    EXPECT_EQ(display.textCursor(), (TextCursor{1, 1}));
    EXPECT_EQ(display.lastPoint(), (Point{160, 100}));
    EXPECT_EQ(display.palette()[27], paletteColour(5, 5, 5));
}

TEST(DisplayLimits, TextCursorAndColour) {
    Display display;
    display.setDisplayMode(DisplayMode::mode320x200);
    // The four calls from here on use the extreme legal values; the check is that none of them
    // raises an error.
    display.setTextCursor(25, 1);
    display.setTextCursor(1, 40);
    display.setTextColour(255);
    display.setTextColour(0);
    // Rows and columns count from 1, so 0 is as illegal as 26 rows or 41 columns.
    const std::pair<long, long> badCells[] = {{26, 1}, {1, 41}, {0, 1}, {1, 0}};
    for (auto [row, column] : badCells) {
        expectRaises(kIllegalFunctionCall, [&] { display.setTextCursor(row, column); });
    }
    expectRaises(kIllegalFunctionCall, [&] { display.setTextColour(256); });
    expectRaises(kIllegalFunctionCall, [&] { display.setTextColour(-1); });

    // The limits follow the mode: 30 rows, 80 columns and colours up to 15 here, against 25, 40
    // and 255 before.
    display.setDisplayMode(DisplayMode::mode640x480);
    display.setTextCursor(30, 80);
    display.setTextColour(15);
    expectRaises(kIllegalFunctionCall, [&] { display.setTextCursor(31, 1); });
    expectRaises(kIllegalFunctionCall, [&] { display.setTextCursor(1, 81); });
    expectRaises(kIllegalFunctionCall, [&] { display.setTextColour(16); });
}

TEST_F(Display320, PaletteEntriesAndTheirLimits) {
    const std::uint64_t before = display.changeCount();
    display.setPaletteEntry(257, paletteColour(63, 63, 63));  // modulo 256: entry 1
    EXPECT_EQ(display.palette()[1], paletteColour(63, 63, 63));
    EXPECT_GT(display.changeCount(), before);
    display.setPaletteEntry(-1, paletteColour(1, 1, 1));  // modulo 256: entry 255
    EXPECT_EQ(display.palette()[255], paletteColour(1, 1, 1));
    // kKeepEntry is accepted as a colour but writes nothing, so entry 1 still holds the white
    // stored through index 257.
    display.setPaletteEntry(1, kKeepEntry);
    EXPECT_EQ(display.palette()[1], paletteColour(63, 63, 63));
    // Each component is pushed one past its maximum of 63 in turn, so a check missing for one of
    // them would show. The last value is a negative colour.
    for (PaletteColour bad : {paletteColour(64, 0, 0), paletteColour(0, 64, 0),
                              paletteColour(0, 0, 64), PaletteColour{-2}}) {
        expectRaises(kIllegalFunctionCall, [&] { display.setPaletteEntry(3, bad); });
    }
    // A refused call must leave the entry as it was, not half written.
    EXPECT_EQ(display.palette()[3], defaultPalette(DisplayMode::mode320x200)[3]);

    display.setDisplayMode(DisplayMode::mode640x480);
    display.setPaletteEntry(15, paletteColour(0, 0, 0));
    EXPECT_EQ(display.palette()[15], 0);
    // Entry numbers do not wrap in this mode: 16 is an error and does not become entry 0, and -1
    // is refused too.
    expectRaises(kIllegalFunctionCall,
                 [&] { display.setPaletteEntry(16, paletteColour(1, 1, 1)); });
    expectRaises(kIllegalFunctionCall,
                 [&] { display.setPaletteEntry(-1, paletteColour(1, 1, 1)); });
}

// Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Adding a half and truncating
// would give 3 for the first. readPixel has to round the same way, or it would look at a different
// pixel from the one just set.
TEST_F(Display320, CoordinatesRoundHalvesToEven) {
    struct Case {
        float given;
        int drawn;
    };
    const Case cases[] = {{2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {0.9f, 1}, {1.3f, 1}};
    for (const Case& c : cases) {
        display.clearScreen();
        display.setPixel(c.given, c.given, 5);
        EXPECT_EQ(litPixels(), (std::vector<Point>{{c.drawn, c.drawn}})) << c.given;
        EXPECT_EQ(display.readPixel(c.given, c.given), 5);
    }
}

// Coordinates too large for 16 bits are treated as off screen and raise no error, unlike an
// oversized ellipse radius. NaN has no position at all and raises overflow.
TEST_F(Display320, CoordinatesFarOffTheScreenAreOffTheScreen) {
    display.setPixel(40000, 5, 5);
    display.setPixel(-1e9f, 5, 5);
    EXPECT_TRUE(litPixels().empty());
    EXPECT_EQ(display.readPixel(-40000, 0), -1);
    // The far end is clipped and columns 0 to 319 remain, which makes 320 pixels.
    display.drawLine(0, 50, 40000, 50, 4);
    EXPECT_EQ(litPixels().size(), 320u);
    expectRaises(kOverflow, [&] { display.setPixel(std::nanf(""), 5, 5); });
}

TEST_F(Display320, PixelsOffScreenAndColourBits) {
    display.setPixel(320, 5, 4);
    EXPECT_TRUE(litPixels().empty());
    // The last point follows the request even when no pixel is drawn, so a later relative move
    // starts from off screen.
    EXPECT_EQ(display.lastPoint(), (Point{320, 5}));
    EXPECT_EQ(display.readPixel(320, 5), -1);
    EXPECT_EQ(display.readPixel(-1, 0), -1);
    EXPECT_EQ(display.readPixel(0, 200), -1);
    EXPECT_EQ(display.lastPoint(), (Point{320, 5}));  // readPixel leaves it

    // 258 - 256 = 2. In 640x480 the mask is narrower, and 18 - 16 = 2 gives the same result.
    display.setPixel(1, 1, 258);  // only the low 8 bits
    EXPECT_EQ(display.pixelAt(1, 1), 2);
    display.setDisplayMode(DisplayMode::mode640x480);
    display.setPixel(1, 1, 18);  // only the low 4 bits
    EXPECT_EQ(display.pixelAt(1, 1), 2);
}

TEST_F(Display320, HorizontalLineIsClippedToTheScreen) {
    display.drawLine(0, 50, 320, 50, 9);
    const std::vector<Point> lit = litPixels();
    ASSERT_EQ(lit.size(), 320u);
    for (int x = 0; x < 320; ++x) EXPECT_EQ(lit[x], (Point{x, 50}));
    EXPECT_EQ(display.lastPoint(), (Point{320, 50}));

    display.clearScreen();
    // Clipping must not bend the line: x = y holds throughout, so the visible part is (0, 0) to
    // (199, 199), 200 pixels.
    display.drawLine(-100, -100, 400, 400, 9);  // a diagonal through the whole screen
    EXPECT_EQ(litPixels().size(), 200u);
    EXPECT_EQ(display.pixelAt(0, 0), 9);
    EXPECT_EQ(display.pixelAt(199, 199), 9);
}

// A line has max(dx, dy) + 1 pixels: (0, 0) to (37, 11) gives 38, and a line whose ends coincide
// gives 1. The cases cover both directions and slopes on either side of 45 degrees.
TEST_F(Display320, LinesIncludeBothEndsAndStayConnected) {
    struct Case {
        Point from, to;
    };
    const Case cases[] = {{{5, 5}, {5, 5}},   {{3, 7}, {40, 7}},   {{10, 90}, {10, 20}},
                          {{0, 0}, {37, 11}}, {{50, 3}, {12, 60}}, {{30, 30}, {10, 10}}};
    for (const Case& c : cases) {
        display.clearScreen();
        display.drawLine(c.from.x, c.from.y, c.to.x, c.to.y, 3);
        const std::vector<Point> lit = litPixels();
        const int dx = std::abs(c.to.x - c.from.x);
        const int dy = std::abs(c.to.y - c.from.y);
        EXPECT_EQ(lit.size(), static_cast<std::size_t>(std::max(dx, dy) + 1));
        EXPECT_EQ(display.pixelAt(c.from.x, c.from.y), 3);
        EXPECT_EQ(display.pixelAt(c.to.x, c.to.y), 3);
        // One pixel per step along the major axis: every column (or row) holds exactly one.
        const bool wide = dx >= dy;
        for (int k = 0; k <= std::max(dx, dy); ++k) {
            // Counting starts at the smaller coordinate, because some lines run right to left or
            // bottom to top.
            const int at = (wide ? std::min(c.from.x, c.to.x) : std::min(c.from.y, c.to.y)) + k;
            EXPECT_EQ(std::count_if(lit.begin(), lit.end(),
                                    [&](Point p) { return (wide ? p.x : p.y) == at; }),
                      1);
        }
    }
}

TEST_F(Display320, BoxesIgnoreTheOrderOfTheirCorners) {
    const float corners[][4] = {
        {10, 20, 30, 25}, {30, 25, 10, 20}, {10, 25, 30, 20}, {30, 20, 10, 25}};
    for (const auto& c : corners) {
        display.clearScreen();
        display.drawBox(c[0], c[1], c[2], c[3], 6);
        // The box is the same for any corner order, but the last point is the second corner as
        // passed: {30, 25, 10, 20} leaves (10, 20).
        EXPECT_EQ(display.lastPoint(), (Point{static_cast<int>(c[2]), static_cast<int>(c[3])}));
        int outline = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const bool inside = x >= 10 && x <= 30 && y >= 20 && y <= 25;
                const bool edge = inside && (x == 10 || x == 30 || y == 20 || y == 25);
                ASSERT_EQ(display.pixelAt(x, y), edge ? 6 : 0) << x << "," << y;
                outline += edge;
            }
        }
        // Two full rows of 21 pixels, x 10 to 30, plus two sides of 4, y 21 to 24. The corners
        // belong to the rows and are counted once.
        EXPECT_EQ(outline, 2 * 21 + 2 * 4);

        display.clearScreen();
        display.fillBox(c[0], c[1], c[2], c[3], 6);
        // Both edges are included: 21 columns by 6 rows, 126 pixels.
        EXPECT_EQ(litPixels().size(), 21u * 6u);
        EXPECT_EQ(display.pixelAt(10, 20), 6);
        EXPECT_EQ(display.pixelAt(30, 25), 6);
        EXPECT_EQ(display.lastPoint(), (Point{static_cast<int>(c[2]), static_cast<int>(c[3])}));
    }
}

TEST_F(Display320, BoxesAreClipped) {
    // Rows -10 to -1 fall away, and rows 0 to 5 remain over the full width of 320.
    display.fillBox(-10, -10, 400, 5, 2);
    EXPECT_EQ(litPixels().size(), 320u * 6u);
    display.clearScreen();
    display.drawBox(-5, 190, 10, 250, 2);  // only the right edge and part of the top show
    // The top shows x 0 to 10, 11 pixels; the right edge adds y 191 to 199, 9 more. The left and
    // bottom sides lie off screen.
    EXPECT_EQ(litPixels().size(), 11u + 9u);
    EXPECT_EQ(display.pixelAt(10, 199), 2);
    EXPECT_EQ(display.pixelAt(0, 190), 2);
}

TEST_F(Display320, DrawingCountsAsAChange) {
    std::uint64_t count = display.changeCount();
    // Stores the new count on every call, so each check covers only what happened since the
    // previous one.
    auto changed = [&] {
        const bool grew = display.changeCount() > count;
        count = display.changeCount();
        return grew;
    };
    display.setPixel(1, 1, 1);
    EXPECT_TRUE(changed());
    display.drawLine(0, 0, 5, 0, 1);
    EXPECT_TRUE(changed());
    display.fillBox(0, 0, 5, 5, 1);
    EXPECT_TRUE(changed());
    display.clearScreen();
    EXPECT_TRUE(changed());
    // Moving the cursor alters no pixel, so it must not count as a change.
    display.setTextCursor(2, 2);
    EXPECT_FALSE(changed());
}

}  // namespace
}  // namespace zyzy
