// SPDX-License-Identifier: MIT
// The music-string language of the old runtime: notes, rests and settings written as
// text ("o3mbt240l45cbagfed"), turned into entries of the sound queue one at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "sound/SoundPlayer.h"

namespace zyzy {

enum class Articulation { normal, legato, staccato };

// The settings a music string leaves behind for the next one; they last the whole run.
struct MusicState {
    int octave = 4;      // 0..6
    int noteLength = 4;  // 1 = whole note, 4 = quarter note, up to 64
    int tempo = 120;     // quarter notes per minute, 32..255
    Articulation articulation = Articulation::normal;
    bool background = false;  // false: the game waits for its tune, true: it runs on
    bool operator==(const MusicState&) const = default;
};

// Hz of `semitone` (0 = C .. 11 = B) in `octave` (0..6) from the runtime's note table.
int noteFrequency(int octave, int semitone);

// The PIT divisor of a tone of `frequency` Hz (37 and up): 1193180 / frequency, truncated.
std::uint16_t toneDivisor(long frequency);

// Reads one music string left to right. Each call of next() interprets commands until it has
// an entry to queue and returns it, or returns nothing at the end of the string. Settings
// (octave, length, tempo, articulation, foreground or background) change `state` as they are
// read, so the caller can pause between entries while the queue is full and the tune still
// comes out the same. A bad command throws RuntimeError("Illegal function call"); the entries
// returned before it stand.
class MusicInterpreter {
public:
    MusicInterpreter(std::string_view music, MusicState& state);

    std::optional<SoundEntry> next();

private:
    std::optional<SoundEntry> command(char letter);
    std::optional<SoundEntry> note(int octave, int semitone, int length, int dots);
    SoundEntry rest(int length, int dots) const;
    int units(int length, int dots) const;

    void skipBlanks();
    bool atEnd();
    char peekUpper();
    char takeUpper();
    std::optional<int> readNumber();
    int requireNumber(int low, int high);
    int readDots();

    std::string_view music_;
    std::size_t position_ = 0;
    MusicState& state_;
    std::optional<SoundEntry> pendingGap_;  // the silence after the note just returned
};

}  // namespace zyzy
