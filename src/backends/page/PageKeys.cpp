// SPDX-License-Identifier: MIT
// The page's controls' facts of the keyboard, written out from the tables the game's own keys
// come from.
#include "backends/page/PageKeys.h"

#include <array>
#include <sstream>
#include <string_view>

#include "backends/page/WebKeymap.h"
#include "pc/PadKeys.h"
#include "pc/PcKeys.h"
#include "pc/Typematic.h"

namespace zyzy {

namespace {

// The standard pad's button numbers in the browser's Gamepad API.
int standardButtonIndex(PadButton button) {
    switch (button) {
        case PadButton::a:
            return 0;
        case PadButton::b:
            return 1;
        case PadButton::back:
            return 8;
        case PadButton::start:
            return 9;
        case PadButton::dpadUp:
            return 12;
        case PadButton::dpadDown:
            return 13;
        case PadButton::dpadLeft:
            return 14;
        // Any button without a case of its own also ends up here, so a new PadButton needs its own
        // case or it is reported as 15.
        default:  // the D-pad's right
            return 15;
    }
}

// Escapes the quote and the backslash alone, so a lone quote comes out as four characters: quote,
// backslash, quote, quote. Control characters would pass through raw and break the JSON, so
// callers must hand in printable text.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string codeOf(PhysicalKey key) {
    return quoted(webCode(key));
}

}  // namespace

std::string pageKeysJson() {
    std::ostringstream json;
    json << "{\"repeatDelaySeconds\":" << kRepeatDelaySeconds
         << ",\"repeatsPerSecond\":" << kRepeatsPerSecond << ",\"characters\":{";
    constexpr char kFirstPrintable = ' ';
    constexpr char kLastPrintable = '~';
    // The last character is 126, so the increment that ends the loop reaches 127 and still fits a
    // signed char.
    for (char c = kFirstPrintable; c <= kLastPrintable; ++c) {
        const auto press = keyPressFromChar(c, false, false);
        if (!press) continue;
        // The comma depends on the character, not on whether an entry was already written: the
        // list is well formed because the space, which comes first, is expected to have a key
        // press.
        json << (c == kFirstPrintable ? "" : ",") << quoted(std::string_view(&c, 1)) << ":["
             << codeOf({press->scanCode, press->extended}) << ","
             << (press->shift ? "true" : "false") << "]";
    }
    json << "},\"padButtons\":[";
    for (const PadKey& pad : kPadKeys) {
        // The first entry is recognised by its address, which works because the loop takes
        // references; with copies the test would never match.
        json << (&pad == kPadKeys.data() ? "" : ",") << "[" << standardButtonIndex(pad.button)
             << "," << codeOf(pad.key) << "]";
    }
    // One pair for each axis, the negative side first; the pair asked for with true is axis 0.
    json << "],\"stickKeys\":[[" << codeOf(stickKey(true, -1)) << "," << codeOf(stickKey(true, 1))
         << "],[" << codeOf(stickKey(false, -1)) << "," << codeOf(stickKey(false, 1)) << "]]";
    // Seventeen significant digits carry any double through text and back unchanged. The setting
    // affects just the two thresholds, as the repeat figures are already written.
    json.precision(17);
    json << ",\"stickPushed\":" << kStickPushed << ",\"stickReleased\":" << kStickReleased << "}";
    return json.str();
}

}  // namespace zyzy
