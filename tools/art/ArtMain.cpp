// SPDX-License-Identifier: MIT
// zyzy-art: paints the game's four pictures and writes them, with the shipped high-score
// table, into the folder of the game's executable, and the game's icons into a folder of
// their own. Run by the build.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "ArtBook.h"
#include "Painters.h"
#include "pc/Display.h"
#include "pc/Picture.h"

namespace fs = std::filesystem;

namespace {

using zyzy::Display;
using zyzy::DisplayMode;
using zyzy::art::ArtBook;

// The table a fresh copy of the game ships with: five Christmas names whose scores a first
// game can beat (a total of 70 already enters the last row).
struct ShippedRow {
    const char* name;
    int score;
};
constexpr ShippedRow kShippedTable[] = {
    {"SANTA", 150}, {"RUDOLPH", 120}, {"DASHER", 100}, {"PRANCER", 80}, {"VIXEN", 60},
};

// Writes through a temporary name and renames it into place, so a failed run leaves no half
// file behind (writePicture does the same for the pictures).
void writeAtomically(const fs::path& target, const std::function<void(const fs::path&)>& write) {
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".tmp");
    try {
        write(temporary);
        fs::rename(temporary, target);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
}

Display paintedPicture(const std::function<void(Display&)>& paint) {
    Display display;
    display.setDisplayMode(DisplayMode::mode320x200);
    paint(display);
    return display;
}

void writeShippedTable(const fs::path& target) {
    writeAtomically(target, [](const fs::path& path) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const ShippedRow& row : kShippedTable) {
            out << '"' << row.name << '"' << ',' << row.score << "\r\n";
        }
        out.close();
        if (!out) throw std::runtime_error(path.string() + ": cannot write the high-score table");
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: zyzy-art ASSET_DIR BLUE_MARBLE_JPEG OUTPUT_DIR ICON_DIR\n");
        return 2;
    }
    const fs::path assets = argv[1];
    const std::string blueMarble = argv[2];
    const fs::path output = argv[3];
    const std::string icons = argv[4];
    try {
        fs::create_directories(output);
        const ArtBook sprites = ArtBook::load((assets / "sprites.txt").string());
        const ArtBook village = ArtBook::load((assets / "village.txt").string());
        const ArtBook nigeria = ArtBook::load((assets / "nigeria.txt").string());
        const ArtBook earth = ArtBook::load((assets / "earth.txt").string());
        // Everything is painted before anything is written, so a failure (a missing
        // photograph, a broken grid) leaves the files of the last good run in place.
        const std::pair<const char*, Display> pictures[] = {
            {"santa.zy",
             paintedPicture([&](Display& d) { zyzy::art::paintSpriteSheet(d, sprites); })},
            {"level1.zy", paintedPicture([&](Display& d) { zyzy::art::paintEngland(d, village); })},
            {"level2.zy", paintedPicture([&](Display& d) { zyzy::art::paintNigeria(d, nigeria); })},
            {"earth.zy",
             paintedPicture([&](Display& d) { zyzy::art::paintEarth(d, earth, blueMarble); })},
        };
        for (const auto& [name, display] : pictures) {
            zyzy::writePicture(display, (output / name).string());  // complete or not at all
        }
        writeShippedTable(output / "zyzy.zy");
        zyzy::art::writeIcons(pictures[0].second, icons);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zyzy-art: %s\n", error.what());
        return 1;
    }
    return 0;
}
