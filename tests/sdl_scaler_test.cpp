// SPDX-License-Identifier: MIT
// The window's scaling worked out without a window: where the picture goes for each way, and
// the line copies that give every row and column of the frame the same share of the window.
#include "backends/window/SdlScaler.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace zyzy {
namespace {

// x, y, width, height: comparable and printable.
std::tuple<int, int, int, int> corners(const SDL_Rect& rect) {
    return {rect.x, rect.y, rect.w, rect.h};
}

TEST(Scaling, NamesOnTheCommandLine) {
    EXPECT_EQ(scalingNamed("sharp"), Scaling::sharp);
    EXPECT_EQ(scalingNamed("pixel"), Scaling::pixel);
    EXPECT_EQ(scalingNamed("smooth"), Scaling::smooth);
    EXPECT_EQ(scalingNamed("Sharp"), std::nullopt);
    EXPECT_EQ(scalingNamed(""), std::nullopt);
}

TEST(Scaling, WhereThePictureGoes) {
    struct Case {
        Scaling scaling;
        PixelSize frame;
        PixelSize output;
        SDL_Rect picture;
    };
    const Case cases[] = {
        // Sharp and smooth fill the largest 4:3 rectangle, centred.
        {Scaling::sharp, {320, 200}, {1280, 960}, {0, 0, 1280, 960}},
        {Scaling::sharp, {320, 200}, {1920, 1080}, {240, 0, 1440, 1080}},
        {Scaling::smooth, {640, 480}, {1000, 1000}, {0, 125, 1000, 750}},
        // Pixel: whole multiples, the columns' chosen for the rows' to come nearest to 4:3.
        {Scaling::pixel, {320, 200}, {1280, 960}, {160, 80, 960, 800}},
        {Scaling::pixel, {320, 200}, {640, 480}, {0, 40, 640, 400}},
        {Scaling::pixel, {320, 200}, {1600, 1200}, {0, 0, 1600, 1200}},
        {Scaling::pixel, {320, 200}, {1920, 1080}, {320, 40, 1280, 1000}},
        {Scaling::pixel, {640, 480}, {1280, 1000}, {0, 20, 1280, 960}},
        // A narrow window takes smaller rows than fit, for columns that fit.
        {Scaling::pixel, {320, 200}, {640, 1000}, {0, 300, 640, 400}},
        // A window smaller than the frame shows it shrunk to 4:3 after all.
        {Scaling::pixel, {320, 200}, {300, 200}, {17, 0, 266, 199}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(corners(pictureRect(c.scaling, c.frame, c.output)), corners(c.picture))
            << c.frame.width << "x" << c.frame.height << " in " << c.output.width << "x"
            << c.output.height;
    }
}

TEST(Scaling, CoverageCopiesOfAFewLines) {
    // Three lines to seven: each covers 7/3 lines, edges at 2 1/3 and 4 2/3. The first two
    // have two whole lines each and go in one copy.
    std::vector<LineCopy> expected = {
        {0, 0, 4, 255, 2}, {2, 4, 3, 255, 1}, {0, 2, 1, 85, 1}, {1, 4, 1, 170, 1}};
    EXPECT_EQ(coverageCopies(3, 7), expected);
    // Whole multiples are one plain copy.
    expected = {{0, 0, 12, 255, 3}};
    EXPECT_EQ(coverageCopies(3, 12), expected);
}

TEST(Scaling, EveryLineCoversItsShareOfTheTarget) {
    struct Stretch {
        int from;
        int to;
    };
    for (Stretch s : {Stretch{200, 480}, Stretch{200, 960}, Stretch{200, 750}, Stretch{320, 1000},
                      Stretch{320, 333}, Stretch{480, 1080}, Stretch{200, 200}}) {
        // Lay the copies over the target as the renderer blends them: each target line ends
        // up a mix of source lines.
        std::vector<std::map<int, double>> target(s.to);
        for (const LineCopy& copy : coverageCopies(s.from, s.to)) {
            ASSERT_GE(copy.first, 0);
            ASSERT_LE(copy.first + copy.count, s.to);
            int each = copy.count / copy.sources;
            ASSERT_EQ(each * copy.sources, copy.count);
            for (int line = copy.first; line < copy.first + copy.count; ++line) {
                double alpha = copy.alpha / 255.0;
                for (auto& [source, weight] : target[line]) weight *= 1 - alpha;
                target[line][copy.source + (line - copy.first) / each] += alpha;
            }
        }
        std::vector<double> covered(s.from);
        for (int line = 0; line < s.to; ++line) {
            double total = 0;
            for (auto [source, weight] : target[line]) {
                if (weight > 0) covered[source] += weight;
                total += weight;
            }
            EXPECT_NEAR(total, 1.0, 1e-9) << s.from << " to " << s.to << ", line " << line;
            EXPECT_LE(target[line].size(), 2u) << s.from << " to " << s.to << ", line " << line;
        }
        // Rounding a share to 1/255 moves it by at most half of that.
        for (int line = 0; line < s.from; ++line) {
            EXPECT_NEAR(covered[line], double(s.to) / s.from, 1.0 / 255)
                << s.from << " to " << s.to << ", source line " << line;
        }
    }
}

}  // namespace
}  // namespace zyzy
