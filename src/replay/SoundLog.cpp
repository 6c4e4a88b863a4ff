// Writing the sound log: the rows come from the player's output side, as it starts each entry.
#include "replay/SoundLog.h"

#include <stdexcept>

#include "sound/SoundPlayer.h"

namespace zyzy {

SoundLog::SoundLog(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) throw std::runtime_error(path + ": cannot write");
    std::fputs("start_s,periods,divisor,counted\n", file_);
}

SoundLog::~SoundLog() {
    close();
}

void SoundLog::attach(SoundPlayer& player) {
    player.setEntryLog([this](double startSeconds, const SoundEntry& entry) {
        if (!file_) return;  // closed
        std::fprintf(file_, "%.6f,%u,%u,%d\n", startSeconds, unsigned{entry.periods},
                     unsigned{entry.divisor}, entry.counted ? 1 : 0);
    });
}

void SoundLog::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace zyzy
