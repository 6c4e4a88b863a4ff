// SPDX-License-Identifier: MIT
// The events of a script, one after the other, as the game's time reaches them.
#include "replay/ScriptFeed.h"

#include "pc/Backend.h"
#include "pc/Keyboard.h"
#include "pc/RuntimeError.h"

namespace zyzy {

ScriptFeed::ScriptFeed(Script script, ShotTaker takeShot)
    : script_(std::move(script)), takeShot_(std::move(takeShot)) {}

double ScriptFeed::nextArrival() const {
    return hasMore() ? script_.events[next_].time : kForever;
}

void ScriptFeed::deliverNext(Keyboard& keyboard) {
    const ScriptEvent& event = script_.events[next_++];
    switch (event.kind) {
        case ScriptEvent::Kind::key:
            keyboard.arrive(event.press);
            break;
        case ScriptEvent::Kind::shot:
            if (takeShot_) takeShot_(event.shotName);
            break;
        case ScriptEvent::Kind::end:
            throw ProgramExit{0};
    }
}

}  // namespace zyzy
