// SPDX-License-Identifier: MIT
// Screenshots must carry the screen's palette indices and DAC colours exactly, and the reader
// must take any PNG libpng writes while failing cleanly on damaged files.
#include "media/PngFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "ScratchFolder.h"

namespace zyzy {
namespace {

namespace fs = std::filesystem;

using Rgb = std::array<std::uint8_t, 3>;

std::vector<char> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG of any layout, written straight through libpng's own writer.
struct RawPng {
    // Sets the layout only; rows and, for an indexed picture, palette must be filled before
    // writeRawPng.
    RawPng(int w, int h, int type, int depth = 8, bool adam7 = false)
        : width(w), height(h), colourType(type), bitDepth(depth), interlaced(adam7) {}
    int width;
    int height;
    int colourType;
    int bitDepth;
    bool interlaced;
    // Each row is padded to whole bytes and all have the same length, because writeRawPng finds it
    // by dividing the total by the height.
    std::vector<png_byte> rows;  // packed rows as the PNG stores them
    std::vector<png_color> palette;
};

// Gives false when the file cannot be opened, libpng reports an error or closing fails. It does
// not go through writeIndexedPng, so readPng is also tested on layouts that come from libpng
// alone.
bool writeRawPng(const fs::path& path, const RawPng& raw) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports an error by jumping back to this point, where
    // setjmp then returns non-zero. It has to be set before the calls below, which can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, raw.width, raw.height, raw.bitDepth, raw.colourType,
                 raw.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!raw.palette.empty()) {
        png_set_PLTE(png, info, raw.palette.data(), static_cast<int>(raw.palette.size()));
    }
    png_write_info(png, info);
    // Two 8-bit RGB pixels in one row make 6 / 1 = 6 bytes; two rows of eight 1-bit pixels make 2
    // / 2 = 1.
    const std::size_t rowBytes = raw.rows.size() / raw.height;
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < raw.height; ++y) {
        rowPointers.push_back(const_cast<png_bytep>(raw.rows.data() + y * rowBytes));
    }
    // Takes whole rows for interlaced pictures too and makes the seven Adam7 passes itself.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a write error can show up as late as here.
    return std::fclose(file) == 0;
}

class PngFile : public ::testing::Test {
protected:
    // The order of a directory listing is not specified, so the tests compare a single entry or
    // the count.
    std::vector<fs::path> filesInDir() const {
        return {fs::directory_iterator(dir_), fs::directory_iterator()};
    }

    const ScratchFolder dir_;
};

TEST_F(PngFile, KeepsIndicesAndWidensTheDacPalette) {
    // Channel values 0, 1, 31, 32, 42, 63 become 0, 4, 125, 130, 170, 255.
    const std::vector<PaletteColour> palette = {paletteColour(63, 0, 42), paletteColour(1, 31, 32),
                                                paletteColour(0, 0, 0), paletteColour(63, 63, 63)};
    const std::vector<std::uint8_t> pixels = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 0, 3};
    const fs::path path = dir_ / "shot.png";
    writeIndexedPng(path, 4, 3, pixels.data(), palette.data(), 4);

    const PngImage image = readPng(path);
    EXPECT_TRUE(image.indexed);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.indices, pixels);
    // The widened values fit v * 4 + v / 16 in whole numbers: 42 gives 168 + 2 = 170 and 63 gives
    // 252 + 3 = 255, so full DAC brightness becomes full 8-bit brightness.
    const std::vector<Rgb> expected = {{255, 0, 170}, {4, 125, 130}, {0, 0, 0}, {255, 255, 255}};
    EXPECT_EQ(image.palette, expected);
    EXPECT_TRUE(image.rgb.empty());
    EXPECT_EQ(filesInDir(), std::vector<fs::path>{path});  // no temporary file left behind
}

TEST_F(PngFile, WritesTheSameBytesEveryTimeWithoutATimeStamp) {
    std::vector<std::uint8_t> pixels(320 * 200);
    // Seven is odd, so 256 consecutive pixels run through all 256 indices and the whole palette is
    // used.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<PaletteColour> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = paletteColour(i % 64, (i / 4) % 64, 63 - i % 64);
    writeIndexedPng(dir_ / "a.png", 320, 200, pixels.data(), palette.data(), 256);
    writeIndexedPng(dir_ / "b.png", 320, 200, pixels.data(), palette.data(), 256);

    const std::vector<char> bytes = fileBytes(dir_ / "a.png");
    EXPECT_EQ(bytes, fileBytes(dir_ / "b.png"));
    const std::string text(bytes.begin(), bytes.end());
    // Two writes within one second could carry the same time and still compare equal, so the name
    // of PNG's time chunk is looked for as well.
    EXPECT_EQ(text.find("tIME"), std::string::npos);
    EXPECT_EQ(readPng(dir_ / "a.png").indices, pixels);
}

TEST_F(PngFile, AFailedWriteNamesThePathAndLeavesNoFile) {
    const std::vector<std::uint8_t> pixels = {0, 1};
    const std::vector<PaletteColour> palette = {0, 1};
    // The palette size is passed apart from the vector so that one case can declare fewer entries
    // than the pixels use. The message must name both the path and the cause.
    const auto expectFailure = [&](const fs::path& path, int paletteSize, const char* reason) {
        try {
            writeIndexedPng(path, 2, 1, pixels.data(), palette.data(), paletteSize);
            ADD_FAILURE() << "no error for " << path;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos);
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    };
    expectFailure(dir_ / "missing" / "shot.png", 2, "No such file");
    expectFailure(dir_ / "index.png", 1, "outside");  // index 1 with a one-entry palette
    fs::create_directory(dir_ / "taken.png");         // the rename cannot replace a folder
    expectFailure(dir_ / "taken.png", 2, "directory");
    // Only the folder made above remains: none of the three failures leaves a partial or temporary
    // file.
    EXPECT_EQ(filesInDir(), std::vector<fs::path>{dir_ / "taken.png"});
}

// Whatever stands at the name the shot once went to first is left as it is: a link to another
// file, a dangling link, a FIFO, a folder.
TEST_F(PngFile, AShotGoesAroundWhatStandsAtTheOldTemporaryName) {
    const std::vector<std::uint8_t> pixels = {0, 1};
    const std::vector<PaletteColour> palette = {0, 1};
    const fs::path shot = dir_ / "shot.png";
    const fs::path temporary = dir_ / "shot.png.tmp";
    const fs::path other = dir_ / "other.txt";
    // Each plant runs in the loop, after the folder has been emptied, and puts one obstacle at the
    // temporary name. The ASSERT_EQ in the FIFO case leaves only its lambda, so the loop would go
    // on.
    const struct {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a link to another file", [&] { fs::create_symlink(other, temporary); }},
        {"a dangling link", [&] { fs::create_symlink(dir_ / "made.txt", temporary); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0); }},
        {"a folder", [&] { fs::create_directory(temporary); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the folder itself too, hence the new one; without this the obstacle of the
        // previous round would still hold the name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(other) << "kept";
        c.plant();
        // symlink_status looks at the link itself; status would follow it and report the dangling
        // one as not found.
        const fs::file_type planted = fs::symlink_status(temporary).type();
        writeIndexedPng(shot, 2, 1, pixels.data(), palette.data(), 2);
        EXPECT_EQ(readPng(shot).indices, pixels);
        EXPECT_EQ(fs::symlink_status(temporary).type(), planted);
        // A write through the first link would change this file, and one through the dangling link
        // would create made.txt.
        EXPECT_EQ(fileBytes(other), (std::vector<char>{'k', 'e', 'p', 't'}));
        EXPECT_FALSE(fs::exists(dir_ / "made.txt"));
        // The shot, the planted obstacle and other.txt.
        EXPECT_EQ(filesInDir().size(), 3u) << "no temporary file left behind";
    }
}

// Reading never waits on a FIFO nor reads a device without end.
TEST_F(PngFile, OnlyARegularFileIsRead) {
    // No writer ever opens this FIFO, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo((dir_ / "fifo.png").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder.png");
    fs::create_symlink("/dev/zero", dir_ / "zero.png");
    for (const char* name : {"fifo.png", "folder.png", "zero.png"}) {
        try {
            readPng(dir_ / name);
            ADD_FAILURE() << name << " was read";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("not a regular file"), std::string::npos)
                << error.what();
        }
    }
}

TEST_F(PngFile, ReadsEveryIndexedBitDepthExactly) {
    for (int bitDepth : {1, 2, 4, 8}) {
        SCOPED_TRACE(bitDepth);
        RawPng raw(8, 2, PNG_COLOR_TYPE_PALETTE, bitDepth);
        const int entries = 1 << bitDepth;
        std::vector<std::uint8_t> expected;
        for (int y = 0; y < raw.height; ++y) {
            std::vector<png_byte> row((raw.width * bitDepth + 7) / 8);
            for (int x = 0; x < raw.width; ++x) {
                // Five is odd, so at 1, 2 and 4 bits the 16 pixels reach every index; at 8 bits
                // the indices go from 0 to 75 in steps of 5.
                const int index = (y * raw.width + x) * 5 % entries;  // a spread of indices
                expected.push_back(static_cast<std::uint8_t>(index));
                const int bit = x * bitDepth;
                // PNG puts the leftmost pixel in the high bits. At 2 bits pixel 5 starts at bit
                // 10, so it goes into byte 1, shifted left by 8 - 2 - 2 = 4.
                row[bit / 8] |= static_cast<png_byte>(index << (8 - bitDepth - bit % 8));
            }
            raw.rows.insert(raw.rows.end(), row.begin(), row.end());
        }
        // The palette is full at each depth, so at 8 bits it has 256 entries though the pixels use
        // only 16 of them; readPng must return them all.
        std::vector<Rgb> palette;
        for (int i = 0; i < entries; ++i) {
            const auto value = static_cast<png_byte>(i);
            raw.palette.push_back({value, static_cast<png_byte>(255 - value), 7});
            palette.push_back({value, static_cast<std::uint8_t>(255 - value), 7});
        }
        ASSERT_TRUE(writeRawPng(dir_ / "raw.png", raw));

        const PngImage image = readPng(dir_ / "raw.png");
        EXPECT_TRUE(image.indexed);
        EXPECT_EQ(image.indices, expected);
        EXPECT_EQ(image.palette, palette);
    }
}

// Nine by nine is larger than the 8 x 8 Adam7 pattern, so every pass holds pixels and the pattern
// starts again at the edges. Rows begin with 0, 4, 3, 2, 1 and so on, so a row put in its
// neighbour's place shows.
TEST_F(PngFile, ReadsInterlacedPictures) {
    RawPng raw(9, 9, PNG_COLOR_TYPE_PALETTE, 8, true);
    for (int i = 0; i < 81; ++i) raw.rows.push_back(static_cast<png_byte>(i % 5));
    for (png_byte i = 0; i < 5; ++i) raw.palette.push_back({i, i, i});
    ASSERT_TRUE(writeRawPng(dir_ / "interlaced.png", raw));
    EXPECT_EQ(readPng(dir_ / "interlaced.png").indices, raw.rows);
}

struct ColourCase {
    const char* name;
    int colourType;
    int bitDepth;
    std::vector<png_byte> row;  // two pixels
    std::vector<Rgb> rgb;
};

// Alpha is dropped and not blended: 10, 20, 30 with alpha 0 stays 10, 20, 30. Sixteen-bit samples
// come down to eight, 0x8080 to 128 and 0x0100 to 1. One-bit grey is stretched to the full range,
// so 0x80 holds a white pixel and then a black one.
TEST_F(PngFile, ReadsOtherLayoutsAsEightBitRgb) {
    const std::vector<ColourCase> cases = {
        {"rgb", PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 40, 50, 60}, {{10, 20, 30}, {40, 50, 60}}},
        {"rgba",
         PNG_COLOR_TYPE_RGBA,
         8,
         {10, 20, 30, 0, 40, 50, 60, 255},
         {{10, 20, 30}, {40, 50, 60}}},
        {"rgb16",
         PNG_COLOR_TYPE_RGB,
         16,
         {255, 255, 0, 0, 128, 128, 0, 0, 1, 0, 255, 255},
         {{255, 0, 128}, {0, 1, 255}}},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, {7, 200}, {{7, 7, 7}, {200, 200, 200}}},
        {"grey1", PNG_COLOR_TYPE_GRAY, 1, {0x80}, {{255, 255, 255}, {0, 0, 0}}},
        {"grey16",
         PNG_COLOR_TYPE_GRAY,
         16,
         {128, 128, 255, 255},
         {{128, 128, 128}, {255, 255, 255}}},
        {"greyAlpha",
         PNG_COLOR_TYPE_GRAY_ALPHA,
         8,
         {100, 0, 50, 255},
         {{100, 100, 100}, {50, 50, 50}}},
    };
    for (const ColourCase& test : cases) {
        SCOPED_TRACE(test.name);
        RawPng raw(2, 1, test.colourType, test.bitDepth);
        raw.rows = test.row;
        ASSERT_TRUE(writeRawPng(dir_ / "colour.png", raw));
        const PngImage image = readPng(dir_ / "colour.png");
        EXPECT_FALSE(image.indexed);
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 1);
        EXPECT_EQ(image.rgb, test.rgb);
        EXPECT_TRUE(image.indices.empty());
    }
}

TEST_F(PngFile, DamagedFilesThrowWithTheReason) {
    std::vector<std::uint8_t> pixels(64 * 16);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 13);
    const std::vector<PaletteColour> palette(16, paletteColour(1, 2, 3));
    writeIndexedPng(dir_ / "whole.png", 64, 16, pixels.data(), palette.data(), 16);
    const std::vector<char> whole = fileBytes(dir_ / "whole.png");

    // Every cut, from an empty file to one missing the last byte of IEND, must be reported.
    const fs::path cut = dir_ / "cut.png";
    // Each round truncates cut.png and closes it again before readPng opens it. Only the
    // exception's type is checked here; the message is checked below, for a cut at half length.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        std::ofstream(cut, std::ios::binary).write(whole.data(), static_cast<long>(length));
        EXPECT_THROW(readPng(cut), std::runtime_error) << "cut at " << length;
    }
    try {
        std::ofstream(cut, std::ios::binary)
            .write(whole.data(), static_cast<long>(whole.size() / 2));
        readPng(cut);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(cut.string()), std::string::npos) << message;
        EXPECT_NE(message.find("ends too early"), std::string::npos) << message;
    }

    std::vector<char> corrupt = whole;
    // XOR with a non-zero value is sure to change the byte, whatever it was.
    corrupt[whole.size() / 2] ^= 0x55;  // a CRC or the compressed data no longer matches
    std::ofstream(cut, std::ios::binary).write(corrupt.data(), static_cast<long>(corrupt.size()));
    EXPECT_THROW(readPng(cut), std::runtime_error);

    // A wrong signature and a missing file give the same exception type as damage, so a caller can
    // handle them all in one place.
    std::ofstream(dir_ / "text.png") << "not a picture at all";
    EXPECT_THROW(readPng(dir_ / "text.png"), std::runtime_error);
    EXPECT_THROW(readPng(dir_ / "absent.png"), std::runtime_error);
}

}  // namespace
}  // namespace zyzy
