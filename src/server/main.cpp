// SPDX-License-Identifier: MIT
// zyzy-scores, the world high-score table's server: cpp-httplib carries the requests to the
// handler, which replays each recording with the game and books what the game booked.
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "pc/TemporaryFolder.h"
#include "program/GameFolders.h"
#include "server/PostgresDatabase.h"
#include "server/RequestHandler.h"
#include "server/ServerOptions.h"
#include "server/SqliteDatabase.h"

namespace fs = std::filesystem;
using namespace zyzy;

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;
// Requests on one connection before it is closed, so that no client keeps a worker for good.
constexpr std::size_t kRequestsPerConnection = 20;

httplib::Server* running = nullptr;

void stop(int) {
    if (running) running->stop();
}

std::string lowerCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Request requestOf(const httplib::Request& from) {
    Request request;
    request.method = lowerCased(from.method);
    request.path = from.path;
    for (const auto& [name, value] : from.params) request.query.emplace(name, value);
    for (const auto& [name, value] : from.headers) request.headers.emplace(lowerCased(name), value);
    request.body = from.body;
    request.peer = from.remote_addr;
    return request;
}

fs::path ownFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) throw std::runtime_error("cannot find this program's folder");
    return self.parent_path();
}

std::unique_ptr<Database> openStore(const ServerOptions& options) {
    if (!options.postgres.empty()) return openPostgres(options.postgres);
    return openSqlite(options.database);
}

int serve(const ServerOptions& options, WorldTable& table) {
    const fs::path folder = ownFolder();
    const fs::path program = options.program.empty() ? folder / "zyzy" : fs::path(options.program);
    const fs::path files = options.gameFiles.empty() ? gameFilesFolder(program.parent_path())
                                                     : fs::path(options.gameFiles);
    // The server's own folder for the replays' folders, removed when it stops.
    const TemporaryFolder scratch("zyzy-scores", options.scratch.empty()
                                                     ? fs::temp_directory_path()
                                                     : fs::path(options.scratch));
    ChildReplayer replayer(program, files, scratch.path(), options.bounds);
    RequestHandler handler(table, replayer, options.limits);

    httplib::Server server;
    const int workers = options.workers;
    server.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    server.set_read_timeout(options.timeoutSeconds, 0);
    server.set_write_timeout(options.timeoutSeconds, 0);
    server.set_keep_alive_timeout(options.idleSeconds);
    server.set_keep_alive_max_count(kRequestsPerConnection);
    // An answer goes out whole at once, not after the client's delayed acknowledgement.
    server.set_tcp_nodelay(true);
    // A body past the largest recording is refused (413) before it is read.
    server.set_payload_max_length(kLargestRecording);
    const auto serveOne = [&handler](const httplib::Request& in, httplib::Response& out) {
        const Response response = handler.handle(requestOf(in));
        out.status = response.status;
        if (response.retryAfter > 0)
            out.set_header("Retry-After", std::to_string(response.retryAfter));
        for (const auto& [name, value] : response.headers) out.set_header(name, value);
        out.set_header("X-Content-Type-Options", "nosniff");
        if (response.status != 204)
            out.set_content(response.body, "application/json; charset=utf-8");
    };
    for (const char* pattern : {R"(/.*)"}) {
        server.Get(pattern, serveOne);
        server.Post(pattern, serveOne);
        server.Put(pattern, serveOne);
        server.Delete(pattern, serveOne);
        server.Patch(pattern, serveOne);
        server.Options(pattern, serveOne);
    }
    // cpp-httplib as Debian builds it listens with a queue of 5 connections not yet accepted;
    // a burst of clients past that would have their connections dropped. The socket is
    // noted as it is made, and given the system's longest queue once it listens.
    int listening = -1;
    server.set_socket_options([&listening](socket_t socket) {
        httplib::default_socket_options(socket);
        listening = socket;
    });
    int port = options.port;
    if (port == 0) {
        port = server.bind_to_any_port(options.host.c_str());
    } else if (!server.bind_to_port(options.host.c_str(), port)) {
        port = -1;
    }
    if (port < 0) {
        std::fprintf(stderr, "zyzy-scores: cannot listen on %s port %d\n", options.host.c_str(),
                     options.port);
        return kExitFailed;
    }
    if (listening >= 0) ::listen(listening, SOMAXCONN);
    running = &server;
    signal(SIGTERM, stop);
    signal(SIGINT, stop);
    signal(SIGPIPE, SIG_IGN);
    std::printf("zyzy-scores: listening on http://%s:%d/\n", options.host.c_str(), port);
    std::fflush(stdout);
    server.listen_after_bind();
    running = nullptr;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = parseServerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* usage = std::get_if<ServerUsageError>(&parsed)) {
        std::fprintf(stderr, "zyzy-scores: %s\nTry 'zyzy-scores --help'.\n",
                     usage->message.c_str());
        return kExitUsage;
    }
    const ServerOptions options = std::get<ServerOptions>(std::move(parsed));
    if (options.help) {
        std::fputs(serverUsageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("zyzy-scores %s (stores: sqlite%s)\n", ZYZY_VERSION,
                    havePostgres() ? ", postgresql" : "");
        return 0;
    }
    try {
        // SQLite has one writer at a time; PostgreSQL gets a connection for each worker.
        const std::size_t connections =
            options.postgres.empty() ? 4 : static_cast<std::size_t>(options.workers);
        DatabasePool pool([&options] { return openStore(options); }, connections);
        WorldTable table(pool);
        table.migrate();
        if (options.removeId) {
            if (!table.remove(*options.removeId)) {
                std::fprintf(stderr, "zyzy-scores: no row %lld\n", *options.removeId);
                return kExitFailed;
            }
            std::printf("zyzy-scores: row %lld removed\n", *options.removeId);
            return 0;
        }
        return serve(options, table);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zyzy-scores: %s\n", error.what());
        return kExitFailed;
    }
}
