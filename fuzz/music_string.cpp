// SPDX-License-Identifier: MIT
// The music-string interpreter on any text: its entries, then the end of the string or
// "Illegal function call". The settings it leaves stay in their ranges, and no entry is longer
// than the speaker's counter holds.
#include <cstring>

#include "FuzzInput.h"
#include "pc/RuntimeError.h"
#include "sound/MusicString.h"

using namespace zyzy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MusicState state;
    MusicInterpreter music(fuzz::textOf(data, size), state);
    std::size_t entries = 0;
    try {
        while (const auto entry = music.next()) {
            // Every character gives at most a note and its gap.
            fuzz::require(++entries <= 2 * size, "more entries than the string can hold");
            fuzz::require(entry->divisor >= kSilentDivisor, "a divisor below the silent one");
        }
    } catch (const RuntimeError& error) {
        if (std::strcmp(error.what(), kIllegalFunctionCall) != 0) {
            fuzz::fault(std::string("unexpected report: ") + error.what());
        }
    }
    fuzz::require(state.octave >= 0 && state.octave <= 6, "octave out of range");
    fuzz::require(state.noteLength >= 1 && state.noteLength <= 64, "length out of range");
    fuzz::require(state.tempo >= 32 && state.tempo <= 255, "tempo out of range");
    return 0;
}
