// SPDX-License-Identifier: MIT
// zyzy-scores' command line: where the table is kept, where to listen, and the bounds.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/RequestHandler.h"
#include "server/RunReplay.h"

namespace zyzy {

struct ServerOptions {
    bool help = false;
    bool version = false;
    std::string database;  // --db FILE
    std::string postgres;  // --postgres URL
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port, printed when listening
    int workers = 32;
    int timeoutSeconds = 5;  // each read and write of a connection
    int idleSeconds = 5;     // between requests on one connection
    std::string program;     // empty: zyzy beside this program
    std::string gameFiles;   // empty: found from the game's folder
    std::string scratch;     // empty: a new folder in the temporary folder
    ReplayBounds bounds;
    HandlerLimits limits;
    std::optional<long long> removeId;  // `remove ID`
};

struct ServerUsageError {
    std::string message;
};

const char* serverUsageText();

std::variant<ServerOptions, ServerUsageError> parseServerCommandLine(
    const std::vector<std::string>& arguments);

}  // namespace zyzy
