// SPDX-License-Identifier: MIT
// The picture the window's tap tables make of a screenshot: a headless run's indexed PNG scaled
// as the window scales it into a window of a given size, written as a PPM for the window tests
// to hold the real window's image against, pixel for pixel.
//
// Usage: zyzy-scaled-picture sharp|pixel|smooth WIDTH HEIGHT SHOT.png OUT.ppm
#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "backends/window/SurfaceScaler.h"
#include "media/PngFile.h"

namespace {

// The 6-bit palette value that the DAC widens to the 8-bit colour the screenshot keeps.
zyzy::PaletteColour sixBitColour(const std::array<std::uint8_t, 3>& rgb) {
    auto channel = [](int value) { return (value * 63 + 127) / 255; };
    return zyzy::paletteColour(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s sharp|pixel|smooth WIDTH HEIGHT SHOT.png OUT.ppm\n",
                     argv[0]);
        return 2;
    }
    const auto scaling = zyzy::scalingNamed(argv[1]);
    const int width = std::stoi(argv[2]);
    const int height = std::stoi(argv[3]);
    const zyzy::PngImage shot = zyzy::readPng(argv[4]);
    if (!scaling || !shot.indexed || width <= 0 || height <= 0) {
        std::fprintf(stderr, "%s: wants a way of scaling, a size and an indexed PNG\n", argv[0]);
        return 2;
    }
    zyzy::ScreenFrame frame;
    frame.mode =
        shot.width == 320 ? zyzy::DisplayMode::mode320x200 : zyzy::DisplayMode::mode640x480;
    frame.width = shot.width;
    frame.height = shot.height;
    frame.pixels = shot.indices;
    for (std::size_t entry = 0; entry < shot.palette.size(); ++entry) {
        frame.palette[entry] = sixBitColour(shot.palette[entry]);
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface) return 1;
    zyzy::SurfaceScaler(*scaling).draw(frame, *surface, {width, height});
    std::ofstream out(argv[5], std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            const char rgb[3] = {static_cast<char>(row[x] >> 16), static_cast<char>(row[x] >> 8),
                                 static_cast<char>(row[x])};
            out.write(rgb, 3);
        }
    }
    SDL_FreeSurface(surface);
    return out ? 0 : 1;
}
