// The high-score table and its file "zyzy.zy": five text lines of a quoted name, a comma and a
// score, read and written whole by the screens that need them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace zyzy {

inline constexpr const char* kHighScoreFile = "zyzy.zy";
// A new table is written here first and renamed over the table once it is whole, so that a
// crash or a full disk never leaves half a table.
inline constexpr const char* kNewHighScoreFile = "zyzy.zy.new";

struct HighScoreRow {
    std::string name;  // 0 to 255 characters; upper case when the game wrote it
    std::int16_t score = 0;
    bool operator==(const HighScoreRow&) const = default;
};

// Row 1 (index 0) holds the highest score.
inline constexpr std::size_t kHighScoreRows = 5;
using HighScoreTable = std::array<HighScoreRow, kHighScoreRows>;

// Reads the five rows from "zyzy.zy" in `folder` (empty: the current folder). A missing file,
// data that end before the tenth item, or a score outside the 16-bit range raise the runtime's
// error.
HighScoreTable readHighScores(const std::filesystem::path& folder = {});

// The five rows read from the bytes of a high-score file, by the same rules and with the same
// errors as readHighScores.
HighScoreTable highScoresFrom(std::string data);

// Replaces "zyzy.zy" in `folder` with the five rows, names upper-cased. The new table goes into
// a temporary file beside it first, so a failed or interrupted write leaves the old table
// whole; the failure raises the runtime's error naming its cause.
void writeHighScores(const HighScoreTable& table, const std::filesystem::path& folder = {});

// The name with 'a' to 'z' as 'A' to 'Z'; every other byte stays.
std::string upperCased(std::string name);

}  // namespace zyzy
