// SPDX-License-Identifier: MIT
// The high-score reader on any bytes a player could leave in "zyzy.zy": five rows, or "Input
// past end of file", or "Overflow". A table that reads is written by the game's own rewrite and
// read back unchanged but for the upper case (and the apostrophe for a double quote) that
// writing gives its names. The rewrite works in a folder in memory (/dev/shm where there is
// one), so that its syncs cost nothing.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "FuzzInput.h"
#include "pc/RuntimeError.h"
#include "scores/HighScoreFile.h"

using namespace zyzy;

namespace {

std::filesystem::path scratchFolder() {
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
    return base / ("zyzy-fuzz-scores-" + std::to_string(::getpid()));
}

// The game rewrites "zyzy.zy" in the current folder; the fuzzer reads its corpus by the paths
// it was given, perhaps relative ones, between the inputs. So the rewrite steps into the
// scratch folder and back out again.
class InScratchFolder {
public:
    InScratchFolder() : back_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        static const bool made = [] {
            std::filesystem::create_directories(scratchFolder());
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(scratchFolder(), ignored);
            });
            return true;
        }();
        (void)made;
        fuzz::require(back_ >= 0 && ::chdir(scratchFolder().c_str()) == 0,
                      "cannot enter the scratch folder");
    }
    ~InScratchFolder() {
        fuzz::require(::fchdir(back_) == 0, "cannot leave the scratch folder");
        ::close(back_);
    }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

private:
    int back_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HighScoreTable table;
    try {
        table = highScoresFrom(std::string(fuzz::textOf(data, size)));
    } catch (const RuntimeError& error) {
        const bool named = std::strcmp(error.what(), kInputPastEnd) == 0 ||
                           std::strcmp(error.what(), kOverflow) == 0;
        if (!named) fuzz::fault(std::string("unexpected report: ") + error.what());
        return 0;
    }
    HighScoreTable back;
    try {
        const InScratchFolder inside;
        writeHighScores(table);
        back = readHighScores();
    } catch (const RuntimeError& error) {
        fuzz::fault(std::string("the written table does not read back: ") + error.what());
    }
    for (std::size_t row = 0; row < kHighScoreRows; ++row) {
        std::string name = upperCased(table[row].name);
        std::replace(name.begin(), name.end(), '"', '\'');
        fuzz::require(back[row] == (HighScoreRow{name, table[row].score}),
                      "a row changed on its way through the file");
    }
    return 0;
}
