// SPDX-License-Identifier: MIT
// The flight loop's frames in virtual time, for scripts that press keys in chosen frames.
#pragma once

#include "ScriptLine.h"
#include "backends/headless/HeadlessBackend.h"
#include "common/GameState.h"
#include "common/PaceDelay.h"

namespace zyzy {

// A frame at speed 500 in virtual time: its pacing, one clock read and one key poll. The level
// start reads the clock twice before the first frame.
inline const double kFrameSeconds =
    paceCounts(kDefaultSpeed, 5, 0) * kSecondsPerCount + 2 * HeadlessBackend::kPollSeconds;
inline constexpr double kFirstFrameAt = 2 * HeadlessBackend::kPollSeconds;

// Halfway through frame `frame` (from 1) of a flight entered at `entry`: in its pacing, while
// the screen shows it.
inline double during(int frame, double entry = 0) {
    return entry + kFirstFrameAt + (frame - 0.5) * kFrameSeconds;
}

// A press at this time is the key that frame `frame` polls.
inline double pressFor(int frame, double entry = 0) {
    return during(frame - 1, entry);
}

}  // namespace zyzy
