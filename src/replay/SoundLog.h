// The sound log of a run: one CSV row for every sound the speaker's player starts, with its
// start in the game's seconds, so that two runs can be compared note by note.
#pragma once

#include <cstdio>
#include <string>

namespace zyzy {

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
    void close();

private:
    std::FILE* file_ = nullptr;
};

}  // namespace zyzy
