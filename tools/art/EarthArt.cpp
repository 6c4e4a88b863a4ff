// SPDX-License-Identifier: MIT
// "earth.zy": the world seen from above the North Pole, so that the route interlude's dots
// run from Santa's home at the pole down to England, on to Nigeria, out over the Atlantic and
// back. Made from NASA's Blue Marble, sorted into a few flat land and sea tones that read well
// at 320x200.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "JpegImage.h"
#include "Painters.h"

namespace zyzy::art {

namespace {

// The projection: a north-polar azimuthal view with the pole at (160, 15), Greenwich pointing
// down the screen and turned 9 degrees towards the east, the distance from the pole growing
// as 0.46 * colatitude^1.36 pixels. The 320x200 pixels are 1.2 times taller than wide on a
// 4:3 monitor, hence the vertical stretch.
constexpr double kPoleX = 160.0, kPoleY = 15.0;
constexpr double kPixelAspect = 1.2;
constexpr double kScale = 0.46, kPower = 1.36;
constexpr double kTurnDegrees = 9.0;
constexpr int kSubSamples = 4;  // per pixel and axis

enum class Ground { deepSea, shallowSea, ice, forest, grass, steppe, desert, rock, count };

// Palette entries of the default 320x200 palette, kept clear of reds so that the route's
// bright red dots (entry 40) stand out everywhere, and clear of the entries other screens
// set (the menu's 201..205, the level ramps' 171..200, the title's 250 and 251).
constexpr std::array<int, static_cast<std::size_t>(Ground::count)> kGroundColour{
    1,   // deep sea: dark blue
    9,   // shallow sea: lighter blue
    31,  // ice and snow: white
    2,   // forest: dark green
    71,  // grassland: light green
    69,  // dry steppe: yellow-green
    67,  // desert: sand
    28,  // bare rock and tundra: grey
};
constexpr int kGraticule = 32;  // lines of latitude and longitude over the sea: bright blue
constexpr int kCoast = 104;     // the sea's edge along every coast: deep navy
constexpr double kGraticuleStep = 30.0;

struct LatLon {
    double latitude;   // degrees north
    double longitude;  // degrees east
};

LatLon unproject(double x, double y) {
    const double dx = x - kPoleX;
    const double dy = (y - kPoleY) * kPixelAspect;
    const double radius = std::hypot(dx, dy);
    const double colatitude = std::pow(radius / kScale, 1.0 / kPower);
    double longitude = std::atan2(dx, dy) * 180.0 / std::numbers::pi - kTurnDegrees;
    if (longitude < -180.0) longitude += 360.0;
    return {90.0 - colatitude, longitude};
}

Ground classify(const std::array<int, 3>& rgb) {
    const int red = rgb[0], green = rgb[1], blue = rgb[2];
    const int brightest = std::max({red, green, blue}), darkest = std::min({red, green, blue});
    if (darkest > 160 && brightest - darkest < 50 && blue + 8 >= red) return Ground::ice;
    if (blue > red + 12 && blue >= green) {
        return (green > 70 || blue > 140) ? Ground::shallowSea : Ground::deepSea;
    }
    if (red > 140 && green > 110) return Ground::desert;
    if (green >= red && green > blue) return brightest < 60 ? Ground::forest : Ground::grass;
    if (red > green + 25) return Ground::rock;
    return Ground::steppe;
}

std::array<int, 3> sample(const RgbImage& map, const LatLon& place) {
    const double u = (place.longitude + 180.0) / 360.0;
    const double v = (90.0 - place.latitude) / 180.0;
    const int x = std::clamp(static_cast<int>(u * map.width), 0, map.width - 1);
    const int y = std::clamp(static_cast<int>(v * map.height), 0, map.height - 1);
    return map.at(x, y);
}

// The ground that most of a pixel's sub-samples show.
Ground groundAt(const RgbImage& map, int x, int y) {
    std::array<int, static_cast<std::size_t>(Ground::count)> votes{};
    for (int j = 0; j < kSubSamples; ++j) {
        for (int i = 0; i < kSubSamples; ++i) {
            const LatLon place =
                unproject(x + (i + 0.5) / kSubSamples - 0.5, y + (j + 0.5) / kSubSamples - 0.5);
            ++votes[static_cast<std::size_t>(classify(sample(map, place)))];
        }
    }
    return static_cast<Ground>(std::max_element(votes.begin(), votes.end()) - votes.begin());
}

bool isSea(Ground ground) {
    return ground == Ground::deepSea || ground == Ground::shallowSea;
}

bool onGraticule(int x, int y) {
    const LatLon here = unproject(x, y);
    const LatLon right = unproject(x + 1, y);
    const LatLon below = unproject(x, y + 1);
    auto crosses = [](double a, double b) {
        return std::floor(a / kGraticuleStep) != std::floor(b / kGraticuleStep) &&
               std::abs(a - b) < kGraticuleStep;
    };
    return crosses(here.latitude, right.latitude) || crosses(here.latitude, below.latitude) ||
           crosses(here.longitude, right.longitude) || crosses(here.longitude, below.longitude);
}

}  // namespace

void paintEarth(Display& display, const ArtBook& earth, const std::string& blueMarbleJpeg) {
    const RgbImage map = readJpeg(blueMarbleJpeg);
    const int width = display.width(), height = display.height();
    std::vector<Ground> ground(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) ground[y * width + x] = groundAt(map, x, y);
    }
    auto groundOf = [&](int x, int y) {
        return ground[std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1)];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Ground here = groundOf(x, y);
            int colour = kGroundColour[static_cast<std::size_t>(here)];
            if (isSea(here)) {
                const bool coast = !isSea(groundOf(x - 1, y)) || !isSea(groundOf(x + 1, y)) ||
                                   !isSea(groundOf(x, y - 1)) || !isSea(groundOf(x, y + 1));
                if (coast) {
                    colour = kCoast;
                } else if (onGraticule(x, y)) {
                    colour = kGraticule;
                }
            }
            display.setPixel(x, y, colour);
        }
    }
    // Santa's home up and to the left of the pole, clear of the first dots going out and the
    // last dots coming home.
    const ArtGrid& home = earth.grid("santasHome");
    stamp(display, home, static_cast<int>(kPoleX) - home.width - 4,
          static_cast<int>(kPoleY) - home.height);
}

}  // namespace zyzy::art
