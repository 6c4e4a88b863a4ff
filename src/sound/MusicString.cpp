// SPDX-License-Identifier: MIT
// The interpreter of music strings: commands in, sound-queue entries out, with the old
// runtime's own note table, timing and articulation arithmetic.
#include "sound/MusicString.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "pc/RuntimeError.h"

namespace zyzy {

namespace {

// Reads a music string one command at a time and turns notes and rests into sound entries. next
// hands out the gap left by the previous note, or else runs command until one yields an entry; the
// remaining commands only change the state that later notes read. note and rest convert a length
// to units and then to periods, while noteFrequency and toneDivisor give the pitch. The reading
// helpers share position_ and skip blanks before they look. A bad command throws only when it is
// reached, after earlier entries were handed out.
constexpr int kSemitones = 12;
constexpr int kTopOctave = 6;
// The runtime's table: octave 6, C to B, in Hz. Lower octaves halve it, rounding half up.
constexpr std::array<int, kSemitones> kOctave6 = {4186, 4435, 4699, 4978, 5274, 5588,
                                                  5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of the letters A to G counted from C.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

// Keeps a number at 99999 or less, well inside an int. A sixth digit stays in the string and is
// then read as a command, which is illegal.
constexpr int kMaxDigits = 5;
constexpr int kMaxLength = 64;
constexpr int kMaxNoteNumber = 84;
constexpr int kTempoWrap = 256;
constexpr int kMinTempo = 32;
// A whole note at tempo 1 lasts 96000 units; a unit is nominally 1/400 s.
constexpr int kUnitsPerWholeAtTempo1 = 96000;

[[noreturn]] void illegal() {
    throw RuntimeError(kIllegalFunctionCall);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

// Expects octave 0 to 6 and semitone 0 to 11. Adding half the divisor before the shift does the
// rounding: 4435 one octave down is (4435 + 1) >> 1 = 2218. Octave 6 returns early because its
// shift of 0 would make the rounding term a shift by -1.
int noteFrequency(int octave, int semitone) {
    const int shift = kTopOctave - octave;
    const int value = kOctave6[static_cast<std::size_t>(semitone)];
    if (shift == 0) return value;
    return (value + (1 << (shift - 1))) >> shift;
}

// The quotient is truncated. frequency must not be 0; the lowest that noteFrequency gives is 65,
// for C in octave 0.
std::uint16_t toneDivisor(long frequency) {
    return static_cast<std::uint16_t>(static_cast<long>(kPitClock) / frequency);
}

MusicInterpreter::MusicInterpreter(std::string_view music, MusicState& state)
    : music_(music), state_(state) {}

std::optional<SoundEntry> MusicInterpreter::next() {
    if (pendingGap_) {
        const SoundEntry gap = *pendingGap_;
        pendingGap_.reset();
        return gap;
    }
    while (!atEnd()) {
        if (auto entry = command(takeUpper())) return entry;
    }
    return std::nullopt;
}

std::optional<SoundEntry> MusicInterpreter::command(char letter) {
    if (letter >= 'A' && letter <= 'G') {
        int semitone = kLetterSemitone[static_cast<std::size_t>(letter - 'A')];
        const char accidental = peekUpper();
        if (accidental == '#' || accidental == '+' || accidental == '-') {
            ++position_;
            const bool sharp = accidental != '-';
            // Only the black keys have a sharp or flat name: no B#, C-, E#, F-. A flat is the
            // sharp of the note below, in the same octave number.
            const bool noBlackKey =
                sharp ? (letter == 'B' || letter == 'E') : (letter == 'C' || letter == 'F');
            // With these four refused, the step below stays within 0 to 11: B, at 11, cannot go
            // up, and C, at 0, cannot go down. D- gives 2 - 1 = 1, the same key as C#.
            if (noBlackKey) illegal();
            semitone += sharp ? 1 : -1;
        }
        int length = state_.noteLength;
        // A number after the letter holds for this note only, and 0 means the current default
        // length, as if none were given.
        if (const auto given = readNumber()) {
            if (*given > kMaxLength) illegal();
            if (*given != 0) length = *given;
        }
        return note(state_.octave, semitone, length, readDots());
    }
    switch (letter) {
        case 'N': {
            const int number = requireNumber(0, kMaxNoteNumber);
            if (number == 0) return rest(state_.noteLength, 0);
            // Note numbers count from 1: N1 is octave 0, semitone 0, and N84 is octave 6, semitone
            // 11. N reads no dots, so a dot after it is taken as a command and is illegal.
            return note((number - 1) / kSemitones, (number - 1) % kSemitones, state_.noteLength, 0);
        }
        case 'O':
            state_.octave = requireNumber(0, kTopOctave);
            return std::nullopt;
        case '>':
            state_.octave = std::min(state_.octave + 1, kTopOctave);
            return std::nullopt;
        case '<':
            state_.octave = std::max(state_.octave - 1, 0);
            return std::nullopt;
        case 'L':
            state_.noteLength = requireNumber(1, kMaxLength);
            return std::nullopt;
        case 'T': {
            const auto number = readNumber();
            if (!number) illegal();
            // The tempo wraps before it is checked: T300 becomes 44 and is accepted, while T256
            // becomes 0 and is illegal.
            const int tempo = *number % kTempoWrap;
            if (tempo < kMinTempo) illegal();
            state_.tempo = tempo;
            return std::nullopt;
        }
        case 'P': {
            const int length = requireNumber(0, kMaxLength);
            const int dots = readDots();
            // P0 gives no entry, unlike N0. Its dots were read first so that they are not left
            // behind as commands.
            if (length == 0) return std::nullopt;
            return rest(length, dots);
        }
        case 'M': {
            if (atEnd()) illegal();
            switch (takeUpper()) {
                case 'N':
                    state_.articulation = Articulation::normal;
                    break;
                case 'L':
                    state_.articulation = Articulation::legato;
                    break;
                case 'S':
                    state_.articulation = Articulation::staccato;
                    break;
                case 'F':
                    state_.background = false;
                    break;
                case 'B':
                    state_.background = true;
                    break;
                default:
                    illegal();
            }
            return std::nullopt;
        }
        default:
            illegal();
    }
}

std::optional<SoundEntry> MusicInterpreter::note(int octave, int semitone, int length, int dots) {
    const int total = units(length, dots);
    const std::uint16_t divisor = toneDivisor(noteFrequency(octave, semitone));
    // Truncating both parts can make the note shorter than `total`.
    int sounding = total;
    int gap = 0;
    switch (state_.articulation) {
        case Articulation::legato:
            break;
        case Articulation::normal:
            // A total of 200 units splits into 175 sounding and 25 silent, or 150 and 50 for
            // staccato. A total below 8 here leaves a gap of 0, and then no gap entry is made.
            sounding = std::max(1, total * 7 / 8);
            gap = total / 8;
            break;
        case Articulation::staccato:
            sounding = std::max(1, total * 3 / 4);
            gap = total / 4;
            break;
    }
    // One call can return only one entry, so the gap waits for the following next, which must hand
    // it out before reading on. Its first field is false, where notes and rests have true.
    if (gap > 0) pendingGap_ = SoundEntry{false, periodsFor(gap), kSilentDivisor};
    return SoundEntry{true, periodsFor(sounding), divisor};
}

// Articulation does not apply to a rest: it fills its whole length and leaves no gap.
SoundEntry MusicInterpreter::rest(int length, int dots) const {
    return SoundEntry{true, periodsFor(units(length, dots)), kSilentDivisor};
}

// Tempo and length must not be 0, which the ranges checked for T and L ensure. A quarter note at
// tempo 120 lasts 96000 / (120 * 4) = 200 units, nominally half a second.
int MusicInterpreter::units(int length, int dots) const {
    // Each dot adds half of the previous addition, truncated: 200, +100, +50, ...
    int addition = kUnitsPerWholeAtTempo1 / (state_.tempo * length);
    int total = addition;
    for (int i = 0; i < dots; ++i) {
        // Halving reaches 0 in the end, so however many dots follow, the total stays below twice
        // the undotted length.
        addition /= 2;
        total += addition;
    }
    return total;
}

void MusicInterpreter::skipBlanks() {
    while (position_ < music_.size() && isBlank(music_[position_])) ++position_;
}

// Moves position_ past blanks even when more text follows, so callers may index music_ directly
// after a false answer.
bool MusicInterpreter::atEnd() {
    skipBlanks();
    return position_ >= music_.size();
}

char MusicInterpreter::peekUpper() {
    if (atEnd()) return '\0';
    return static_cast<char>(std::toupper(static_cast<unsigned char>(music_[position_])));
}

// Advances even at the end of the string, so callers check atEnd first.
char MusicInterpreter::takeUpper() {
    const char c = peekUpper();
    ++position_;
    return c;
}

std::optional<int> MusicInterpreter::readNumber() {
    if (atEnd() || !std::isdigit(static_cast<unsigned char>(music_[position_]))) {
        return std::nullopt;
    }
    int value = 0;
    // Blanks are skipped before the first digit but not between digits: in "L1 6" the number is 1,
    // and the 6 is then an illegal command.
    for (int digits = 0; digits < kMaxDigits && position_ < music_.size() &&
                         std::isdigit(static_cast<unsigned char>(music_[position_]));
         ++digits) {
        value = value * 10 + (music_[position_] - '0');
        ++position_;
    }
    return value;
}

int MusicInterpreter::requireNumber(int low, int high) {
    const auto number = readNumber();
    if (!number || *number < low || *number > high) illegal();
    return *number;
}

// Blanks may stand before each dot, since peekUpper skips them.
int MusicInterpreter::readDots() {
    int dots = 0;
    while (peekUpper() == '.') {
        ++position_;
        ++dots;
    }
    return dots;
}

}  // namespace zyzy
