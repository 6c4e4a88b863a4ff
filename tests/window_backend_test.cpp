// SPDX-License-Identifier: MIT
// The end of a run in the window backend, in SDL's offscreen window: what the game thread
// throws comes out of run() on the caller's thread, and a game caught in a call that never
// returns cannot keep the program from ending once it is asked to end.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "backends/window/SdlBackend.h"
#include "machine/Machine.h"

namespace zyzy {

namespace {

void useTheOffscreenWindow() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // No OpenGL: the graphics drivers it would load keep memory to the end of the process,
    // which the leak checker would report as the game's.
    ::setenv("SDL_VIDEO_EGL_DRIVER", "none", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace

TEST(WindowBackend, WhatTheGameThrowsComesOutOfRunOnTheCallersThread) {
    useTheOffscreenWindow();
    {
        SdlBackend backend(WindowOptions{false, 1, 0});
        EXPECT_THROW(backend.run([]() -> int { throw std::bad_alloc(); }), std::bad_alloc);
    }
    {
        SdlBackend backend(WindowOptions{false, 1, 0});
        EXPECT_THROW(backend.run([]() -> int { throw 42; }), int);
    }
    SdlBackend backend(WindowOptions{false, 1, 0});
    EXPECT_EQ(backend.run([] { return 1; }), 1);
}

// A wait for a key while nothing sounds sleeps through instead of waking every few milliseconds;
// the press that ends it enters the game at the moment it came, and the game's time has kept
// pace with the wall clock meanwhile.
TEST(WindowBackend, AQuietWaitEndsAtThePressThatEndsIt) {
    useTheOffscreenWindow();
    SdlBackend backend(WindowOptions{false, 1, 0});
    static constexpr auto kPressAfter = std::chrono::milliseconds(300);
    std::thread presser([] {
        std::this_thread::sleep_for(kPressAfter);
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = SDL_SCANCODE_RETURN;
        event.key.keysym.sym = SDLK_RETURN;
        SDL_PushEvent(&event);
    });
    double pressedAt = 0.0;
    backend.run([&] {
        Machine pc(backend);
        pc.backend.waitUntil(kForever, [&] { return pc.keyboard.hasKey(); });
        pressedAt = pc.backend.now();
        return 0;
    });
    presser.join();
    EXPECT_GE(pressedAt, std::chrono::duration<double>(kPressAfter).count());
}

// How the program is asked to end: the window's close request, or a signal.
struct Asking {
    const char* name;
    int signal;  // 0: the close request
};

class AGameThatNeverAnswers : public ::testing::TestWithParam<Asking> {};

// The game thread reads from a pipe that nobody writes to, as it would read a picture that is
// a pipe: no stop can reach it there, and the program ends a few seconds after it was asked,
// with the status a stop gives.
TEST_P(AGameThatNeverAnswers, IsEndedSecondsAfterTheProgramIsAskedToEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int signal = GetParam().signal;
    EXPECT_EXIT(
        {
            useTheOffscreenWindow();
            SdlBackend backend(WindowOptions{false, 1, 0});
            int pipe[2];
            if (::pipe(pipe) != 0) std::_Exit(3);
            std::thread asker([signal] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                if (signal == 0) {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                } else {
                    ::kill(::getpid(), signal);
                }
            });
            asker.detach();
            backend.run([&] {
                char byte = 0;
                return static_cast<int>(::read(pipe[0], &byte, 1));
            });
            std::_Exit(4);  // the read never returns
        },
        ::testing::ExitedWithCode(0), "the game did not stop within 3 seconds");
}

INSTANTIATE_TEST_SUITE_P(Asked, AGameThatNeverAnswers,
                         ::testing::Values(Asking{"Close", 0}, Asking{"Term", SIGTERM},
                                           Asking{"HangUp", SIGHUP}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace zyzy
