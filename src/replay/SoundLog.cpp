// SPDX-License-Identifier: MIT
// Writing the sound log: the rows come from the player's entry log, as it starts each entry.
#include "replay/SoundLog.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "pc/OutputFile.h"
#include "sound/SoundPlayer.h"

namespace zyzy {

SoundLog::SoundLog(const std::string& path)
    : file_(std::make_unique<OutputFile>(path, "sound log")) {
    // Out at once: a file that takes nothing is found before the run, not after it.
    file_->write("start_s,periods,divisor,counted\n");
    file_->flush();
    if (!file_->failure().empty()) throw std::runtime_error(file_->failure());
}

SoundLog::~SoundLog() = default;

void SoundLog::attach(SoundPlayer& player) {
    player.setEntryLog([this](double startSeconds, const SoundEntry& entry) {
        if (!file_) return;  // closed
        // Room for the largest double in fixed notation, which a run of any --max-time stays under.
        char row[512];
        const int length =
            std::snprintf(row, sizeof row, "%.6f,%u,%u,%d\n", startSeconds, unsigned{entry.periods},
                          unsigned{entry.divisor}, entry.counted ? 1 : 0);
        if (length > 0) file_->write({row, std::min(sizeof row - 1, std::size_t(length))});
    });
}

void SoundLog::close() {
    if (!file_) return;
    const std::unique_ptr<OutputFile> file = std::move(file_);
    file->close();
}

}  // namespace zyzy
