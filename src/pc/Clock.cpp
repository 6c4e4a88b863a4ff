// SPDX-License-Identifier: MIT
// The BIOS time of day, derived from the backend's clock.
#include "pc/Clock.h"

#include <cmath>

#include "pc/Backend.h"
#include "pc/Keyboard.h"
#include "pc/Rounding.h"

namespace zyzy {

namespace {
// The sleep's count saturates like the runtime's: from here on it waits for a key only.
constexpr std::int32_t kLongestTimedSleep = 131072;
constexpr int kTicksPerSecond = 18;
}  // namespace

std::int64_t Clock::absoluteTicksNow() {
    return static_cast<std::int64_t>(
        std::floor((backend_.timeOfDayAtStart() + backend_.now()) / kTickSeconds));
}

std::int64_t Clock::ticksNow() {
    return absoluteTicksNow() % kTicksPerDay;
}

double Clock::timeOfTick(std::int64_t absolute) {
    return absolute * kTickSeconds - backend_.timeOfDayAtStart();
}

float Clock::clockSeconds() {
    backend_.chargePoll();
    // DOS reports hours, minutes, seconds and hundredths; the runtime adds them up again.
    double seconds = static_cast<double>(ticksNow()) * kTickSeconds;
    double hundredths = std::floor(seconds * 100.0);
    return static_cast<float>(hundredths / 100.0);
}

void Clock::waitForClock(double target) {
    float first = clockSeconds();
    for (float reading = first; reading < target && reading >= first; reading = clockSeconds()) {
        backend_.waitUntil(timeOfTick(absoluteTicksNow() + 1));
    }
}

void Clock::waitForNextTick() {
    backend_.chargePoll();  // the first reading
    std::int64_t start = absoluteTicksNow();
    backend_.waitUntil(timeOfTick(start + 1));
    // The step's time, computed back from its number, may round a hair short of it.
    while (absoluteTicksNow() == start) backend_.chargePoll();
}

void Clock::sleepSeconds(std::int32_t n) {
    std::uint64_t arrivalsBefore = keyboard_.arrivals();
    auto keyPressed = [&] { return keyboard_.arrivals() != arrivalsBefore; };
    if (n <= 0 || n >= kLongestTimedSleep) {
        backend_.waitUntil(kForever, keyPressed);
        return;
    }
    std::int64_t ticks = std::int64_t{kTicksPerSecond} * n + roundHalfEven(n / 5.0);
    backend_.waitUntil(timeOfTick(absoluteTicksNow() + ticks), keyPressed);
}

float Clock::continuousSince(float reading, float since) {
    return reading < since - kSecondsPerDay / 2 ? reading + kSecondsPerDay : reading;
}

}  // namespace zyzy
