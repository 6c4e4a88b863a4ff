// SPDX-License-Identifier: MIT
// What a backend gives the PC services: a clock of its own (real time in the window, virtual
// time headless), a way to wait, and a place to show the framebuffer. The game never sees it.
#pragma once

#include <functional>
#include <limits>

namespace zyzy {

class Display;
class Keyboard;
class SoundPlayer;

inline constexpr double kForever = std::numeric_limits<double>::infinity();

class Backend {
public:
    virtual ~Backend() = default;

    // Connects the services this backend feeds: it shows `display`, delivers key presses to
    // `keyboard` and drives `player` on its beat. Called once before the game starts.
    virtual void connect(Display& display, Keyboard& keyboard, SoundPlayer& player) = 0;
    // Lets go of them again (the sound card must stop calling the player before it goes).
    virtual void disconnect() {}

    // The rate, in samples a second, at which the speaker's player is rendered: the game's time
    // renders it (GameTime) at that time's one rate, in every backend. The machine makes its
    // player for this rate, so that the player's beats keep to the clock.
    virtual int sampleRate() const = 0;

    // Seconds since the program started.
    virtual double now() = 0;

    // Local time of day, in seconds since midnight, when now() was 0.
    virtual double timeOfDayAtStart() = 0;

    // Shows the framebuffer, then waits until now() reaches `deadline` or `done` (when given)
    // returns true. `done` is checked again whenever something happens that may change it: a
    // key press arrives or the sound player moves on. Throws ProgramExit when the run must end
    // (window closed, signal, end of a script).
    virtual void waitUntil(double deadline, const std::function<bool()>& done = {}) = 0;

    // A key poll or clock read. On the old PC each took a few microseconds, so a loop that polls
    // moves time on; the headless backend charges that much virtual time.
    virtual void chargePoll() = 0;

    // The game reads a typed line from now on, until stopTextEntry(): a backend without keys
    // of its own (the page on a phone) brings up the system's on-screen keyboard meanwhile.
    // Nothing the game sees changes.
    virtual void startTextEntry() {}
    virtual void stopTextEntry() {}

    // False once nothing more can come from outside: a headless script that has played all
    // of its lines.
    virtual bool inputMayStillCome() const { return true; }
};

}  // namespace zyzy
