// SPDX-License-Identifier: MIT
// A recording replayed by the game itself: `zyzy --headless` in a scratch folder of its own,
// with a fresh copy of the shipped table, held to bounds of time and memory. The rows it
// booked are the rows the table holds afterwards that it did not hold before.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "scores/HighScoreFile.h"

namespace zyzy {

struct ReplayBounds {
    double virtualSeconds = 3600;  // the game's own clock: --max-time
    int cpuSeconds = 5;
    std::size_t memoryMiB = 512;  // 0: no limit (a sanitizer's build reserves terabytes)
    std::chrono::milliseconds wall{10000};
};

struct ReplayResult {
    std::vector<HighScoreRow> rows;  // in the game's code page, highest first
    std::string refusal;  // why the recording was not replayed to its end; empty when it was
};

// Replays recordings; the handler asks this of it, and the fuzz target replaces it.
class Replayer {
public:
    virtual ~Replayer() = default;
    virtual ReplayResult replay(const std::string& recording) = 0;
};

// The rows of `after` that `before` did not hold, counting equal rows: a run's row that equals
// one already there always lies below it, so neither falls off before the other.
std::vector<HighScoreRow> bookedRows(const HighScoreTable& before, const HighScoreTable& after);

class ChildReplayer final : public Replayer {
public:
    // `program` is the game, `gameFiles` the folder of its pictures and shipped table (read
    // once, here), `scratch` the folder the runs' folders are made in.
    ChildReplayer(std::filesystem::path program, const std::filesystem::path& gameFiles,
                  std::filesystem::path scratch, ReplayBounds bounds);

    ReplayResult replay(const std::string& recording) override;

private:
    std::filesystem::path program_;
    std::filesystem::path scratch_;
    ReplayBounds bounds_;
    std::map<std::string, std::string> files_;  // name: bytes
    HighScoreTable shipped_;
};

}  // namespace zyzy
