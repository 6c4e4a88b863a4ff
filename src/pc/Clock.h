// SPDX-License-Identifier: MIT
// The BIOS clock: the time of day counted in ticks of the PIT's channel 0 (65536 / 1193180 s,
// 18.2 a second), read as seconds since midnight; and the sleep that counts those ticks.
#pragma once

#include <cstdint>

namespace zyzy {

class Backend;
class Keyboard;

inline constexpr double kPitHz = 1193180.0;
inline constexpr double kTickSeconds = 65536.0 / kPitHz;
inline constexpr std::int64_t kTicksPerDay = 0x1800B0;  // the BIOS rolls over after this many
inline constexpr float kSecondsPerDay = 86400.0f;

class Clock {
public:
    Clock(Backend& backend, Keyboard& keyboard) : backend_(backend), keyboard_(keyboard) {}

    // Seconds since midnight, in steps of one tick, falling back to 0 at midnight.
    float clockSeconds();

    // The game's "read the clock until it says `target`" loop, as one sleep. The loop of the
    // original would never end if midnight came first; this one ends when the clock wraps.
    // `target` is a double: late in the day a single float steps by 1/128 s, too coarse to
    // hold a reading plus a fraction of a tick.
    void waitForClock(double target);

    // The game's "read the clock, then poll until it reads more than that" loop: waits until
    // the clock's next step, the step to 0 at midnight included. The end is a tick count, not a
    // float reading, so the wait lasts one step at every time of day (in the evening a single
    // float cannot tell a reading from that reading plus a few thousandths).
    void waitForNextTick();

    // Waits n seconds counted in ticks (18 n + round(n / 5) of them), or until a key is pressed;
    // with n = 0 (or n of 131072 and more) only a key ends it. The key stays in the buffer.
    void sleepSeconds(std::int32_t n);

    // A reading taken after `since` but across midnight is a day larger: a level that starts at
    // 23:59:30 keeps its 60 seconds. Readings more than half a day apart count as wrapped.
    static float continuousSince(float reading, float since);

private:
    std::int64_t ticksNow();                   // ticks since midnight, 0..kTicksPerDay-1
    double timeOfTick(std::int64_t absolute);  // backend time at which an absolute tick begins
    std::int64_t absoluteTicksNow();           // ticks since the midnight before the start

    Backend& backend_;
    Keyboard& keyboard_;
};

}  // namespace zyzy
