// SPDX-License-Identifier: MIT
// The three endpoints: a post to /api/runs replays a recording and books its rows, /api/scores
// lists the table, /healthz says whether the store answers.
#include "server/RequestHandler.h"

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
    return {status, jsonText(body), 0};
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

Response RequestHandler::handle(const Request& request) {
    const std::string address = addressOf(request);
    if (const int wait = requests_.take(address)) {
        Response busy = error(429, "too many requests from this address");
        busy.retryAfter = wait;
        return busy;
    }
    try {
        if (request.path == "/api/runs") {
            if (request.method != "post") return error(405, "post a recording here");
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
