// SPDX-License-Identifier: MIT
// The title sequence: a credit page fading in and out in grey, then the HO HO HO logo, whose
// outlines fade in grey and whose insides fade in red. One palette step per clock tick.
#include "menus/TitleSequence.h"

#include <array>
#include <functional>
#include <string>

#include "common/HighlightPulse.h"
#include "common/Keys.h"
#include "machine/Machine.h"
#include "pc/Rounding.h"

namespace zyzy {

namespace {

// The credit text and the logo's insides share one entry; the outlines have their own, which
// is black in the default palette, so the logo is drawn unseen and then faded in.
constexpr int kTextEntry = 250;
constexpr int kOutlineEntry = 251;
constexpr PaletteColour kBlack = 0;

constexpr int kCreditRow = 10;
const std::string kCreditLine = "          THE ZYZY DEVELOPERS";
const std::string kPresentsLine = "                PRESENTS";

// A fade climbs one level a pass from kFadeStart; from kFadeTop on it falls one a pass, and
// it ends once the level is kFadeEnd or less.
constexpr float kFadeStart = 3;
constexpr float kFadeTop = 62;
constexpr float kFadeEnd = 2;

// One block letter H, 50 wide and 60 tall, traced from its bottom-left corner: the left leg,
// up and over the top of the gap, the right leg, and back under the crossbar.
const std::string kLetterPath = "C251 U60 R16 D22 R18 U22 R16 D60 L16 U22 L18 D22 L16";
constexpr float kRingOuterRadius = 30;
constexpr float kRingOuterAspect = 1.2f;
constexpr float kRingInnerRadius = 10;
constexpr float kRingInnerAspect = 1.5f;

struct LogoPair {
    Point letterStart;  // bottom-left corner
    Point letterSeed;
    Point ringCentre;
    Point ringSeed;
};

constexpr std::array<LogoPair, 3> kLogo{{
    {{5, 115}, {10, 65}, {82, 85}, {80, 65}},
    {{110, 115}, {115, 65}, {188, 85}, {175, 65}},
    {{216, 115}, {225, 65}, {294, 85}, {285, 65}},
}};

enum class FadeEnd { ranOut, esc };

// Runs the passes of one fade; `show` puts level L on the screen. Each pass waits for the next
// clock tick, and Esc, read at the start of a pass, ends the fade after that pass's step.
FadeEnd fade(Machine& pc, const std::function<void(float)>& show) {
    float level = kFadeStart;
    bool turned = false;
    for (;;) {
        std::string key = pc.keyboard.pollKey();
        if (level <= kFadeEnd) return FadeEnd::ranOut;
        level += 1;
        if (level >= kFadeTop) turned = true;
        if (turned) level -= 2;
        show(level);
        pc.clock.waitForNextTick();
        if (key == kEscKey) return FadeEnd::esc;
    }
}

PaletteColour redColour(float level) {
    return paletteColour(static_cast<int>(roundHalfEven(level)), 0, 0);
}

FadeEnd creditPage(Machine& pc) {
    Display& display = pc.display;
    display.setTextColour(kTextEntry);
    display.setPaletteEntry(kTextEntry, kBlack);
    display.setTextCursor(kCreditRow, 1);
    display.printText(kCreditLine, true);
    display.printText("", true);
    display.printText(kPresentsLine, true);
    return fade(pc, [&](float level) { display.setPaletteEntry(kTextEntry, greyColour(level)); });
}

void drawLogo(Display& display) {
    for (const LogoPair& pair : kLogo) {
        display.setPixel(pair.letterStart.x, pair.letterStart.y, 0);  // the path starts here
        display.drawTurtlePath(kLetterPath);
        display.drawEllipse(pair.ringCentre.x, pair.ringCentre.y, kRingOuterRadius, kOutlineEntry,
                            kRingOuterAspect);
        display.drawEllipse(pair.ringCentre.x, pair.ringCentre.y, kRingInnerRadius, kOutlineEntry,
                            kRingInnerAspect);
    }
    for (const LogoPair& pair : kLogo) {
        display.floodFill(pair.letterSeed.x, pair.letterSeed.y, kTextEntry, kOutlineEntry);
        display.floodFill(pair.ringSeed.x, pair.ringSeed.y, kTextEntry, kOutlineEntry);
    }
}

void logo(Machine& pc) {
    Display& display = pc.display;
    display.clearScreen();
    display.setPaletteEntry(kTextEntry, kBlack);
    drawLogo(display);
    fade(pc, [&](float level) {
        display.setPaletteEntry(kTextEntry, redColour(level));
        display.setPaletteEntry(kOutlineEntry, greyColour(level));
    });
}

}  // namespace

void titleSequence(Machine& pc, GameState&) {
    if (creditPage(pc) == FadeEnd::esc) return;
    logo(pc);
}

}  // namespace zyzy
