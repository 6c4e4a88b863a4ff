// SPDX-License-Identifier: MIT
// The VGA display the game draws on: two indexed-colour modes, a 6-bit palette, a grid of text
// cells with a cursor, and the drawing primitives of the old runtime's graphics.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zyzy {

// The platform's text mode is where the program starts and where it returns at exit; it has no
// pixels the game can draw on.
enum class DisplayMode { textMode, mode320x200, mode640x480 };

// 65536 * blue + 256 * green + red, each channel 0..63.
using PaletteColour = std::int32_t;
inline constexpr PaletteColour kKeepEntry = -1;

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct TextCursor {
    int row = 1;  // counted from 1
    int column = 1;
    bool operator==(const TextCursor&) const = default;
};

inline constexpr int kPaletteCapacity = 256;

// Graphics coordinates were 16-bit integers in the old runtime.
inline constexpr long kCoordinateMin = -32768;
inline constexpr long kCoordinateMax = 32767;
using Palette = std::array<PaletteColour, kPaletteCapacity>;

// Size of a mode: pixels, palette entries and text grid.
struct ModeGeometry {
    int width = 0;
    int height = 0;
    int paletteSize = 0;
    int columns = 0;
    int rows = 0;
    int cellHeight = 0;
    static constexpr int kCellWidth = 8;  // text cells are 8 pixels wide in every mode
};
ModeGeometry geometryOf(DisplayMode mode);

// The palette value of a colour with 6-bit channels: 65536 * blue + 256 * green + red.
constexpr PaletteColour paletteColour(int red, int green, int blue) {
    return 65536 * blue + 256 * green + red;
}

// A palette colour as the DAC put it out, each 6-bit channel widened to 8 bits as
// c * 255 / 63, rounded: red, green, blue.
std::array<std::uint8_t, 3> toRgb8(PaletteColour colour);

// The standard VGA default palette of a mode (entries past the mode's size are black).
const Palette& defaultPalette(DisplayMode mode);

class Display {
public:
    Display();  // in the platform's text mode

    // --- the services the game calls ---
    void setDisplayMode(DisplayMode mode);
    void clearScreen();
    void setTextCursor(long row, long column);
    void setTextColour(long colour);
    void printText(std::string_view text, bool endLine);
    void setPaletteEntry(long index, PaletteColour colour);
    void drawLine(float x1, float y1, float x2, float y2, long colour);
    void drawBox(float x1, float y1, float x2, float y2, long colour);
    void fillBox(float x1, float y1, float x2, float y2, long colour);
    void setPixel(float x, float y, long colour);
    int readPixel(float x, float y) const;  // -1 off screen
    void drawEllipse(float cx, float cy, float radius, long colour,
                     std::optional<float> aspect = std::nullopt);
    void floodFill(float x, float y, long fillColour, long borderColour);
    void drawTurtlePath(std::string_view path);

    // --- what backends, pictures and tests look at ---
    DisplayMode mode() const { return mode_; }
    const ModeGeometry& geometry() const { return geometry_; }
    int width() const { return geometry_.width; }
    int height() const { return geometry_.height; }
    // Row-major palette indices, width() * height() of them.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Display memory to write into directly (pictures, sprites); counted as a change.
    std::span<std::uint8_t> writablePixels() {
        markChanged();
        return pixels_;
    }
    // Replaces the whole screen; `pixels` must hold width() * height() indices.
    void setPixels(std::span<const std::uint8_t> pixels);
    std::uint8_t pixelAt(int x, int y) const { return pixels_[y * geometry_.width + x]; }
    const Palette& palette() const { return palette_; }
    TextCursor textCursor() const { return cursor_; }
    int textColour() const { return textColour_; }
    Point lastPoint() const { return lastPoint_; }
    void setLastPoint(Point point) { lastPoint_ = point; }
    // Counts every change of pixels or palette, so a backend can skip unchanged frames.
    std::uint64_t changeCount() const { return changes_; }
    void markChanged() { ++changes_; }

    // A float coordinate as a pixel: rounded half to even, held at the 16-bit range of the old
    // runtime's coordinates (far off the screen); NaN raises "Overflow".
    static int toPixel(float value);

private:
    // Helpers the drawing files share.
    void requireGraphics() const;  // the text mode has no pixels: "Illegal function call"
    std::uint8_t colourIndex(long colour) const;  // the low bits the mode keeps
    bool onScreen(long x, long y) const {
        return x >= 0 && y >= 0 && x < geometry_.width && y < geometry_.height;
    }
    void plot(long x, long y, std::uint8_t index);  // skipped off screen
    void plotLine(Point from, Point to, std::uint8_t index);
    Point centre() const { return {geometry_.width / 2, geometry_.height / 2}; }
    void lineEnd();  // column 1 of the next row, scrolling at the bottom of the window
    void scrollTextWindow();
    void drawGlyph(unsigned char code);

    DisplayMode mode_ = DisplayMode::textMode;
    ModeGeometry geometry_{};
    std::vector<std::uint8_t> pixels_;
    Palette palette_{};
    TextCursor cursor_{};
    int textColour_ = 15;
    Point lastPoint_{};
    std::uint64_t changes_ = 0;
};

// The screen forms of numbers that the old runtime's text output produced.
std::string formatInteger(std::int16_t value);
std::string formatSingle(float value);

}  // namespace zyzy
