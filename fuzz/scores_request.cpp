// SPDX-License-Identifier: MIT
// The world table's request handler on any request: the first lines of the input are the
// method, the path, the query's name=value pairs and the headers, up to an empty line; the rest
// is the body. A stand-in for the game's replay books one row named by the body's first line,
// so that hostile names reach the store and the answer. Every answer must be JSON of a known
// status, never the server's own failure.
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "FuzzInput.h"
#include "server/RequestHandler.h"
#include "server/SqliteDatabase.h"

using namespace zyzy;

namespace {

class StandInReplayer final : public Replayer {
public:
    ReplayResult replay(const std::string& recording) override {
        ReplayResult result;
        if (recording.starts_with("refuse")) {
            result.refusal = "refused";
        } else if (!recording.starts_with("none")) {
            const std::string name = recording.substr(0, recording.find('\n')).substr(0, 255);
            result.rows.push_back({name, static_cast<std::int16_t>(recording.size() % 3000)});
            result.rows.push_back({name, static_cast<std::int16_t>(recording.size() % 7)});
        }
        return result;
    }
};

Request requestFrom(std::string_view text) {
    Request request;
    request.peer = "127.0.0.1";
    const auto line = [&]() {
        const std::size_t end = text.find('\n');
        std::string taken(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        return taken;
    };
    request.method = line();
    request.path = line();
    for (std::string pair = line(); !pair.empty(); pair = line()) {
        const std::size_t equals = pair.find('=');
        request.query.emplace(pair.substr(0, equals),
                              equals == std::string::npos ? "" : pair.substr(equals + 1));
    }
    for (std::string header = line(); !header.empty(); header = line()) {
        const std::size_t colon = header.find(':');
        request.headers.emplace(header.substr(0, colon),
                                colon == std::string::npos ? "" : header.substr(colon + 1));
    }
    request.body = std::string(text);
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::set<int> kStatuses = {200, 201, 400, 404, 405, 413, 422, 429};
    // A table of its own for each input: what one input booked never slows the next.
    DatabasePool pool([] { return openSqlite(":memory:"); }, 1);
    WorldTable table(pool);
    table.migrate();
    StandInReplayer replayer;
    HandlerLimits limits;
    limits.forwardedFor = true;
    RequestHandler handler(table, replayer, limits);
    const Request request = requestFrom(fuzz::textOf(data, size));
    // Twice: the second time a booked recording is a duplicate.
    for (int time = 0; time < 2; ++time) {
        const Response response = handler.handle(request);
        if (!kStatuses.contains(response.status)) {
            fuzz::fault("status " + std::to_string(response.status) + ": " + response.body);
        }
        const auto body = nlohmann::json::parse(response.body, nullptr, false);
        fuzz::require(body.is_object(), "an answer that is not a JSON object");
        if (response.status == 201) {
            fuzz::require(body["rows"].size() == 2, "a booking without its rows");
            fuzz::require(body["rows"][0]["rank"] >= 1, "a rank below 1");
        }
    }
    return 0;
}
