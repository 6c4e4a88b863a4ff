// SPDX-License-Identifier: MIT
// The three endpoints: a post to /api/runs replays a recording and books its rows, /api/scores
// lists the table, /healthz says whether the store answers.
#include "server/RequestHandler.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "server/Sha256.h"

namespace zyzy {

namespace {

constexpr int kDefaultLimit = 10;
constexpr std::size_t kLongestAddress = 64;

std::string jsonText(const nlohmann::json& value) {
    // A name is UTF-8 from the game's code page, a reason a few words of ASCII; whatever else
    // slipped in is replaced rather than refused.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Response answer(int status, const nlohmann::json& body) {
    return {status, jsonText(body), 0, {}};
}

Response error(int status, const std::string& why) {
    return answer(status, {{"error", why}});
}

nlohmann::json rowsJson(const std::vector<WorldRow>& rows) {
    nlohmann::json list = nlohmann::json::array();
    for (const WorldRow& row : rows) {
        list.push_back({{"id", row.id},
                        {"rank", row.rank},
                        {"name", row.name},
                        {"score", row.score},
                        {"date", row.date}});
    }
    return list;
}

// Holds one of the replays that may run at once.
class ReplaySlot {
public:
    explicit ReplaySlot(std::counting_semaphore<>& slots) : slots_(slots) { slots_.acquire(); }
    ~ReplaySlot() { slots_.release(); }
    ReplaySlot(const ReplaySlot&) = delete;
    ReplaySlot& operator=(const ReplaySlot&) = delete;

private:
    std::counting_semaphore<>& slots_;
};

}  // namespace

RequestHandler::RequestHandler(WorldTable& table, Replayer& replayer, const HandlerLimits& limits)
    : table_(table),
      replayer_(replayer),
      limits_(limits),
      runs_(limits.runsPerMinute, limits.runsBurst),
      requests_(limits.requestsPerMinute, limits.requestsBurst),
      replays_(std::max(1, limits.replaysAtOnce)) {}

std::string RequestHandler::addressOf(const Request& request) const {
    if (limits_.forwardedFor) {
        // The balancer appends the address it saw to whatever the client wrote there: only
        // the last entry is its own.
        const auto found = request.headers.find("x-forwarded-for");
        if (found != request.headers.end()) {
            const std::string& list = found->second;
            std::string last = list.substr(list.find_last_of(',') + 1);
            const auto first = last.find_first_not_of(" \t");
            last = first == std::string::npos ? "" : last.substr(first);
            last.erase(last.find_last_not_of(" \t") + 1);
            if (!last.empty() && last.size() <= kLongestAddress) return last;
        }
    }
    return request.peer.substr(0, kLongestAddress);
}

// A browser names the page that makes a request in Origin, and gives the page's script the
// answer only when the answer names that page back. A post from a page that is not listed is
// refused outright: a browser sends a plain-text post without asking first, so hiding the
// answer alone would still let any site make its visitors send runs.
namespace {
std::string originOf(const Request& request) {
    const auto found = request.headers.find("origin");
    return found == request.headers.end() ? "" : found->second;
}
}  // namespace

bool RequestHandler::maySend(const std::string& origin) const {
    return origin != "*" &&
           std::ranges::find(limits_.allowedOrigins, origin) != limits_.allowedOrigins.end();
}

bool RequestHandler::mayRead(const std::string& origin) const {
    return maySend(origin) ||
           std::ranges::find(limits_.allowedOrigins, "*") != limits_.allowedOrigins.end();
}

Response RequestHandler::crossOrigin(const Request& request, Response response) const {
    const std::string origin = originOf(request);
    if (origin.empty()) return response;
    const bool sending = request.path == "/api/runs";
    if (sending ? maySend(origin) : mayRead(origin)) {
        response.headers.emplace_back("Access-Control-Allow-Origin", origin);
        response.headers.emplace_back("Vary", "Origin");
    }
    return response;
}

// The browser's question before a post it does not send unasked (one of another type than plain
// text, say): whether this page may post here, and with which headers. Reads need no question:
// the page sends them plainly.
Response RequestHandler::preflight(const Request& request) const {
    const std::string origin = originOf(request);
    if (origin.empty() || !maySend(origin)) return error(403, "this page may not post here");
    Response response{204, "", 0, {}};
    response.headers = {{"Access-Control-Allow-Origin", origin},
                        {"Access-Control-Allow-Methods", "POST"},
                        {"Access-Control-Allow-Headers", "Content-Type"},
                        {"Access-Control-Max-Age", "600"},
                        {"Vary", "Origin"}};
    return response;
}

Response RequestHandler::handle(const Request& request) {
    if (request.method == "options" && request.path == "/api/runs") return preflight(request);
    return crossOrigin(request, answerTo(request));
}

Response RequestHandler::answerTo(const Request& request) {
    const std::string address = addressOf(request);
    if (const int wait = requests_.take(address)) {
        Response busy = error(429, "too many requests from this address");
        busy.retryAfter = wait;
        return busy;
    }
    try {
        if (request.path == "/api/runs") {
            if (request.method != "post") return error(405, "post a recording here");
            const std::string origin = originOf(request);
            if (!origin.empty() && !maySend(origin)) {
                return error(403, "runs are taken only from the pages this server lists");
            }
            return postRun(request, address);
        }
        if (request.path == "/api/scores") {
            if (request.method != "get") return error(405, "this is read only");
            return scores(request);
        }
        if (request.path == "/healthz") {
            if (request.method != "get") return error(405, "this is read only");
            if (!table_.alive()) return error(503, "the store does not answer");
            return answer(200, {{"status", "ok"}});
        }
        return error(404, "no such endpoint");
    } catch (const StoreError&) {
        return error(503, "the store does not answer");
    } catch (const std::exception&) {
        return error(500, "the server failed");
    }
}

Response RequestHandler::postRun(const Request& request, const std::string& address) {
    if (request.body.size() > kLargestRecording) {
        return error(413, "a recording is at most " + std::to_string(kLargestRecording) + " bytes");
    }
    if (request.body.empty()) return error(422, "unreadable recording: it is empty");
    if (const int wait = runs_.take(address)) {
        Response busy = error(429, "too many runs from this address");
        busy.retryAfter = wait;
        return busy;
    }
    const std::string sha = sha256Hex(request.body);
    // The same bytes again: their rows, without a second replay.
    if (auto rows = table_.rowsOf(sha); !rows.empty()) {
        return answer(200, {{"duplicate", true}, {"rows", rowsJson(rows)}});
    }
    const std::string received = utcNow();
    ReplayResult result;
    {
        ReplaySlot slot(replays_);
        result = replayer_.replay(request.body);
    }
    if (!result.refusal.empty()) return error(422, result.refusal);
    if (result.rows.empty()) return error(422, "the replay booked no row in the table");
    const WorldTable::Booking booking = table_.book(sha, result.rows, received);
    return answer(booking.duplicate ? 200 : 201,
                  {{"duplicate", booking.duplicate}, {"rows", rowsJson(booking.rows)}});
}

Response RequestHandler::scores(const Request& request) {
    int limit = kDefaultLimit;
    const auto found = request.query.find("limit");
    if (found != request.query.end()) {
        const std::string& text = found->second;
        const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), limit);
        if (fault != std::errc() || end != text.data() + text.size() || limit < 1 ||
            limit > WorldTable::kMostRows) {
            return error(
                400, "limit is a whole number from 1 to " + std::to_string(WorldTable::kMostRows));
        }
    }
    return answer(200, {{"scores", rowsJson(table_.top(limit))}});
}

}  // namespace zyzy
