// SPDX-License-Identifier: MIT
// The keyboard's facts the page's controls get: every character they type, and every key of a
// pad, sent as the browser event the table names, reaches the game as the keyboard's press.
#include "backends/page/PageKeys.h"

#include <gtest/gtest.h>

#include <string>

#include "backends/page/WebKeymap.h"
#include "pc/PadKeys.h"
#include "pc/PcKeys.h"

namespace zyzy {
namespace {

// The text between `open` and the next `close` after `from` in `json`.
std::string between(const std::string& json, const std::string& from, const std::string& open,
                    char close) {
    const std::size_t at = json.find(from);
    if (at == std::string::npos) return {};
    const std::size_t start = json.find(open, at + from.size()) + open.size();
    return json.substr(start, json.find(close, start) - start);
}

std::string quotedChar(char c) {
    return c == '"' || c == '\\' ? std::string("\"\\") + c + "\"" : std::string("\"") + c + "\"";
}

TEST(PageKeys, EveryCharacterTheControlsTypeIsThePcsPressOfIt) {
    const std::string json = pageKeysJson();
    for (char c = ' '; c <= '~'; ++c) {
        SCOPED_TRACE(::testing::Message() << "'" << c << "'");
        // "c":["Code",shift]
        const std::string entry = between(json, quotedChar(c) + ":[", "", ']');
        const std::size_t comma = entry.rfind(',');
        ASSERT_NE(comma, std::string::npos) << json;
        const std::string code = entry.substr(1, comma - 2);
        const std::string key(1, c);
        WebKeyEvent event{code, key, {}, false};
        event.state.shift = entry.substr(comma + 1) == "true";
        const auto press = webKeyPress(event);
        ASSERT_TRUE(press.has_value()) << code;
        EXPECT_EQ(*press, keyPressFromChar(c, false, false));
    }
}

TEST(PageKeys, PadsAndTheTypematicAreTheGames) {
    const std::string json = pageKeysJson();
    EXPECT_NE(json.find("\"padButtons\":[[12,\"ArrowUp\"],[13,\"ArrowDown\"],[14,\"ArrowLeft\"],"
                        "[15,\"ArrowRight\"],[0,\"Space\"],[9,\"Enter\"],[1,\"Escape\"],"
                        "[8,\"Escape\"]]"),
              std::string::npos)
        << json;
    EXPECT_NE(
        json.find("\"stickKeys\":[[\"ArrowLeft\",\"ArrowRight\"],[\"ArrowUp\",\"ArrowDown\"]]"),
        std::string::npos)
        << json;
    EXPECT_EQ(std::stod(between(json, "\"stickPushed\"", ":", ',')), kStickPushed);
    EXPECT_EQ(std::stod(between(json, "\"stickReleased\"", ":", '}')), kStickReleased);
    EXPECT_EQ(between(json, "\"repeatDelaySeconds\"", ":", ','), "0.5");
    EXPECT_EQ(between(json, "\"repeatsPerSecond\"", ":", ','), "30");
}

}  // namespace
}  // namespace zyzy
