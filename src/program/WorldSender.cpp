// SPDX-License-Identifier: MIT
// The world table's client through cpp-httplib and OpenSSL, in a module of its own that the
// game loads only when it sends a game: a game that never does neither loads nor sets up
// those libraries, which cost its start milliseconds and its memory megabytes.
#include <httplib.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "program/WorldModule.h"
#include "program/WorldUrl.h"

namespace zyzy {

namespace {

// The server takes at most this much; a longer recording is not sent.
constexpr std::size_t kLargestRecording = 64 * 1024;
constexpr int kConnectSeconds = 5;
// The server replays the game before it answers: a few seconds at most.
constexpr int kAnswerSeconds = 30;
constexpr std::size_t kMostRowsShown = 10;
constexpr std::size_t kLongestText = 255;

// What the server sent, fit for the player's terminal: no control characters, which could
// move its cursor or change its colours, and no endless text.
std::string printable(std::string text) {
    if (text.size() > kLongestText) text.resize(kLongestText);
    for (char& c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0x7F) c = '?';
    }
    return text;
}

std::string send(const std::string& url, const std::filesystem::path& recording) {
    std::smatch parts;
    if (!std::regex_match(url, parts, worldUrlPattern())) {
        return "not a world table's address: " + url;
    }
    std::string path = parts[3].str();
    while (!path.empty() && path.back() == '/') path.pop_back();
    path += "/api/runs";

    std::ifstream in(recording, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (!in.eof() && in.fail()) return "cannot read the recording " + recording.string();
    if (bytes.empty()) return "the game left no recording to send";
    if (bytes.size() > kLargestRecording) {
        return "the recording (" + std::to_string(bytes.size()) +
               " bytes) is larger than a world table takes";
    }

    std::string said = "sent the recording of this game (" + std::to_string(bytes.size()) +
                       " bytes) to " + parts[1].str() + path + "\n";
    httplib::Client client(parts[1].str());
    client.set_connection_timeout(kConnectSeconds, 0);
    client.set_read_timeout(kAnswerSeconds, 0);
    client.set_write_timeout(kAnswerSeconds, 0);
    const auto answer = client.Post(path, bytes, "text/plain; charset=utf-8");
    if (!answer) return said + "no answer: " + httplib::to_string(answer.error()) + "\n";

    const auto body = nlohmann::json::parse(answer->body, nullptr, false);
    const auto text = [&](const char* key) -> std::string {
        if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return "";
        return body[key].get<std::string>();
    };
    if ((answer->status == 200 || answer->status == 201) && body.is_object() &&
        body.contains("rows") && body["rows"].is_array()) {
        const bool before = body.value("duplicate", false);
        said +=
            before ? "the world table had booked this game before:\n" : "the world table booked:\n";
        std::size_t shown = 0;
        for (const auto& row : body["rows"]) {
            if (!row.is_object() || shown++ == kMostRowsShown) continue;
            const auto& name = row.contains("name") && row["name"].is_string()
                                   ? row["name"].get<std::string>()
                                   : std::string("?");
            said += "  " + printable(name) + " " + std::to_string(row.value("score", 0)) +
                    " points, world rank " + std::to_string(row.value("rank", 0)) + "\n";
        }
        return said;
    }
    const std::string why = printable(text("error"));
    return said + "the world table booked nothing (" + std::to_string(answer->status) +
           (why.empty() ? ")" : "): " + why) + "\n";
}

}  // namespace

}  // namespace zyzy

extern "C" __attribute__((visibility("default"))) void zyzySendToWorld(const char* url,
                                                                       const char* recording,
                                                                       zyzy::WorldAnswer answer,
                                                                       void* context) {
    std::string said;
    try {
        said = zyzy::send(url, recording);
    } catch (const std::exception& error) {
        said = std::string("the world table's client failed: ") + error.what() + "\n";
    }
    answer(said.c_str(), context);
}
