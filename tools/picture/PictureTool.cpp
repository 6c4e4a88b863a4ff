// SPDX-License-Identifier: MIT
// zyzy-picture: turns the game's pictures into PNGs and back, so they can be looked at and
// touched up in any paint program.
//   zyzy-picture to-png [--ramp 1|2] IN.zy OUT.png
//   zyzy-picture from-png [--ramp 1|2] IN.png OUT.zy
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "PictureConvert.h"

namespace {

// Works through the command line by hand, then passes two file names and a ramp number to one of
// the two converters. Nothing is opened before the whole command line has been accepted. The exit
// status tells callers the cause: 2 for a command line that was turned down, 1 when a converter
// threw, 0 when it returned.
constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;

void usage() {
    std::fprintf(stderr,
                 "usage: zyzy-picture to-png [--ramp 1|2] IN.zy OUT.png\n"
                 "       zyzy-picture from-png [--ramp 1|2] IN.png OUT.zy\n"
                 "--ramp shows (or matches) a level picture in the colours its level\n"
                 "introduction sets. An indexed PNG keeps its palette indices; a true-colour PNG\n"
                 "is mapped to the nearest colours of the 320x200 palette, with a warning for\n"
                 "every colour that had to move. Save as indexed PNG to keep apart entries of\n"
                 "the same colour, such as 15 and 31 (both white).\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        usage();
        return kExitUsage;
    }
    const std::string command = args[0];
    int ramp = 0;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--ramp") {
            // Only the exact texts "1" and "2" pass, so the std::stoi below, which stands outside
            // the try block, cannot throw.
            if (i + 1 >= args.size() || (args[i + 1] != "1" && args[i + 1] != "2")) {
                std::fprintf(stderr, "zyzy-picture: --ramp takes 1 (England) or 2 (Nigeria)\n");
                return kExitUsage;
            }
            // Stepping i past the value keeps it from being counted as a file name; a repeated
            // --ramp overrides the earlier one.
            ramp = std::stoi(args[++i]);
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            std::fprintf(stderr, "zyzy-picture: unknown option %s\n", args[i].c_str());
            usage();
            return kExitUsage;
        } else {
            // A lone "-" lands here too, as a file name. Options may stand before, between or
            // after the files.
            files.push_back(args[i]);
        }
    }
    if ((command != "to-png" && command != "from-png") || files.size() != 2) {
        usage();
        return kExitUsage;
    }
    try {
        if (command == "to-png") {
            zyzy::pictureToPng(files[0], files[1], ramp);
        } else {
            zyzy::pngToPicture(files[0], files[1], ramp);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zyzy-picture: %s\n", error.what());
        return kExitBadInput;
    }
    return 0;
}
