// SPDX-License-Identifier: MIT
// The monkey soak's own parts: the monkey's scripts are valid and reproducible, and a failing
// script is cut down to the lines the fault needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "replay/Script.h"
#include "soak/MonkeyScript.h"
#include "soak/Shrink.h"

namespace zyzy {

namespace {

using Lines = std::vector<std::string>;

bool has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(MonkeyScript, TheSameSeedGivesTheSameValidScript) {
    constexpr double kSeconds = 3600;
    const Lines script = monkeyScript(7, kSeconds);
    EXPECT_EQ(monkeyScript(7, kSeconds), script);
    EXPECT_NE(monkeyScript(8, kSeconds), script);
    EXPECT_EQ(script.back(), "at 3600.000 end");

    std::istringstream text(scriptText(script));
    const Script parsed = parseScript(text);  // throws for a line the parser refuses
    EXPECT_EQ(parsed.events.back().kind, ScriptEvent::Kind::end);
    // An hour holds every kind of thing the monkey does.
    for (const char* kind : {" key Ctrl+", " key Alt+", " key Esc", " lock ", " hold ", " type "}) {
        EXPECT_TRUE(std::any_of(script.begin(), script.end(), [&](const std::string& line) {
            return line.find(kind) != line.npos;
        })) << kind;
    }
}

TEST(ShortestFailing, KeepsTheLinesTheFaultNeedsAndTheEnd) {
    const Lines script = {"a", "b", "c", "d", "e", "f", "g", "h", "end"};
    const struct {
        const char* what;
        std::function<bool(const Lines&)> fails;
        Lines shortest;
    } cases[] = {
        {"two lines far apart",
         [](const Lines& l) { return has(l, "b") && has(l, "g"); },
         {"b", "g", "end"}},
        {"any script at all", [](const Lines&) { return true; }, {"end"}},
        {"every line", [&](const Lines& l) { return l == script; }, script},
        {"one of two lines",
         [](const Lines& l) { return has(l, "c") || has(l, "f"); },
         {"f", "end"}},
    };
    for (const auto& c : cases) {
        const Lines shortest = shortestFailing(script, c.fails);
        EXPECT_EQ(shortest, c.shortest) << c.what;
        EXPECT_TRUE(c.fails(shortest)) << c.what;
    }
}

}  // namespace zyzy
