// SPDX-License-Identifier: MIT
// Loading and writing PictureFiles, capturing sprites from the screen and drawing them by XOR,
// in the 320x200 mode where every pixel is one byte of display memory.
#include "pc/Picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "pc/Rounding.h"
#include "pc/RuntimeError.h"
#include "pc/SafeFiles.h"

namespace zyzy {

namespace {

constexpr std::size_t kSegmentAt = 1;
constexpr std::size_t kOffsetAt = 3;
constexpr std::size_t kLengthAt = 5;
constexpr int kByteBits = 8;
constexpr std::uint8_t kByteMask = 0xFF;

// The game loads pictures and moves sprites only in the 320x200 mode; elsewhere a picture or
// sprite call raises "Illegal function call".
void requireMode320(const Display& display) {
    if (display.mode() != DisplayMode::mode320x200) throw RuntimeError(kIllegalFunctionCall);
}

void putWord(std::span<std::uint8_t> bytes, std::size_t at, unsigned value) {
    bytes[at] = static_cast<std::uint8_t>(value & kByteMask);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> kByteBits) & kByteMask);
}

unsigned wordAt(const std::array<unsigned char, kPictureHeaderSize>& header, std::size_t at) {
    return header[at] | (static_cast<unsigned>(header[at + 1]) << kByteBits);
}

// XORs `count` bytes of `source` into `target`, eight at a time where it can.
void xorRow(std::uint8_t* target, const std::uint8_t* source, int count) {
    using Word = std::uint64_t;
    int i = 0;
    for (; i + static_cast<int>(sizeof(Word)) <= count; i += sizeof(Word)) {
        Word a = 0;
        Word b = 0;
        std::memcpy(&a, target + i, sizeof a);
        std::memcpy(&b, source + i, sizeof b);
        a ^= b;
        std::memcpy(target + i, &a, sizeof a);
    }
    for (; i < count; ++i) target[i] ^= source[i];
}

}  // namespace

void loadPicture(Display& display, const std::string& fileName) {
    requireMode320(display);
    // Never waits on a FIFO or reads a device without end: what is not a regular file reads
    // as a bad one, the way a folder always did.
    std::error_code error;
    const FileHandle file = openRegularFile(fileName, Links::follow, error);
    if (error == notARegularFile()) throw RuntimeError(kBadFileMode);
    if (!file) throw RuntimeError(kFileNotFound);
    // The header's length is one 16-bit word: no picture has more to read. A failed read is
    // a short file.
    const std::string bytes = readUpTo(file, kPictureHeaderSize + 0xFFFF, error);
    if (bytes.size() < kPictureHeaderSize) throw RuntimeError(kBadFileMode);

    std::array<unsigned char, kPictureHeaderSize> header{};
    std::copy_n(bytes.begin(), header.size(), header.begin());
    // The marker is not checked, as the old runtime did not check it.
    const unsigned segment = wordAt(header, kSegmentAt);
    const std::size_t offset = wordAt(header, kOffsetAt);
    const std::size_t length = wordAt(header, kLengthAt);
    const std::size_t received = std::min(length, bytes.size() - kPictureHeaderSize);
    const auto data = bytes.begin() + kPictureHeaderSize;

    // Only display memory exists in this port: data for any other segment is read (a short
    // file still fails) and dropped. Bytes past the 64000 visible ones are not shown.
    if (segment == kDisplaySegment && received > 0) {
        std::span<std::uint8_t> pixels = display.writablePixels();
        if (offset < pixels.size()) {
            std::copy_n(data, std::min(received, pixels.size() - offset),
                        pixels.begin() + static_cast<std::ptrdiff_t>(offset));
        }
    }
    if (received < length) throw RuntimeError(kBadFileMode);
}

void captureSprite(Display& display, float x1, float y1, float x2, float y2, SpriteImage& sprite) {
    requireMode320(display);
    const Point a{Display::toPixel(x1), Display::toPixel(y1)};
    const Point b{Display::toPixel(x2), Display::toPixel(y2)};
    const int left = std::min(a.x, b.x);
    const int right = std::max(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int bottom = std::max(a.y, b.y);
    // A rectangle reaching off the screen has no pixels to copy there; this port refuses it
    // rather than invent them.
    if (left < 0 || top < 0 || right >= display.width() || bottom >= display.height()) {
        throw RuntimeError(kIllegalFunctionCall);
    }
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    const std::size_t needed = SpriteImage::kHeaderBytes +
                               static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (needed > sprite.capacity()) throw RuntimeError(kIllegalFunctionCall);

    std::span<std::uint8_t> bytes = sprite.bytes();
    putWord(bytes, 0, static_cast<unsigned>(width * SpriteImage::kBitsPerPixel));
    putWord(bytes, 2, static_cast<unsigned>(height));
    std::size_t at = SpriteImage::kHeaderBytes;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) bytes[at++] = display.pixelAt(x, y);
    }
    display.setLastPoint(b);
}

void drawSpriteXor(Display& display, float x, float y, const SpriteImage& sprite) {
    requireMode320(display);
    const Point corner{Display::toPixel(x), Display::toPixel(y)};
    const int width = sprite.width();
    const int height = sprite.height();
    // A header that claims more pixels than the buffer holds cannot be drawn.
    if (SpriteImage::kHeaderBytes + static_cast<std::size_t>(width) * height > sprite.capacity()) {
        throw RuntimeError(kIllegalFunctionCall);
    }
    // No clipping: the whole sprite must lie on the screen.
    if (corner.x < 0 || corner.y < 0 || corner.x + width - 1 >= display.width() ||
        corner.y + height - 1 >= display.height()) {
        throw RuntimeError(kIllegalFunctionCall);
    }
    // Row by row: the checks above cover every pixel of the rectangle.
    const int screenWidth = display.width();
    std::uint8_t* row = display.writablePixels().data() +
                        static_cast<std::size_t>(corner.y) * screenWidth + corner.x;
    const std::uint8_t* source = sprite.bytes().data() + SpriteImage::kHeaderBytes;
    for (int j = 0; j < height; ++j, row += screenWidth, source += width) {
        xorRow(row, source, width);
    }
    display.setLastPoint(corner);
}

void writePicture(const Display& display, const std::string& fileName) {
    if (display.mode() != DisplayMode::mode320x200) {
        throw RuntimeError("writePicture: the display is not in the 320x200 mode");
    }
    std::array<std::uint8_t, kPictureHeaderSize> header{};
    header[0] = kPictureMarker;
    putWord(header, kSegmentAt, kDisplaySegment);
    putWord(header, kOffsetAt, 0);
    putWord(header, kLengthAt, static_cast<unsigned>(kFullScreenBytes));

    // Written under a name of its own and renamed at the end, so that a failed write never
    // leaves a half picture under the real name.
    std::string bytes(header.begin(), header.end());
    bytes.append(display.pixels().begin(), display.pixels().end());
    const std::filesystem::path target = fileName;
    std::error_code error;
    NewFile file(target.parent_path(), target.filename().string() + ".part-", 0666, error);
    if (error || !file.write(bytes, error) ||
        !file.commit(target, error, NewFile::Durability::unsynced)) {
        throw RuntimeError("cannot write the picture file " + fileName);
    }
}

}  // namespace zyzy
