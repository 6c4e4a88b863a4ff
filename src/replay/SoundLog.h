// SPDX-License-Identifier: MIT
// The sound log of a run: one CSV row for every sound the speaker's player starts, with its
// start in the game's seconds, so that two runs can be compared note by note.
#pragma once

#include <memory>
#include <string>

namespace zyzy {

class OutputFile;
class SoundPlayer;

class SoundLog {
public:
    // Opens `path` and writes the header; throws std::runtime_error when it cannot.
    explicit SoundLog(const std::string& path);
    ~SoundLog();
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    // Logs every entry `player` starts from now on, until close().
    void attach(SoundPlayer& player);
    // Throws std::runtime_error, naming the file, when a row or the close failed: a disk that
    // filled up during the run is reported at its end.
    void close();

private:
    std::unique_ptr<OutputFile> file_;
};

}  // namespace zyzy
