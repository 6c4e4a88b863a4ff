// SPDX-License-Identifier: MIT
// The PC keyboard's typematic default: a held key repeats first half a second after its press,
// then 30 times a second.
#pragma once

namespace zyzy {

inline constexpr double kRepeatDelaySeconds = 0.5;
inline constexpr double kRepeatsPerSecond = 30.0;

}  // namespace zyzy
