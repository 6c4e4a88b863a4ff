// SPDX-License-Identifier: MIT
// Music strings: the commands, their limits, the note table, the timing arithmetic and the
// settings one string leaves for the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/RuntimeError.h"
#include "sound/MusicString.h"

namespace zyzy {
namespace {

// Pulls entries until next() comes back empty, so commands anywhere in the string have been read.
// `state` is changed in place, and an error thrown midway loses the entries gathered so far.
std::vector<SoundEntry> interpret(std::string_view music, MusicState& state) {
    MusicInterpreter interpreter(music, state);
    std::vector<SoundEntry> entries;
    while (const auto entry = interpreter.next()) entries.push_back(*entry);
    return entries;
}

// Starts from a fresh MusicState, so nothing set by an earlier string can leak in.
std::vector<SoundEntry> interpret(std::string_view music) {
    MusicState state;
    return interpret(music, state);
}

// Goes through toneDivisor, so two frequencies with the same divisor compare as equal.
SoundEntry tone(int periods, int frequency) {
    return {true, static_cast<std::uint16_t>(periods), toneDivisor(frequency)};
}
// The silence after a note's tone: uncounted, which is all that sets it apart from a rest of the
// same length.
SoundEntry gap(int periods) {
    return {false, static_cast<std::uint16_t>(periods), kSilentDivisor};
}
SoundEntry rest(int periods) {
    return {true, static_cast<std::uint16_t>(periods), kSilentDivisor};
}

// Octave 6 is the reference row and each octave below halves it again: 4186 / 16 = 261.6 gives 262
// in octave 2, and 4186 / 64 = 65.4 gives 65 in octave 0.
TEST(MusicNoteTable, LowerOctavesHalveOctaveSixRoundingHalfUp) {
    EXPECT_EQ(noteFrequency(6, 0), 4186);
    EXPECT_EQ(noteFrequency(6, 11), 7902);
    EXPECT_EQ(noteFrequency(2, 0), 262);
    EXPECT_EQ(noteFrequency(2, 9), 440);
    EXPECT_EQ(noteFrequency(3, 0), 523);
    EXPECT_EQ(noteFrequency(3, 5), 699);  // 5588 / 8 = 698.5 rounds up
    EXPECT_EQ(noteFrequency(0, 0), 65);
    EXPECT_EQ(toneDivisor(440), 2711);
}

TEST(MusicString, DropTuneGivesSevenNotesWithOnePeriodGaps) {
    MusicState state;
    const auto entries = interpret("o3mbt240l45cbagfed", state);
    std::vector<SoundEntry> expected;
    for (int frequency : {523, 988, 880, 784, 699, 659, 587}) {
        expected.push_back(tone(10, frequency));
        expected.push_back(gap(1));
    }
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(state, (MusicState{3, 45, 240, Articulation::normal, true}));
}

// D+ and E- must give the same entry, semitone 3. Legato leaves out the gaps, so one entry stands
// for one note.
TEST(MusicString, SharpsAndFlatsNameTheBlackKeys) {
    const auto entries = interpret("ML O4 C# D+ E- G- A- B-");
    const std::vector<SoundEntry> expected = {
        tone(300, noteFrequency(4, 1)), tone(300, noteFrequency(4, 3)),
        tone(300, noteFrequency(4, 3)), tone(300, noteFrequency(4, 6)),
        tone(300, noteFrequency(4, 8)), tone(300, noteFrequency(4, 10))};
    EXPECT_EQ(entries, expected);
}

TEST(MusicString, LowerCaseBlanksAndTabsReadAsUpperCase) {
    EXPECT_EQ(interpret(" o2\tc  e-8 > l2 g "), interpret("O2CE-8>L2G"));
}

// A 0 after a note means the current L length, so C0 lasts as long as C. Dots work on the L length
// too, and the units are cut before they become periods.
TEST(MusicString, NoteLengthsAndDotsAtTempo120) {
    // A quarter note at tempo 120 is 200 units of 1.5 periods; legato keeps it whole.
    const auto entries = interpret("ML C C1 C0 C64 C. C.. L3 C.. L8 C");
    const std::vector<int> periods = {300, 1200, 300, 18,  // 200, 800, 200, 12 units
                                      450, 525,            // 200+100, 200+100+50
                                      697,                 // 266+133+66 units, truncating
                                      150};
    ASSERT_EQ(entries.size(), periods.size());
    for (std::size_t i = 0; i < periods.size(); ++i) {
        EXPECT_EQ(entries[i].periods, periods[i]) << "note " << i;
        EXPECT_TRUE(entries[i].counted);
    }
}

// N counts from 1, twelve to an octave: N13 is the C of octave 1 and N84 the B of octave 6. N0 is
// a rest of the current length.
TEST(MusicString, NoteNumbersCountSemitonesFromTheLowestC) {
    MusicState state;
    const auto entries = interpret("ML O5 N1 N13 N84 N0", state);
    const std::vector<SoundEntry> expected = {tone(300, 65), tone(300, 131), tone(300, 7902),
                                              rest(300)};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(state.octave, 5);  // N leaves the octave alone
}

// Five commands give three entries: P0 yields nothing, dotted or not, unlike C0, which takes the
// current length.
TEST(MusicString, RestsAreOneCountedSilenceWhateverTheArticulation) {
    const std::vector<SoundEntry> expected = {rest(300), rest(525), rest(18)};
    EXPECT_EQ(interpret("MS P4 P4.. P0 P0. P64"), expected);
}

struct ArticulationCase {
    const char* music;
    std::vector<SoundEntry> expected;
};

class MusicArticulation : public testing::TestWithParam<ArticulationCase> {};

TEST_P(MusicArticulation, SplitsANoteIntoToneAndGap) {
    EXPECT_EQ(interpret(GetParam().music), GetParam().expected);
}

// The short notes come from the tempo: a whole note at 255 is 800 * 120 / 255 = 376 units, so L60
// gives 6 units and L64 gives 5. Tone and gap are cut separately, so they may add up to less than
// the note.
INSTANTIATE_TEST_SUITE_P(
    Music, MusicArticulation,
    testing::Values(
        // 200 units: 7/8 and 1/8 (175 + 25), 3/4 and 1/4 (150 + 50), or all of it.
        ArticulationCase{"O2 A", {tone(262, 440), gap(37)}},
        ArticulationCase{"MS O2 A", {tone(225, 440), gap(75)}},
        ArticulationCase{"ML O2 A", {tone(300, 440)}},
        // 6 units: 5 units of tone and no gap at all, a unit short.
        ArticulationCase{"T255 L60 O2 A", {tone(7, 440)}},
        // 5 units staccato: 3 units (4 periods) and 1 unit (1 period).
        ArticulationCase{"MS T255 L64 O2 A", {tone(4, 440), gap(1)}}));

// Stepping past an end is ignored, whereas naming an octave beyond it, as in O7, is an error. The
// last string starts from octave 0 and goes 1, 2, 1.
TEST(MusicString, OctaveStepsStopAtTheEnds) {
    MusicState state;
    interpret("O6 >", state);
    EXPECT_EQ(state.octave, 6);
    interpret("O0 <", state);
    EXPECT_EQ(state.octave, 0);
    interpret("> > <", state);
    EXPECT_EQ(state.octave, 1);
}

// 288 - 256 = 32 is the lowest tempo accepted; 99999 leaves 159 after 390 * 256.
TEST(MusicString, TempoWrapsAt256) {
    MusicState state;
    interpret("T288", state);
    EXPECT_EQ(state.tempo, 32);
    interpret("T99999", state);
    EXPECT_EQ(state.tempo, 159);
}

// MN must replace the staccato of the first string, or the tones would be 225 periods with gaps of
// 75, while MB, L4 and O3 stay in force.
TEST(MusicString, SettingsCarryOverToTheNextString) {
    MusicState state;
    EXPECT_TRUE(interpret("MS MB L8 L4O3", state).empty());
    interpret("MN", state);
    const std::vector<SoundEntry> expected = {tone(262, 784), gap(37), tone(262, 659), gap(37)};
    EXPECT_EQ(interpret("GE", state), expected);
    EXPECT_TRUE(state.background);
}

// MB stands between the notes, so it takes effect in the call that returns D, not when the
// interpreter is built.
TEST(MusicString, EntriesComeOneAtATimeAndStateChangesAsTheyAreRead) {
    MusicState state;
    MusicInterpreter interpreter("ML C MB D", state);
    ASSERT_TRUE(interpreter.next());
    EXPECT_FALSE(state.background);
    ASSERT_TRUE(interpreter.next());
    EXPECT_TRUE(state.background);
    EXPECT_FALSE(interpreter.next());
}

class MusicStringError : public testing::TestWithParam<const char*> {};

TEST_P(MusicStringError, IsAnIllegalFunctionCall) {
    try {
        interpret(GetParam());
        FAIL() << "no error for \"" << GetParam() << '"';
    } catch (const RuntimeError& error) {
        EXPECT_STREQ(error.what(), kIllegalFunctionCall);
    }
}

// The limit is checked after the tempo wraps: T256 becomes 0 and fails like T31. L0 is refused
// although C0 and P0 are accepted.
INSTANTIATE_TEST_SUITE_P(Music, MusicStringError,
                         testing::Values("O7", "L65", "L0", "T31", "T256", "P65", "N85", "C65",
                                         "B#", "C-", "E+", "F-",         // no black key there
                                         "H", "X", "1", ".", "M", "MX",  // not commands
                                         "O", "L", "T", "P", "N",        // number missing
                                         "T120120",  // six digits: the last is no command
                                         "N1."));    // a note number takes no dots

// Drives the interpreter directly because interpret() would lose the first note when O9 throws.
// The string is not checked ahead of playing.
TEST(MusicString, AnErrorLeavesTheEntriesBeforeItStanding) {
    MusicState state;
    MusicInterpreter interpreter("ML C O9", state);
    EXPECT_TRUE(interpreter.next());
    EXPECT_THROW(interpreter.next(), RuntimeError);
}

}  // namespace
}  // namespace zyzy
