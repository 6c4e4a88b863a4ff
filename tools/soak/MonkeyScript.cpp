// SPDX-License-Identifier: MIT
// What the monkey presses: mostly the keys the game reads (the arrows, Enter, Esc, Space and
// the letters of a name), then every other key of the PC keyboard, Shift, Ctrl and Alt
// combinations, lock changes, bursts faster than the BIOS buffer takes them, held keys with
// their auto-repeat, and names typed whole. Between them it waits a moment, or a long while so
// that levels run out of time. It has moods that last a while: wild, when anything goes; a
// player's, all Space and Enter and never Esc, which plays levels to their end and reaches the
// game over and the name entry; and a typist's, letters and whole names.
#include "soak/MonkeyScript.h"

#include <cstdio>
#include <random>
#include <string_view>

#include "pc/PcKeys.h"

namespace zyzy {

namespace {

constexpr const char* kGameKeys[] = {"Enter", "Enter", "Space", "Space", "Space",    "Esc",
                                     "Up",    "Down",  "Left",  "Right", "Backspace"};
constexpr const char* kModifiers[] = {"Shift+", "Ctrl+", "Alt+", "Ctrl+Alt+", "Ctrl+Shift+"};
// The combinations the game's key traps exist for, and the one that ends a name entry.
constexpr const char* kBreakKeys[] = {"Ctrl+C", "Ctrl+Pause", "Ctrl+ScrollLock"};
// Characters of typed names: letters, digits, blanks and what the high-score file must quote.
constexpr std::string_view kNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ,\"'-.!";
constexpr int kLongestName = 24;
constexpr int kLongestBurst = 24;
constexpr double kLongestHoldSeconds = 4.0;
constexpr double kLongestPauseSeconds = 75.0;  // more than a level's minute
constexpr double kShortestMoodSeconds = 10.0;
constexpr double kLongestMoodSeconds = 240.0;

enum class Mood { wild, player, typist };

class Monkey {
public:
    explicit Monkey(std::uint64_t seed) : random_(seed) {}

    std::vector<std::string> script(double seconds) {
        std::vector<std::string> lines;
        double moodEnds = 0;
        for (double time = pause(); time < seconds; time += pause()) {
            if (time >= moodEnds) {
                mood_ = static_cast<Mood>(pick(3));
                moodEnds = time + uniform(kShortestMoodSeconds, kLongestMoodSeconds);
            }
            if (mood_ == Mood::wild) {
                act(time, lines);
            } else if (mood_ == Mood::player) {
                play(time, lines);
            } else {
                typeAway(time, lines);
            }
        }
        lines.push_back(at(seconds) + "end");
        return lines;
    }

private:
    // Mostly quick presses, some thinking, now and then a long stare at the screen.
    double pause() {
        const int kind = pick(20);
        if (kind < 14) return uniform(0.02, 1.0);
        if (kind < 19) return uniform(1.0, 8.0);
        return uniform(8.0, kLongestPauseSeconds);
    }

    void act(double time, std::vector<std::string>& lines) {
        const int kind = pick(100);
        if (kind < 55) {
            lines.push_back(at(time) + "key " + gameKey());
        } else if (kind < 70) {
            lines.push_back(at(time) + "key " + anyKey());
        } else if (kind < 80) {
            lines.push_back(at(time) + "key " + combination());
        } else if (kind < 83) {
            lines.push_back(at(time) + "key " + kBreakKeys[pick(std::size(kBreakKeys))]);
        } else if (kind < 86) {
            lines.push_back(at(time) + "lock " + (pick(2) ? "CapsLock" : "NumLock") +
                            (pick(2) ? " on" : " off"));
        } else if (kind < 91) {
            burst(time, lines);
        } else if (kind < 96) {
            lines.push_back(at(time) + "hold " + (pick(2) ? gameKey() : anyKey()) + " " +
                            decimal(uniform(0.05, kLongestHoldSeconds)));
        } else {
            lines.push_back(at(time) + "type \"" + name() + "\"");
        }
    }

    void play(double time, std::vector<std::string>& lines) {
        constexpr const char* kPlayerKeys[] = {"Space", "Space", "Space", "Space", "Space",
                                               "Space", "Enter", "Enter", "Down",  "Right"};
        const int kind = pick(20);
        if (kind == 0) {
            lines.push_back(at(time) + "type \"" + name() + "\"");
        } else if (kind == 1) {
            lines.push_back(at(time) + "hold Space " + decimal(uniform(0.05, kLongestHoldSeconds)));
        } else {
            lines.push_back(at(time) + "key " + kPlayerKeys[pick(std::size(kPlayerKeys))]);
        }
    }

    void typeAway(double time, std::vector<std::string>& lines) {
        const int kind = pick(10);
        if (kind < 4) {
            lines.push_back(at(time) + "type \"" + name() + "\"");
        } else if (kind < 6) {
            lines.push_back(at(time) + "key " + std::string(1, static_cast<char>('a' + pick(26))));
        } else if (kind < 7) {
            lines.push_back(at(time) + "key Backspace");
        } else if (kind < 8) {
            lines.push_back(at(time) + "key Enter");
        } else {
            act(time, lines);
        }
    }

    void burst(double time, std::vector<std::string>& lines) {
        const int count = 2 + pick(kLongestBurst - 1);
        for (int press = 0; press < count; ++press) {
            lines.push_back(at(time) + "key " + (pick(3) ? gameKey() : anyKey()));
            time += uniform(0.001, 0.03);
        }
    }

    std::string gameKey() {
        if (pick(4) == 0) return std::string(1, static_cast<char>('a' + pick(26)));
        return kGameKeys[pick(std::size(kGameKeys))];
    }

    // Any key of the keyboard's table, the ones that give nothing included.
    std::string anyKey() {
        const auto keys = pcKeys();
        return std::string(keys[pick(keys.size())].name);
    }

    // A modifier with a key, kept when the script's parser knows the combination.
    std::string combination() {
        for (;;) {
            const std::string name = kModifiers[pick(std::size(kModifiers))] + anyKey();
            if (keyPressFromName(name, false, false)) return name;
        }
    }

    // A name for the name entry, with the script's escapes for a double quote.
    std::string name() {
        std::string text;
        const int length = 1 + pick(kLongestName);
        for (int at = 0; at < length; ++at) {
            const char c = kNameCharacters[pick(kNameCharacters.size())];
            if (c == '"') text += '\\';
            text += c;
        }
        return text;
    }

    static std::string at(double time) { return "at " + decimal(time) + " "; }

    static std::string decimal(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", value);
        return text;
    }

    int pick(std::size_t count) {
        return std::uniform_int_distribution<int>(0, static_cast<int>(count) - 1)(random_);
    }
    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }

    std::mt19937_64 random_;
    Mood mood_ = Mood::wild;
};

}  // namespace

std::vector<std::string> monkeyScript(std::uint64_t seed, double seconds) {
    return Monkey(seed).script(seconds);
}

std::string scriptText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace zyzy
