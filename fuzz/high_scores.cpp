// The high-score reader on any bytes a player could leave in "zyzy.zy": five rows, or "Input
// past end of file", or "Overflow". A table that reads is written by the game's own rewrite and
// read back unchanged but for the upper case (and the apostrophe for a double quote) that
// writing gives its names. The rewrite works in a folder in memory (/dev/shm where there is
// one), so that its syncs cost nothing.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "FuzzInput.h"
#include "platform/RuntimeError.h"
#include "scores/HighScoreFile.h"

using namespace zyzy;

namespace {

void enterScratchFolder() {
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
    const std::filesystem::path folder = base / ("zyzy-fuzz-scores-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool entered = (enterScratchFolder(), true);
    (void)entered;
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
