// SPDX-License-Identifier: MIT
// Picture files into display memory, sprites cut from the screen and XORed back onto it, and the
// picture writer of the build tools; fixture files live in a fresh temporary folder.
#include "pc/Picture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "ExpectRaises.h"
#include "ScratchFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/RuntimeError.h"

namespace zyzy {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes pictureFile(unsigned segment, unsigned offset, unsigned length, const Bytes& data,
                  std::uint8_t marker = kPictureMarker) {
    Bytes file(kPictureHeaderSize + data.size());
    file[0] = marker;
    const unsigned words[] = {segment, offset, length};
    for (std::size_t k = 0; k < 3; ++k) {
        file[1 + 2 * k] = static_cast<std::uint8_t>(words[k] & 0xFF);
        file[2 + 2 * k] = static_cast<std::uint8_t>(words[k] >> 8);
    }
    std::copy(data.begin(), data.end(), file.begin() + kPictureHeaderSize);
    return file;
}

// A picture whose pixel o holds o * 7 mod 256, so that every place is told apart.
Bytes patternData(std::size_t count) {
    Bytes data(count);
    for (std::size_t o = 0; o < count; ++o) data[o] = static_cast<std::uint8_t>(o * 7);
    return data;
}

class Picture : public ::testing::Test {
protected:
    Picture() { display.setDisplayMode(DisplayMode::mode320x200); }

    std::string write(const std::string& name, const Bytes& bytes) const {
        const fs::path path = folder / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    const ScratchFolder folder;
    Display display;
};

TEST_F(Picture, AFullScreenFileFillsTheScreen) {
    const Bytes data = patternData(kFullScreenBytes);
    const std::string path = write("level1.zy", pictureFile(kDisplaySegment, 0, 64000, data, 0));
    const Palette palette = display.palette();
    const std::uint64_t changes = display.changeCount();
    loadPicture(display, path);  // marker 0 instead of 0xFD loads all the same
    EXPECT_EQ(display.pixels(), data);
    EXPECT_EQ(display.pixelAt(5, 1), static_cast<std::uint8_t>(325 * 7));
    EXPECT_EQ(display.palette(), palette);
    EXPECT_GT(display.changeCount(), changes);
}

TEST_F(Picture, ShortFilesRaiseBadFileModeAndKeepWhatWasRead) {
    Bytes cut = pictureFile(kDisplaySegment, 0, 64000, patternData(kFullScreenBytes));
    cut.pop_back();
    const std::string path = write("cut.zy", cut);
    expectRaises(kBadFileMode, [&] { loadPicture(display, path); });
    EXPECT_EQ(display.pixelAt(318, 199), static_cast<std::uint8_t>(63998 * 7));
    EXPECT_EQ(display.pixelAt(319, 199), 0);

    display.clearScreen();
    for (std::size_t size : {0, 1, 6}) {
        const Bytes header = pictureFile(kDisplaySegment, 0, 3, {});
        const std::string shortHeader =
            write("header.zy", Bytes(header.begin(), header.begin() + size));
        expectRaises(kBadFileMode, [&] { loadPicture(display, shortHeader); });
    }
    EXPECT_EQ(display.pixels(), Bytes(kFullScreenBytes, 0));
}

// A picture cut off anywhere, as a failed copy leaves it: each length gives "Bad file mode"
// with every byte that was there in display memory and nothing past it. The file grows one
// byte at a time, so each load also shows that nothing of a longer file is taken for data.
TEST_F(Picture, APictureCutAtEveryLength) {
    const Bytes whole = pictureFile(kDisplaySegment, 0, 64000, patternData(kFullScreenBytes));
    const std::string path = write("santa.zy", {});
    std::ofstream out(path, std::ios::binary);
    std::size_t wrongLengths = 0, firstWrong = 0;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        bool right = false;
        try {
            loadPicture(display, path);
        } catch (const RuntimeError& error) {
            const std::size_t got = length < kPictureHeaderSize ? 0 : length - kPictureHeaderSize;
            right = std::string(error.what()) == kBadFileMode &&
                    (got == 0 || display.pixels()[got - 1] == whole[length - 1]) &&
                    display.pixels()[got] == 0;
        }
        if (!right && wrongLengths++ == 0) firstWrong = length;
        out.put(static_cast<char>(whole[length])).flush();
    }
    EXPECT_EQ(wrongLengths, 0u) << "the first at " << firstWrong << " bytes";
    loadPicture(display, path);
    EXPECT_EQ(display.pixels(), patternData(kFullScreenBytes));
}

TEST_F(Picture, MissingFile) {
    expectRaises(kFileNotFound, [&] { loadPicture(display, (folder / "earth.zy").string()); });
}

// What is not a regular file reads as a bad one, as a folder always did: a FIFO is never
// waited on, a device never read without end.
TEST_F(Picture, OnlyARegularFileIsLoaded) {
    ASSERT_EQ(::mkfifo((folder / "fifo.zy").c_str(), 0600), 0);
    fs::create_directory(folder / "folder.zy");
    fs::create_symlink("/dev/zero", folder / "zero.zy");
    for (const char* name : {"fifo.zy", "folder.zy", "zero.zy"}) {
        SCOPED_TRACE(name);
        expectRaises(kBadFileMode, [&] { loadPicture(display, (folder / name).string()); });
    }
}

TEST_F(Picture, TheHeaderDecidesThePlace) {
    // Offset 100, three bytes; bytes after them are ignored.
    loadPicture(display, write("a.zy", pictureFile(kDisplaySegment, 100, 3, {1, 2, 3, 4, 5})));
    EXPECT_EQ(display.pixelAt(99, 0), 0);
    EXPECT_EQ(display.pixelAt(100, 0), 1);
    EXPECT_EQ(display.pixelAt(102, 0), 3);
    EXPECT_EQ(display.pixelAt(103, 0), 0);

    // Past the 64000 visible bytes nothing shows and nothing wraps around.
    loadPicture(display, write("b.zy", pictureFile(kDisplaySegment, 63998, 5, {6, 7, 8, 9, 10})));
    EXPECT_EQ(display.pixelAt(318, 199), 6);
    EXPECT_EQ(display.pixelAt(319, 199), 7);
    EXPECT_EQ(display.pixelAt(0, 0), 0);

    // Another segment is not display memory: read and dropped, but still checked for length.
    const Bytes before = display.pixels();
    loadPicture(display, write("c.zy", pictureFile(0xB800, 0, 4, {9, 9, 9, 9})));
    EXPECT_EQ(display.pixels(), before);
    const std::string shortOther = write("d.zy", pictureFile(0xB800, 0, 4, {9, 9}));
    expectRaises(kBadFileMode, [&] { loadPicture(display, shortOther); });
}

TEST_F(Picture, OnlyThe320x200ModeHasPictures) {
    const std::string path = write("a.zy", pictureFile(kDisplaySegment, 0, 1, {1}));
    display.setDisplayMode(DisplayMode::mode640x480);
    expectRaises(kIllegalFunctionCall, [&] { loadPicture(display, path); });
    SpriteImage sprite(10);
    expectRaises(kIllegalFunctionCall, [&] { captureSprite(display, 0, 0, 1, 1, sprite); });
    expectRaises(kIllegalFunctionCall, [&] { drawSpriteXor(display, 0, 0, sprite); });
}

TEST_F(Picture, WritingAndLoadingAgainGivesTheSameScreen) {
    display.setPixels(patternData(kFullScreenBytes));
    const fs::path path = folder / "santa.zy";
    writePicture(display, path.string());
    std::ifstream in(path, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 7u + 64000u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 7), (Bytes{0xFD, 0x00, 0xA0, 0, 0, 0x00, 0xFA}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    display.clearScreen();
    loadPicture(display, path.string());
    EXPECT_EQ(display.pixels(), patternData(kFullScreenBytes));
}

TEST_F(Picture, AFailedWriteLeavesNoFile) {
    const fs::path path = folder / "missing-folder" / "level2.zy";
    EXPECT_THROW(writePicture(display, path.string()), RuntimeError);
    EXPECT_FALSE(fs::exists(path));
    display.setDisplayMode(DisplayMode::mode640x480);
    EXPECT_THROW(writePicture(display, (folder / "x.zy").string()), RuntimeError);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(Picture, CaptureInAnyCornerOrder) {
    display.setPixels(patternData(kFullScreenBytes));
    const float corners[][4] = {{101, 101, 130, 115},
                                {130, 115, 101, 101},
                                {101, 115, 130, 101},
                                {130.4f, 101, 101.4f, 115}};
    for (const auto& c : corners) {
        SpriteImage sprite(301);
        captureSprite(display, c[0], c[1], c[2], c[3], sprite);
        EXPECT_EQ(sprite.widthBits(), 240);
        EXPECT_EQ(sprite.width(), 30);
        EXPECT_EQ(sprite.height(), 15);
        EXPECT_EQ(sprite.bytes()[0], 240);
        EXPECT_EQ(sprite.bytes()[1], 0);
        EXPECT_EQ(sprite.bytes()[2], 15);
        EXPECT_EQ(sprite.bytes()[3], 0);
        for (int j = 0; j < 15; ++j) {
            for (int i = 0; i < 30; ++i) {
                ASSERT_EQ(sprite.pixel(i, j), display.pixelAt(101 + i, 101 + j));
                ASSERT_EQ(sprite.bytes()[4 + j * 30 + i], display.pixelAt(101 + i, 101 + j));
            }
        }
        EXPECT_EQ(display.lastPoint(), (Point{static_cast<int>(c[2]), static_cast<int>(c[3])}));
    }
}

TEST_F(Picture, CaptureLimits) {
    display.setPixels(patternData(kFullScreenBytes));
    SpriteImage fits(17);  // 7 x 9 present: 4 + 63 = 67 bytes of 68
    captureSprite(display, 17, 13, 23, 21, fits);
    EXPECT_EQ(fits.width(), 7);

    SpriteImage small(16);
    expectRaises(kIllegalFunctionCall, [&] { captureSprite(display, 17, 13, 23, 21, small); });
    EXPECT_EQ(small.height(), 0);  // nothing written

    // Rectangles that reach off the screen are refused.
    SpriteImage large(1000);
    const float outside[][4] = {
        {-1, 0, 5, 5}, {315, 0, 320, 5}, {0, 195, 5, 200}, {0, -0.6f, 5, 5}};
    for (const auto& c : outside) {
        expectRaises(kIllegalFunctionCall,
                     [&] { captureSprite(display, c[0], c[1], c[2], c[3], large); });
    }
    captureSprite(display, 314, 190, 319, 199, large);  // the bottom-right corner itself
    EXPECT_EQ(large.pixel(5, 9), display.pixelAt(319, 199));
}

TEST_F(Picture, DrawingTwiceRestoresTheScreen) {
    display.fillBox(17, 13, 23, 21, 12);
    display.fillBox(19, 15, 21, 19, 0);  // a hole of index 0 inside the present
    SpriteImage present(101);
    captureSprite(display, 17, 13, 23, 21, present);
    display.clearScreen();

    display.fillBox(50, 30, 53, 40, 3);  // half of the place is coloured, half black
    const Bytes before = display.pixels();
    drawSpriteXor(display, 50, 30, present);
    EXPECT_EQ(display.pixelAt(54, 30), 12);      // over black: the sprite's own colour
    EXPECT_EQ(display.pixelAt(50, 30), 12 ^ 3);  // over colour: the indices mix
    EXPECT_EQ(display.pixelAt(53, 33), 3);       // index 0 leaves the screen alone
    EXPECT_EQ(display.pixelAt(57, 30), 0);       // right of the sprite
    EXPECT_EQ(display.lastPoint(), (Point{50, 30}));
    drawSpriteXor(display, 50, 30, present);
    EXPECT_EQ(display.pixels(), before);
}

TEST_F(Picture, SpritesMustLieWhollyOnTheScreen) {
    display.fillBox(17, 13, 23, 21, 12);
    SpriteImage present(101);  // 7 x 9
    captureSprite(display, 17, 13, 23, 21, present);
    struct Case {
        float x, y;
        bool drawn;
    };
    const Case cases[] = {{313, 0, true},   {314, 0, false},    {-0.5f, 0, true},
                          {-1, 0, false},   {0, 191, true},     {0, 192, false},
                          {0, -0.5f, true}, {313.5f, 0, false}, {0, 1e10f, false}};
    for (const Case& c : cases) {
        display.clearScreen();
        if (c.drawn) {
            drawSpriteXor(display, c.x, c.y, present);
            const int x = c.x < 0 ? 0 : static_cast<int>(c.x);
            const int y = c.y < 0 ? 0 : static_cast<int>(c.y);
            EXPECT_EQ(display.pixelAt(x, y), 12) << c.x << "," << c.y;
            EXPECT_EQ(display.pixelAt(x + 6, y + 8), 12) << c.x << "," << c.y;
        } else {
            expectRaises(kIllegalFunctionCall, [&] { drawSpriteXor(display, c.x, c.y, present); });
            EXPECT_EQ(display.pixels(), Bytes(kFullScreenBytes, 0));
        }
    }
}

}  // namespace
}  // namespace zyzy
