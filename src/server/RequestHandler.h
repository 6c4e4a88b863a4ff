// SPDX-License-Identifier: MIT
// The service's answers, apart from the HTTP library that carries them: a request in, a
// status and a JSON body out. Every part of the request is the sender's and trusted in none.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <semaphore>
#include <string>
#include <utility>
#include <vector>

#include "server/RateLimit.h"
#include "server/RunReplay.h"
#include "server/WorldTable.h"

namespace zyzy {

// The largest recording taken: a level's presses take a few kilobytes.
inline constexpr std::size_t kLargestRecording = 64 * 1024;

struct Request {
    std::string method;  // in lower case: "get", "post"

    std::string path;
    std::multimap<std::string, std::string> query;
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string peer;  // the address the connection came from
};

struct Response {
    int status = 200;
    std::string body;                                          // JSON
    int retryAfter = 0;                                        // seconds, for 429
    std::vector<std::pair<std::string, std::string>> headers;  // the cross-origin ones
};

struct HandlerLimits {
    double runsPerMinute = 10;  // per address; 0: no limit
    double runsBurst = 10;
    double requestsPerMinute = 600;
    double requestsBurst = 120;
    int replaysAtOnce = 4;
    // Behind a load balancer: the address is the last one its X-Forwarded-For names.
    bool forwardedFor = false;
    // The pages on other sites whose scripts may read the table and send runs ("*": any page
    // may read, none may send).
    std::vector<std::string> allowedOrigins;
};

class RequestHandler {
public:
    RequestHandler(WorldTable& table, Replayer& replayer, const HandlerLimits& limits);

    Response handle(const Request& request);

private:
    std::string addressOf(const Request& request) const;
    bool mayRead(const std::string& origin) const;
    bool maySend(const std::string& origin) const;
    Response crossOrigin(const Request& request, Response response) const;
    Response preflight(const Request& request) const;
    Response answerTo(const Request& request);
    Response postRun(const Request& request, const std::string& address);
    Response scores(const Request& request);

    WorldTable& table_;
    Replayer& replayer_;
    HandlerLimits limits_;
    RateLimit runs_;
    RateLimit requests_;
    std::counting_semaphore<> replays_;
};

}  // namespace zyzy
