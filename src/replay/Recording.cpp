// SPDX-License-Identifier: MIT
// Each line is flushed as it is written: a program that crashes or is killed leaves a recording
// that replays up to its last press.
#include "replay/Recording.h"

#include <stdexcept>

#include "pc/OutputFile.h"
#include "pc/PcKeys.h"
#include "replay/Script.h"
#include "replay/ScriptClock.h"

namespace zyzy {

Recording::Recording(const std::string& path, double timeOfDayAtStart)
    : file_(std::make_unique<OutputFile>(path, "recording")) {
    writeLine("# zyzy recording: zyzy --headless --script FILE replays it");
    writeLine("clock " + clockText(timeOfDayAtStart));
    if (!file_->failure().empty()) throw std::runtime_error(file_->failure());
}

Recording::~Recording() = default;

void Recording::writeLine(const std::string& line) {
    if (!file_) return;
    file_->write(line + "\n");
    file_->flush();
}

void Recording::lock(double time, const char* name, bool& recorded, bool now) {
    if (recorded == now) return;
    recorded = now;
    writeLine("at " + timeText(time) + " lock " + name + (now ? " on" : " off"));
}

void Recording::press(double time, const KeyPress& press) {
    const auto name = keyNameOf(press);
    if (!name) {
        // The window's keymap only makes presses of the PC's keys, which all have names.
        writeLine("# at " + timeText(time) + ": a press without a name was left out");
        return;
    }
    lock(time, "CapsLock", capsLock_, press.capsLock);
    lock(time, "NumLock", numLock_, press.numLock);
    writeLine("at " + timeText(time) + " key " + *name);
}

void Recording::end(double time) {
    if (!file_) return;
    writeLine("at " + timeText(time) + " end");
    const std::unique_ptr<OutputFile> file = std::move(file_);
    file->close();
}

}  // namespace zyzy
