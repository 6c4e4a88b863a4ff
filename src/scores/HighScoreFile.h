// SPDX-License-Identifier: MIT
// The high-score table and its file "zyzy.zy": five text lines of a quoted name, a comma and a
// score, read and written whole by the screens that need them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "pc/SafeFiles.h"

namespace zyzy {

inline constexpr const char* kHighScoreFile = "zyzy.zy";
// A game holds an advisory lock on this file beside the table while it reads the table and
// while it rewrites it, so that two games on one table never lose a row between them.
inline constexpr const char* kHighScoreLockFile = "zyzy.zy.lock";
// A new table is written under this name and six random characters first, and renamed over
// the table once it is whole: a crash or a full disk never leaves half a table, and no two
// games, and nobody else, share the name.
inline constexpr const char* kNewHighScoreStem = "zyzy.zy.new-";
// The reader looks at no more of a file than this. Five rows as the game writes them take at
// most 5 x (255 + 11) = 1,330 bytes; 64 KiB leaves a hand-edited table fifty times that for
// blanks, line feeds and long names, and keeps a huge file, or an endless one, from being
// read whole.
inline constexpr std::size_t kLongestHighScoreFile = 64 * 1024;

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
// error; so does anything but a regular file at the name, and, in a folder that others can
// write, a table that is not the player's own.
HighScoreTable readHighScores(const std::filesystem::path& folder = {});

// The five rows read from the bytes of a high-score file, by the same rules and with the same
// errors as readHighScores.
HighScoreTable highScoresFrom(std::string data);

// Replaces "zyzy.zy" in `folder` with the five rows, names upper-cased. The new table goes into
// a temporary file beside it first, so a failed or interrupted write leaves the old table
// whole; the failure raises the runtime's error naming its cause.
void writeHighScores(const HighScoreTable& table, const std::filesystem::path& folder = {});

// The bytes writeHighScores puts in the file for `table`.
std::string highScoreFileBytes(const HighScoreTable& table);

// Puts `row` into `table` by the rule of the name entry: the first row with a lower score
// takes it, the rows below move down one and the last falls off. A row with the same score
// stays above the new one.
void insertHighScore(HighScoreTable& table, HighScoreRow row);

// Books `row` into the table as the file holds it at this moment, by insertHighScore's rule,
// and rewrites the file: a row that another game booked since `seen` was read stays. `seen`
// (what the name entry read when it began) stands in for a file that vanished or broke
// meanwhile, which the old game's rewrite replaced with the table it held.
void enterHighScore(const HighScoreRow& row, const HighScoreTable& seen,
                    const std::filesystem::path& folder = {});

// `current` with the rows that a game booked into its copy of the table since it read `seen`
// (the rows of `mine` that `seen` did not hold) booked into it by insertHighScore's rule, in
// the order that game booked them: what another game booked into `current` meanwhile stays.
HighScoreTable mergedHighScores(HighScoreTable current, const HighScoreTable& seen,
                                const HighScoreTable& mine);

// The name with 'a' to 'z' as 'A' to 'Z'; every other byte stays.
std::string upperCased(std::string name);

// The table's lock in `folder`, held for the lifetime of this object: no other game reads or
// rewrites the table meanwhile. Raises the runtime's error when it cannot be had.
class HighScoreLock {
public:
    explicit HighScoreLock(const std::filesystem::path& folder);
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::error_code error_;
    FileLock lock_;
};

// readHighScores for the holder of the table's lock.
HighScoreTable readHighScores(const HighScoreLock& held);

}  // namespace zyzy
