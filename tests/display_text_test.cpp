// SPDX-License-Identifier: MIT
// Text output on the graphics screen (glyph cells, wrapping, scrolling, control bytes) and the
// printed forms of numbers. Glyphs are checked against the font tables themselves.
#include <gtest/gtest.h>

#include <string>

#include "pc/Display.h"
#include "pc/Font.h"

namespace zyzy {
namespace {

// Prints text and compares screen cells bit by bit with the font tables, so a wrong glyph,
// position or colour is reported with its pixel. The fixture enters 320x200, which has 40 columns
// and 25 rows of 8-pixel cells; tests that switch to 640x480 get 16-pixel cells. Where it matters
// that a cell was left alone, the screen is painted first, since blank and untouched cells look
// alike on black. The number tests need no display.
class DisplayText : public ::testing::Test {
protected:
    DisplayText() { display.setDisplayMode(DisplayMode::mode320x200); }

    // Whether the cell at (row, column) shows `code` in `ink` on index 0, as the font has it.
    ::testing::AssertionResult cellShows(int row, int column, unsigned char code, int ink) const {
        const int height = display.geometry().cellHeight;
        // The cell height chooses the table, so the same check serves both modes.
        const unsigned char* glyph = height == 8 ? kFont8x8[code] : kFont8x16[code];
        for (int j = 0; j < height; ++j) {
            for (int i = 0; i < 8; ++i) {
                // The highest bit of a glyph byte is the leftmost pixel.
                const int expected = (glyph[j] & (0x80 >> i)) != 0 ? ink : 0;
                // Cells count from 1 and pixels from 0: row 3, column 5 starts at x = 32, y = 16.
                const int actual = display.pixelAt(8 * (column - 1) + i, height * (row - 1) + j);
                if (actual != expected) {
                    return ::testing::AssertionFailure()
                           << "cell " << row << "," << column << " pixel " << i << "," << j
                           << " is " << actual << ", the font says " << expected;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult cellIsBlank(int row, int column) const {
        // With ink 0 every pixel is expected to be 0 whatever the glyph, so the character code
        // does not matter.
        return cellShows(row, column, 0, 0);
    }

    // Paints the screen, so that untouched cells are told apart from blank ones.
    void paintBackground(long colour) {
        display.fillBox(0, 0, display.width() - 1, display.height() - 1, colour);
    }

    Display display;
};

TEST_F(DisplayText, GlyphsFillTheirWholeCell) {
    paintBackground(9);
    display.setTextColour(14);
    display.setTextCursor(3, 5);
    display.printText("A\x11\x10", false);
    EXPECT_TRUE(cellShows(3, 5, 'A', 14));
    EXPECT_TRUE(cellShows(3, 6, 0x11, 14));  // the wind display's left-pointing triangle
    EXPECT_TRUE(cellShows(3, 7, 0x10, 14));
    EXPECT_EQ(display.textCursor(), (TextCursor{3, 8}));
    // x = 56 is the first pixel of column 8, and x = 31 below is the last one of column 4: the
    // direct neighbours of the printed text.
    EXPECT_EQ(display.pixelAt(8 * 7, 16), 9);  // the next cell is untouched
    EXPECT_EQ(display.pixelAt(8 * 4 - 1, 16), 9);

    display.setDisplayMode(DisplayMode::mode640x480);
    display.setTextColour(13);
    display.setTextCursor(30, 80);
    display.printText("Z", false);
    EXPECT_TRUE(cellShows(30, 80, 'Z', 13));
    // Column 81 is a position past the edge. Printing in the last cell leaves the cursor there and
    // does not wrap or scroll until more output comes.
    EXPECT_EQ(display.textCursor(), (TextCursor{30, 81}));
}

TEST_F(DisplayText, TextsMoveToTheNextRowRatherThanSplit) {
    const std::string text26(26, 'X');
    // 26 characters from column 15 end exactly at column 40, so the text still fits and stays on
    // its row.
    display.setTextCursor(4, 15);
    display.printText(text26, false);
    for (int column = 15; column <= 40; ++column) EXPECT_TRUE(cellShows(4, column, 'X', 15));
    EXPECT_TRUE(cellIsBlank(5, 1));
    EXPECT_EQ(display.textCursor(), (TextCursor{4, 41}));
    display.printText("Y", false);  // past the last column: the byte wraps first
    EXPECT_TRUE(cellShows(5, 1, 'Y', 15));
    EXPECT_EQ(display.textCursor(), (TextCursor{5, 2}));

    display.clearScreen();
    paintBackground(3);
    display.setTextCursor(4, 15);
    // 30 characters from column 15 would need column 44, so the whole text moves to row 5.
    display.printText(std::string(30, 'W'), false);
    EXPECT_EQ(display.pixelAt(8 * 14, 8 * 3), 3);  // nothing printed on row 4
    for (int column = 1; column <= 30; ++column) EXPECT_TRUE(cellShows(5, column, 'W', 15));
    EXPECT_EQ(display.textCursor(), (TextCursor{5, 31}));
}

TEST_F(DisplayText, TextsLongerThanARowAreSplit) {
    display.setTextCursor(2, 1);  // in column 1 no row is skipped first
    // 50 characters are 40 on row 2 and 10 on row 3, which leaves the cursor in column 11.
    display.printText(std::string(50, 'L'), false);
    EXPECT_TRUE(cellShows(2, 40, 'L', 15));
    EXPECT_TRUE(cellShows(3, 10, 'L', 15));
    EXPECT_EQ(display.textCursor(), (TextCursor{3, 11}));

    display.setTextCursor(6, 5);  // elsewhere the text starts on the next row, then splits
    // Row 7 takes 40 characters and row 8 the other 5; the line end then moves the cursor to row
    // 9.
    display.printText(std::string(45, 'M'), true);
    EXPECT_TRUE(cellIsBlank(6, 5));
    EXPECT_TRUE(cellShows(7, 1, 'M', 15));
    EXPECT_TRUE(cellShows(8, 5, 'M', 15));
    EXPECT_EQ(display.textCursor(), (TextCursor{9, 1}));
}

TEST_F(DisplayText, LineEnds) {
    display.setTextCursor(7, 12);
    display.printText("", true);
    EXPECT_EQ(display.textCursor(), (TextCursor{8, 1}));
    // Column 38 leaves room for exactly three characters. The line end must advance one row, not
    // wrap first and then advance again.
    display.setTextCursor(8, 41 - 3);
    display.printText("ABC", true);  // exactly fills the row
    EXPECT_TRUE(cellShows(8, 40, 'C', 15));
    EXPECT_EQ(display.textCursor(), (TextCursor{9, 1}));
}

// Rows 1 to 24 scroll while row 25 stays fixed. A line end on either of the last two rows gives
// the same result: row 1 is lost, the rest of the window moves up, and the cursor lands on the
// emptied row 24.
TEST_F(DisplayText, ALineEndAtTheBottomScrollsTheWindow) {
    for (const int lastRow : {24, 25}) {
        display.clearScreen();
        display.setTextCursor(1, 1);
        display.printText("1", false);
        display.setTextCursor(2, 1);
        display.printText("2", false);
        display.setTextCursor(24, 1);
        display.printText("W", false);
        display.setTextCursor(25, 3);
        display.printText("S", false);
        display.setTextCursor(lastRow, 10);
        display.printText("", true);
        EXPECT_TRUE(cellShows(1, 1, '2', 15)) << lastRow;
        EXPECT_TRUE(cellShows(23, 1, 'W', 15)) << lastRow;
        EXPECT_TRUE(cellIsBlank(24, 1)) << lastRow;
        EXPECT_TRUE(cellShows(25, 3, 'S', 15)) << lastRow;  // below the window: stays
        EXPECT_EQ(display.textCursor(), (TextCursor{24, 1})) << lastRow;
    }

    // With 30 rows the scrolling starts from row 29, so B moves to row 28 and T from row 2 to row
    // 1.
    display.setDisplayMode(DisplayMode::mode640x480);
    display.setTextCursor(29, 1);
    display.printText("B", false);
    display.setTextCursor(2, 1);
    display.printText("T", false);
    display.setTextCursor(29, 2);
    display.printText("", true);
    EXPECT_TRUE(cellShows(28, 1, 'B', 15));
    EXPECT_TRUE(cellShows(1, 1, 'T', 15));
    EXPECT_EQ(display.textCursor(), (TextCursor{29, 1}));
}

TEST_F(DisplayText, ControlBytes) {
    paintBackground(2);
    display.setTextCursor(5, 10);
    display.printText("\a", false);  // the bell is ignored
    EXPECT_EQ(display.textCursor(), (TextCursor{5, 10}));
    EXPECT_EQ(display.pixelAt(8 * 9, 8 * 4), 2);
    // A and B go to columns 10 and 11, then C is printed in column 1 of the same row.
    display.printText("AB\rC", false);  // carriage return: back to column 1
    EXPECT_TRUE(cellShows(5, 1, 'C', 15));
    EXPECT_EQ(display.textCursor(), (TextCursor{5, 2}));
    // D follows C in column 2, and the line feed returns to column 1 as well as moving down, so E
    // starts row 6.
    display.printText("D\nE", false);  // line feed: a line end
    EXPECT_TRUE(cellShows(6, 1, 'E', 15));
    EXPECT_EQ(display.textCursor(), (TextCursor{6, 2}));
}

// A leading blank takes the place of the minus sign, and one blank follows the number. The last
// two values are the 16-bit limits.
TEST(NumberForms, Integers) {
    EXPECT_EQ(formatInteger(0), " 0 ");
    EXPECT_EQ(formatInteger(70), " 70 ");
    EXPECT_EQ(formatInteger(-5), "-5 ");
    EXPECT_EQ(formatInteger(32767), " 32767 ");
    EXPECT_EQ(formatInteger(-32768), "-32768 ");
}

// Values are rounded to seven significant digits, and the zero before the point is dropped.
// 1234567 still fits as it is, while 12345678 needs an eighth digit and becomes 1.234568E+07.
// Negative zero prints without a sign.
TEST(NumberForms, Singles) {
    struct Case {
        float value;
        const char* shown;
    };
    const Case cases[] = {
        {20, " 20 "},
        {-3.5f, "-3.5 "},
        {0.5f, " .5 "},
        {0.05f, " .05 "},
        {15000000, " 1.5E+07 "},
        {0.000000015f, " 1.5E-08 "},
        {0, " 0 "},
        {-0.0f, " 0 "},
        {1000.0f - 500.0f, " 500 "},
        {990, " 990 "},
        {123456.7f, " 123456.7 "},
        {1e7f, " 1E+07 "},
        {1234567, " 1234567 "},
        {12345678, " 1.234568E+07 "},
        {-16777215, "-1.677722E+07 "},
        {12345665, " 1.234567E+07 "},  // an exact 5 in the eighth digit rounds up
        {1234.5625f, " 1234.563 "},
        {0.01f, " .01 "},     // .0099999997...: the rounding carries into a new digit
        {1e-5f, " .00001 "},  // .0000099999997...
        {1e11f, " 1E+11 "},   // 99999997952
        {59.9f, " 59.9 "},
        {0.1f, " .1 "},
        {1.0f / 3.0f, " .3333333 "},
        {-0.0001234f, "-.0001234 "},
        {3e-8f, " 3E-08 "},
        {1e20f, " 1E+20 "},
    };
    for (const Case& c : cases) EXPECT_EQ(formatSingle(c.value), c.shown) << c.value;
}

}  // namespace
}  // namespace zyzy
