// SPDX-License-Identifier: MIT
// What the page sends the browser of a frame: the rows a drawing changed, the rows a palette
// change shows on, and everything after a change of mode.
#include "backends/page/ShownFrame.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/Display.h"

namespace zyzy {
namespace {

using Runs = std::vector<RowRun>;

class ShownFrameTest : public ::testing::Test {
protected:
    ShownFrameTest() {
        display.setDisplayMode(DisplayMode::mode320x200);
        shown.take(display);
    }

    Display display;
    ShownFrame shown;
};

TEST_F(ShownFrameTest, TheFirstFrameAndAnotherModeChangeEverything) {
    ShownFrame fresh;
    EXPECT_EQ(fresh.take(display).rows, (Runs{{0, 200}}));
    EXPECT_TRUE(fresh.take(display).rows.empty()) << "the same frame again changes nothing";
    display.setDisplayMode(DisplayMode::mode640x480);
    const auto& changes = fresh.take(display);
    EXPECT_EQ(changes.rows, (Runs{{0, 480}}));
    EXPECT_TRUE(changes.palette);
    fresh.forget();  // the text mode showed between them
    EXPECT_EQ(fresh.take(display).rows, (Runs{{0, 480}}));
}

TEST_F(ShownFrameTest, OnlyTheRowsADrawingChangedAreSentInRuns) {
    display.fillBox(10, 5, 20, 7, 4);       // rows 5..7
    display.setPixel(319, 8, 4);            // row 8, its last pixel: one run with them
    display.drawLine(0, 199, 319, 199, 9);  // the last row
    display.setPixel(0, 50, 0);             // drawn as it was: no change
    const auto& changes = shown.take(display);
    EXPECT_EQ(changes.rows, (Runs{{5, 4}, {199, 1}}));
    EXPECT_FALSE(changes.palette);
    EXPECT_TRUE(shown.take(display).rows.empty()) << "the kept copy took the drawing in";
}

TEST_F(ShownFrameTest, APaletteChangeSendsTheRowsThatShowTheEntry) {
    display.fillBox(0, 100, 319, 101, 201);
    display.setPixel(7, 150, 201);
    shown.take(display);
    display.setPaletteEntry(201, paletteColour(63, 0, 0));
    const auto& changes = shown.take(display);
    EXPECT_EQ(changes.rows, (Runs{{100, 2}, {150, 1}}));
    EXPECT_TRUE(changes.palette);
    const std::uint8_t* red = &shown.paletteRgba()[4 * 201];
    EXPECT_EQ((std::vector<int>{red[0], red[1], red[2], red[3]}),
              (std::vector<int>{255, 0, 0, 255}));

    display.setPaletteEntry(77, paletteColour(0, 63, 0));  // on no pixel yet
    const auto& unseen = shown.take(display);
    EXPECT_TRUE(unseen.rows.empty());
    EXPECT_TRUE(unseen.palette) << "the browser needs the colour for the pixels drawn later";
}

}  // namespace
}  // namespace zyzy
