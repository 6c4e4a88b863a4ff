// SPDX-License-Identifier: MIT
// The desktop game's side of the world table: with --world URL, the recording of the game just
// played goes to the table's server, and the player is told what went and what came back.
#pragma once

#include <filesystem>
#include <string>

namespace zyzy {

// Whether this build can send to a world table: it needs cpp-httplib, and its client module.
bool haveWorldClient();

// Whether `url` is one the client can send to: http:// or https://, a host, an optional port
// and path. The path is where the server's /api/ lies.
bool isWorldUrl(const std::string& url);

// Sends the recording at `recording` to the world table at `url` and returns the lines to
// show the player: what was sent, then the rows the table booked with their world ranks, or
// why it booked none. A server that cannot be reached is one of those answers, not an error.
std::string sendToWorld(const std::string& url, const std::filesystem::path& recording);

}  // namespace zyzy
