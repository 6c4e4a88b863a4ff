// SPDX-License-Identifier: MIT
// The pictures, the shipped high-score table and the picture tool that the build puts next to
// the game: the files' format, the sprites, the chimneys under their zones, the game-over fall,
// the route on the world map, and the tool's round trip and its errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <png.h>

#include "ScratchFolder.h"
#include "common/Levels.h"
#include "common/SpriteSheet.h"
#include "media/PngFile.h"
#include "pc/Display.h"
#include "pc/Picture.h"
#include "pc/Rounding.h"

namespace zyzy {
namespace {

namespace fs = std::filesystem;

// Kept as a string, not a path, because the tests join it with plain text for picture names and
// shell commands alike.
const std::string kBinDir = ZYZY_BIN_DIR;

// Reads through stream-buffer iterators, which skip no whitespace, so binary bytes arrive
// unchanged. A file that does not open yields an empty vector, not an exception, so callers check
// the size before they index.
std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a new display on each call, so a test can hold a level and the sprite sheet at the same
// time, each with its own pixels and palette.
Display pictureOnScreen(const std::string& name) {
    Display display;
    display.setDisplayMode(DisplayMode::mode320x200);
    loadPicture(display, kBinDir + "/" + name);
    return display;
}

// Components run from 0 to 63, as in the VGA palette, not to 255.
struct Rgb6 {
    int red, green, blue;
};
Rgb6 colourOf(const Display& display, int index) {
    // A palette entry packs red in its low byte, then green, then blue: 63 << 8 unpacks to (0, 63,
    // 0).
    const PaletteColour colour = display.palette()[static_cast<std::size_t>(index)];
    return {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
}

// --- the picture files --------------------------------------------------------------------------

class ArtPictureFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ArtPictureFile, IsAFullScreenPictureForDisplayMemory) {
    const std::vector<std::uint8_t> bytes = fileBytes(kBinDir + "/" + GetParam());
    // Seven header bytes and 320 * 200 = 64000 pixels. The assertion stops the test here, so the
    // header checks below cannot index past a shorter file.
    ASSERT_EQ(bytes.size(), 64007u);
    EXPECT_EQ(bytes[0], 0xFD);
    // The header's words are little-endian: the bytes 00 A0 give 0xA000, the segment of the VGA
    // graphics memory.
    EXPECT_EQ(bytes[1] | bytes[2] << 8, 0xA000);  // segment
    EXPECT_EQ(bytes[3] | bytes[4] << 8, 0);       // offset
    EXPECT_EQ(bytes[5] | bytes[6] << 8, 64000);   // length
}

INSTANTIATE_TEST_SUITE_P(Art, ArtPictureFile,
                         ::testing::Values("santa.zy", "level1.zy", "level2.zy", "earth.zy"));

// --- the sprites --------------------------------------------------------------------------------

struct SpriteCase {
    // Also becomes the suffix of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    SpriteRect rect;
    bool clearBorder;  // the whole outermost ring of the rectangle is index 0
};

class ArtSprite : public ::testing::TestWithParam<SpriteCase> {};

// Cuts the sprite out of the sheet, checks the sheet just outside the rectangle, then flood-fills
// the cut-out twice: over index 0 from the edges and over the drawing from one of its pixels.
// Comparing the filled counts with the plain counts finds holes and stray specks.
TEST_P(ArtSprite, IsOneShapeOnIndexZeroInsideItsRectangle) {
    const SpriteCase& sprite = GetParam();
    Display sheet = pictureOnScreen(kSpriteSheetFile);
    const SpriteRect& r = sprite.rect;
    SpriteImage image(r.bufferCells);
    captureSprite(sheet, r.x1, r.y1, r.x2, r.y2, image);
    ASSERT_EQ(image.width(), r.width());
    ASSERT_EQ(image.height(), r.height());
    const int w = image.width(), h = image.height();

    // Nothing of the drawing runs on past the rectangle, which would cut it off.
    for (int x = r.x1 - 1; x <= r.x2 + 1; ++x) {
        // The rectangle's corners are inclusive, so the ring to inspect lies one pixel beyond
        // them. This loop runs one column wider on both sides and so covers the ring's corners,
        // which the loop over y leaves out.
        EXPECT_EQ(sheet.readPixel(x, r.y1 - 1), 0) << x;
        EXPECT_EQ(sheet.readPixel(x, r.y2 + 1), 0) << x;
    }
    for (int y = r.y1; y <= r.y2; ++y) {
        EXPECT_EQ(sheet.readPixel(r.x1 - 1, y), 0) << y;
        EXPECT_EQ(sheet.readPixel(r.x2 + 1, y), 0) << y;
    }
    if (sprite.clearBorder) {
        for (int i = 0; i < w; ++i)
            EXPECT_TRUE(image.pixel(i, 0) == 0 && image.pixel(i, h - 1) == 0);
        for (int j = 0; j < h; ++j)
            EXPECT_TRUE(image.pixel(0, j) == 0 && image.pixel(w - 1, j) == 0);
    }

    // The index-0 pixels all reach the rectangle's edge (no holes that would show the sky
    // through the shape), and the other pixels form one 8-connected shape (no stray specks that
    // XOR would smear over the picture).
    auto flood = [&](int startX, int startY, bool zeros, std::vector<char>& seen) {
        // Works with a stack of its own instead of recursion and returns how many pixels this call
        // newly marked in `seen`.
        std::vector<std::pair<int, int>> todo{{startX, startY}};
        int count = 0;
        while (!todo.empty()) {
            const auto [x, y] = todo.back();
            todo.pop_back();
            // The bounds come first because `seen` and the image can be indexed only inside them.
            // A pixel may be pushed by several neighbours; `seen` makes it count once.
            if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x]) continue;
            if ((image.pixel(x, y) == 0) != zeros) continue;
            seen[y * w + x] = 1;
            ++count;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // Index 0 spreads to four neighbours, the shape to eight. The step (1, 1) is
                    // therefore taken for the shape but not for index 0, so a diagonal line of the
                    // drawing holds together and the background cannot leak through it.
                    if (!zeros || dx == 0 || dy == 0) todo.push_back({x + dx, y + dy});
                }
            }
        }
        return count;
    };
    std::vector<char> outside(static_cast<std::size_t>(w * h), 0);
    int zeros = 0, shape = 0;
    std::pair<int, int> shapePixel{-1, -1};
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const int index = image.pixel(i, j);
            if (index == 0) {
                ++zeros;
                // All the edge fills share `outside`, so a fill that starts on a pixel reached
                // earlier adds nothing and no pixel is counted twice.
                if (i == 0 || j == 0 || i == w - 1 || j == h - 1) flood(i, j, true, outside);
            } else {
                ++shape;
                // Ends up as the last shape pixel in row order. Any of them would do as the start,
                // since a connected shape is reached in full from each of its pixels.
                shapePixel = {i, j};
                // Ramp entries change with the level, the others belong to the menu and title.
                EXPECT_FALSE(index >= 171 && index <= 205) << index << " at " << i << "," << j;
                EXPECT_FALSE(index == 250 || index == 251) << index;
            }
        }
    }
    // Passing this also means that shapePixel has left its initial (-1, -1) and is a real starting
    // point for the second fill.
    ASSERT_GT(shape, w * h / 5) << "the shape is nearly empty";
    int reached = 0;
    // The marks are 0 or 1, so their sum is the number of index-0 pixels reached from the edge.
    for (char seen : outside) reached += seen;
    EXPECT_EQ(reached, zeros) << "index-0 holes inside the shape";
    std::vector<char> connected(static_cast<std::size_t>(w * h), 0);
    // A speck apart from the main shape makes the count fall short of `shape`, whichever part the
    // fill starts in.
    EXPECT_EQ(flood(shapePixel.first, shapePixel.second, false, connected), shape);
}

INSTANTIATE_TEST_SUITE_P(Art, ArtSprite,
                         ::testing::Values(SpriteCase{"santaRight", kSantaRightRect, true},
                                           SpriteCase{"santaLeft", kSantaLeftRect, true},
                                           SpriteCase{"present", kPresentRect, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// --- the chimneys of level 1 --------------------------------------------------------------------

// The index-0 region around a pixel, 4-connected, up to `limit` pixels.
std::set<std::pair<int, int>> darkRegion(const Display& display, int x, int y, std::size_t limit) {
    std::set<std::pair<int, int>> region;
    std::vector<std::pair<int, int>> todo{{x, y}};
    // The region grows by one pixel at a time, so the fill stops at limit + 1. With a limit of
    // 400, a result of 401 means that the region is larger than allowed, without walking the whole
    // sky.
    while (!todo.empty() && region.size() <= limit) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        // The insertion doubles as the visited check: its `second` is false for a pixel already in
        // the region, whose neighbours are then not pushed again.
        if (display.readPixel(px, py) != 0 || !region.insert({px, py}).second) continue;
        todo.insert(todo.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
    }
    return region;
}

// A present leaves the sleigh at y 45 and falls 2 pixels a frame; sideways it may stand at any
// fraction. At every place inside a zone, the present's bottom row must lie over the chimney's
// mouth: dark pixels closed in by the chimney, not the open sky.
TEST(ArtChimneys, EveryScoringPresentLandsInItsChimneysMouth) {
    const Display level = pictureOnScreen("level1.zy");
    Display sheet = pictureOnScreen(kSpriteSheetFile);
    SpriteImage present(kPresentRect.bufferCells);
    captureSprite(sheet, kPresentRect.x1, kPresentRect.y1, kPresentRect.x2, kPresentRect.y2,
                  present);
    const int bottom = present.height() - 1;
    constexpr std::size_t kMouthLimit = 400;  // a chimney's mouth, far smaller than the sky

    // Holds one pixel for each mouth: the first of its set, which is the leftmost and, in that
    // column, the topmost. A complete region gives the same pixel wherever its fill began, so a
    // repeat means the same mouth.
    std::set<std::pair<int, int>> mouthsSeen;
    for (const ChimneyZone& zone : chimneyZones) {
        SCOPED_TRACE(zone.points);
        std::set<std::pair<int, int>> mouth;
        // Counts the places tried, so that a zone which no present position falls into fails the
        // test instead of passing unchecked.
        int positions = 0;
        // Visits 45, 47 and so on up to 199, the rows a present can pass at 2 pixels a frame.
        for (int y = 45; y < 200; y += 2) {
            // Starts at the next float after xAbove and stops short of xBelow, leaving out both
            // bounds, in steps of an eighth of a pixel.
            for (float x = std::nextafter(zone.xAbove, zone.xBelow); x < zone.xBelow; x += 0.125f) {
                if (!zone.contains(x, static_cast<float>(y))) continue;
                ++positions;
                const long left = roundHalfEven(x);
                for (int i = 0; i < present.width(); ++i) {
                    // Index-0 pixels are not part of the drawing, so they need not lie over the
                    // mouth.
                    if (present.pixel(i, bottom) == 0) continue;
                    const int px = static_cast<int>(left) + i, py = y + bottom;
                    ASSERT_EQ(level.readPixel(px, py), 0) << "x " << x << " y " << y;
                    if (mouth.empty()) {
                        // The first drawn pixel over the zone fixes its mouth; all later pixels
                        // and positions must fall in that same region, not merely in some dark
                        // spot.
                        mouth = darkRegion(level, px, py, kMouthLimit);
                        ASSERT_LE(mouth.size(), kMouthLimit) << "open to the sky at " << px;
                    }
                    EXPECT_TRUE(mouth.count({px, py})) << "another hole at " << px << "," << py;
                }
            }
        }
        ASSERT_GT(positions, 0);
        EXPECT_TRUE(mouthsSeen.insert(*mouth.begin()).second) << "two zones share a chimney";
    }
}

// --- the game-over fall -------------------------------------------------------------------------

class ArtFall : public ::testing::TestWithParam<const char*> {};

// The sleigh drops 2 pixels a step, swaying, until the picture 10 rows below its corner shows
// another colour than 0, 1 or 15. It must land while the sprite still fits on the screen.
TEST_P(ArtFall, SleighLandsAboveTheBottomEdgeWhereverItFalls) {
    const Display level = pictureOnScreen(GetParam());
    constexpr int kSpriteHeight = 16;  // santaLeft, the taller of the two
    // Tries 13 heights by 286 columns, 3718 falls in all, since the sway depends on the start and
    // the ground differs from column to column.
    for (int startY = 24; startY <= 36; ++startY) {
        for (int startX = 10; startX <= 295; ++startX) {
            float santaX = static_cast<float>(startX), santaY = static_cast<float>(startY);
            float swayPhase = 0;
            int colour = 0;
            // From an even start the last corner that passes is 182, where the sprite ends at 198.
            // One step further gives 184 + 16 = 200, which ends the loop and fails the assertion,
            // even if that last step found ground.
            while (santaY + kSpriteHeight <= 199) {
                santaY += 2;
                swayPhase += 0.5f;
                // The phase advances before its cosine is taken, so the first step shifts the
                // sleigh by cos(0.5) * 0.9, about 0.79. Swapping the two lines would change each
                // column the fall passes through.
                santaX = std::cos(swayPhase) * 0.9f + santaX;
                colour = level.readPixel(santaX, santaY + 10);
                if (colour != 0 && colour != 1 && colour != 15) break;
            }
            ASSERT_LE(santaY + kSpriteHeight, 199)
                << "falls to the bottom from " << startX << "," << startY;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Art, ArtFall, ::testing::Values("level1.zy", "level2.zy"));

TEST(ArtLevelTwo, LandingMarkFallsOnGround) {
    const Display level = pictureOnScreen("level2.zy");
    // The introduction blacks out a disc of radius 5 round (117, 160); it must show.
    for (int y = 152; y <= 168; ++y) {
        // Index 0 would be lost against the blackened disc. The disc spans 112 to 122 by 155 to
        // 165, so the area checked adds 5 columns and 3 rows on each side.
        for (int x = 107; x <= 127; ++x) EXPECT_NE(level.readPixel(x, y), 0) << x << "," << y;
    }
}

// --- the world map ------------------------------------------------------------------------------

bool isSea(const Display& display, int x, int y) {
    const Rgb6 c = colourOf(display, display.readPixel(x, y));
    // Blue must exceed both others strictly, so greys and ties count as land.
    return c.blue > c.red && c.blue > c.green;
}

// The route interlude plots its dots in bright red; nothing red may hide them.
TEST(ArtEarth, RouteDotsStandOutAndEndOverTheRightPlaces) {
    const Display earth = pictureOnScreen("earth.zy");
    struct Segment {
        int steps;
        float dx, dy;
    };
    // Each segment is a number of dots and the move after each dot. The position carries over from
    // one segment to the next, so changing one shifts all that follow.
    static constexpr Segment kRoute[] = {
        {28, 0.4f, 2}, {45, 0.9f, 2}, {44, -3, -1.51f}, {46, 1.7f, -1.7f}};
    float x = 160, y = 15;
    for (const Segment& segment : kRoute) {
        for (int step = 0; step < segment.steps; ++step) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int index = earth.readPixel(x + dx, y + dy);
                    const Rgb6 c = colourOf(earth, index);
                    // Red means at least 32 of 63 with green and blue at most half of it: (40, 20,
                    // 20) counts, (40, 21, 20) does not.
                    EXPECT_FALSE(c.red >= 32 && c.green * 2 <= c.red && c.blue * 2 <= c.red)
                        << "red " << index << " near the dot at " << x << "," << y;
                }
            }
            x += segment.dx;
            y += segment.dy;
        }
    }
    // These are the last dots plotted, one move before the segment's end. Segment 1 makes 27 moves
    // from (160, 15): 160 + 27 * 0.4 = 170.8 and 15 + 27 * 2 = 69, hence (171, 69).
    EXPECT_FALSE(isSea(earth, 171, 69)) << "segment 1 ends on England";
    EXPECT_FALSE(isSea(earth, 211, 159)) << "segment 2 ends on Nigeria";
    EXPECT_TRUE(isSea(earth, 83, 96)) << "segment 3 ends over the Atlantic";
}

// --- the shipped high-score table ---------------------------------------------------------------

TEST(ArtHighScores, FiveRowsAFirstGameCanBeat) {
    const std::vector<std::uint8_t> bytes = fileBytes(kBinDir + "/zyzy.zy");
    const std::string text(bytes.begin(), bytes.end());
    // A quoted name of capitals and spaces that starts with a letter, a score of up to five digits
    // without leading zeros, and CR LF.
    const std::regex row("\"([A-Z][A-Z ]*)\",(0|[1-9][0-9]{0,4})\r\n");
    std::vector<int> scores;
    auto rest = text.cbegin();
    std::smatch match;
    // match_continuous makes a row start exactly at `rest`, so stray bytes end the loop instead of
    // being skipped, and the check below then finds `rest` short of the end.
    while (
        std::regex_search(rest, text.cend(), match, row, std::regex_constants::match_continuous)) {
        scores.push_back(std::stoi(match[2]));
        rest = match[0].second;
    }
    EXPECT_EQ(rest, text.cend()) << "bytes outside the row format";
    ASSERT_EQ(scores.size(), 5u);
    // Equal neighbours are allowed; a score may not rise from one row to the next.
    for (std::size_t i = 1; i < scores.size(); ++i) EXPECT_LE(scores[i], scores[i - 1]);
    EXPECT_GT(70, scores.back()) << "a total of 70 must enter the table";
}

// --- the picture tool ---------------------------------------------------------------------------

class ArtPictureTool : public ::testing::Test {
protected:
    fs::path file(const std::string& name) const { return folder_ / name; }

    // Runs zyzy-picture with `arguments`; returns its exit status, its error output in `errors`.
    int run(const std::string& arguments, std::string* errors = nullptr) const {
        const fs::path log = file("stderr.txt");
        // The shell splits this line, so paths in `arguments` must hold no spaces. The redirection
        // truncates the log, so it holds the messages of the latest run alone.
        const std::string command =
            kBinDir + "/zyzy-picture " + arguments + " 2>" + log.string() + " >/dev/null";
        const int status = std::system(command.c_str());
        if (errors != nullptr) {
            const std::vector<std::uint8_t> text = fileBytes(log);
            errors->assign(text.begin(), text.end());
        }
        // A status that is no normal exit becomes -1, which matches none of the statuses the tests
        // expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // GoogleTest builds a new fixture for each test, so each one starts with an empty folder.
    const ScratchFolder folder_;
};

TEST_F(ArtPictureTool, IndexedPngRoundTripsAndShowsTheRamp) {
    const std::string level = kBinDir + "/level1.zy";
    ASSERT_EQ(run("to-png --ramp 1 " + level + " " + file("level1.png").string()), 0);
    const PngImage png = readPng(file("level1.png").string());
    ASSERT_TRUE(png.indexed);
    // Palette values are scaled from 63 to 255: 30 * 255 / 63 is 121.4, stored as 121, and green 2
    // gives 8.
    EXPECT_EQ(png.palette[186], (std::array<std::uint8_t, 3>{0, 121, 0}));  // green 30 of 63
    EXPECT_EQ(png.palette[200], (std::array<std::uint8_t, 3>{0, 8, 0}));    // green 2
    ASSERT_EQ(run("from-png " + file("level1.png").string() + " " + file("back.zy").string()), 0);
    // Equality of the whole file, header included, also shows that the ramp changed colours in the
    // PNG's palette but no pixel's index.
    EXPECT_EQ(fileBytes(file("back.zy")), fileBytes(level));
}

TEST_F(ArtPictureTool, TrueColourIsMatchedToTheNearestEntriesWithWarnings) {
    std::vector<std::uint8_t> rgb(320 * 200 * 3, 0);
    const std::uint8_t offRed[3] = {250, 10, 10};  // nearest is entry 40, (63, 0, 0)
    for (int i = 0; i < 320; ++i) std::copy(offRed, offRed + 3, rgb.begin() + i * 3);
    rgb[320 * 3 * 5] = rgb[320 * 3 * 5 + 1] = rgb[320 * 3 * 5 + 2] = 255;  // white: exact
    // libpng's simplified interface needs the structure zeroed before its version and format are
    // set.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 320;
    image.height = 200;
    image.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(
        png_image_write_to_file(&image, file("rgb.png").c_str(), 0, rgb.data(), 0, nullptr));

    std::string errors;
    ASSERT_EQ(run("from-png " + file("rgb.png").string() + " " + file("rgb.zy").string(), &errors),
              0);
    const std::vector<std::uint8_t> picture = fileBytes(file("rgb.zy"));
    ASSERT_EQ(picture.size(), 64007u);
    // Pixel (x, y) lies at 7 + 320 * y + x, after the header. The checks take both ends of the red
    // top row, the white pixel that starts row 5 and the black one that starts the bottom row.
    EXPECT_EQ(picture[7], 40);
    EXPECT_EQ(picture[7 + 319], 40);
    EXPECT_EQ(picture[7 + 320 * 5], 15);
    EXPECT_EQ(picture[7 + 320 * 199], 0);
    // The run succeeds and still writes to standard error, so the warning is looked for there:
    // 250, 10, 10 is FA0A0A, and 320 pixels are the one red row.
    EXPECT_NE(errors.find("#FA0A0A (320 pixels) moved to entry 40"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("#FFFFFF"), std::string::npos) << "an exact colour did not move";
}

TEST_F(ArtPictureTool, BadInputFailsCleanlyWithoutWritingAnything) {
    std::ofstream(file("junk.png")) << "not a picture";
    std::vector<std::uint8_t> shortPicture = fileBytes(kBinDir + "/level2.zy");
    // One byte short of a full picture, with its header intact.
    shortPicture.resize(64006);
    std::ofstream(file("short.zy"), std::ios::binary)
        .write(reinterpret_cast<const char*>(shortPicture.data()), 64006);
    std::vector<std::uint8_t> elsewhere = fileBytes(kBinDir + "/level2.zy");
    elsewhere[2] = 0xB8;  // segment 0xB800: the text screen, not the graphics memory
    std::ofstream(file("text-memory.zy"), std::ios::binary)
        .write(reinterpret_cast<const char*>(elsewhere.data()), 64007);
    const std::uint8_t tiny[4] = {0, 1, 2, 3};
    const PaletteColour palette[4] = {0, 63, 63 << 8, 63 << 16};
    // A valid indexed PNG, so its size of 2 by 2 is what the tool has to refuse.
    writeIndexedPng(file("tiny.png").string(), 2, 2, tiny, palette, 4);

    struct Case {
        std::string arguments;
        int status;
    };
    const std::string out = file("out").string();
    // Status 1 stands for a file that cannot be used or written, 2 for a command line that is
    // wrong in itself: a bad ramp, a missing output name or an unknown command.
    const Case cases[] = {
        {"from-png " + file("junk.png").string() + " " + out, 1},
        {"from-png " + file("tiny.png").string() + " " + out, 1},
        {"from-png " + file("missing.png").string() + " " + out, 1},
        {"to-png " + file("short.zy").string() + " " + out, 1},
        {"to-png " + file("text-memory.zy").string() + " " + out, 1},
        {"to-png " + kBinDir + "/level1.zy " + file("no/such/folder/x.png").string(), 1},
        {"to-png --ramp 3 " + kBinDir + "/level1.zy " + out, 2},
        {"to-png " + kBinDir + "/level1.zy", 2},
        {"paint " + kBinDir + "/level1.zy " + out, 2},
    };
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_EQ(run(c.arguments, &errors), c.status) << c.arguments;
        EXPECT_FALSE(errors.empty()) << c.arguments;
        // Most cases share this output name, so a file left by one would make the later checks
        // fail too.
        EXPECT_FALSE(fs::exists(out)) << c.arguments;
    }
    // The four inputs made above and the log that run() writes; any other name in the folder was
    // left by the tool.
    const std::set<std::string> made{"junk.png", "short.zy", "text-memory.zy", "tiny.png",
                                     "stderr.txt"};
    for (const auto& entry : fs::directory_iterator(folder_)) {  // no temporary files left
        EXPECT_TRUE(made.count(entry.path().filename().string())) << entry.path();
    }
}

}  // namespace
}  // namespace zyzy
