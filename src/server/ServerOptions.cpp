// SPDX-License-Identifier: MIT
// The server's options through getopt_long, read whole and checked before anything starts.
#include "server/ServerOptions.h"

#include <getopt.h>

#include <stdexcept>
#include <thread>

#include "program/OptionWords.h"

namespace zyzy {

namespace {

// Turns the argument words into one ServerOptions value, or into a message saying why they were
// refused. parseServerCommandLine wraps the words for getopt_long and hands them to parse, which
// lets take store each option, then reads the words left over as a command and checks that one
// store was named. A refusal is thrown as OptionRefusal and comes back as a ServerUsageError. The
// usage text repeats names and defaults by hand, so it has to change together with the structure
// and the option table.
constexpr const char* kUsage = R"(Usage: zyzy-scores (--db FILE | --postgres URL) [OPTIONS]
       zyzy-scores (--db FILE | --postgres URL) remove ID
The world high-score table of ZY ZY ZY: each row comes from a recording that the game itself
replayed. A post to /api/runs sends a recording, /api/scores?limit=N lists the table,
/healthz says whether the store answers.

Store:
  --db FILE                 an SQLite file, made when missing
  --postgres URL            a PostgreSQL database (postgresql://... or key=value words),
                            which several servers may share
Listening:
  --host ADDRESS            the address to listen on (default 127.0.0.1)
  --port N                  the port (default 8080; 0: any free one, printed)
  --workers N               connections served at once (default 32)
  --timeout SECONDS         the longest wait for each read or write (default 5)
  --idle SECONDS            how long an idle connection is kept open (default 5)
  --forwarded-for           behind a load balancer: take the client's address from the
                            last entry of X-Forwarded-For
  --allow-origin ORIGIN     let the page at ORIGIN (https://host[:port]) read the table
                            and send runs from its visitors' browsers; repeatable; *
                            lets any page read the table, and none send
Limits per address:
  --runs-per-minute N       recordings sent (default 10; 0: no limit)
  --requests-per-minute N   requests of any kind (default 600; 0: no limit)
Replays:
  --zyzy PROGRAM            the game (default: zyzy beside this program)
  --files DIR               the game's pictures and shipped table (default: the game's)
  --scratch DIR             where the replays' folders are made (default: a new one in
                            the temporary folder)
  --replays N               replays at once (default: one a processor)
  --max-time SECONDS        the longest game a recording may hold (default 3600)
  --replay-cpu SECONDS      CPU time a replay may use (default 5)
  --replay-memory MIB       memory a replay may use (default 512; 0: no limit)
  --replay-wall SECONDS     the longest a replay may take (default 10)
Commands:
  remove ID                 take the row ID down (the recording stays known, so it
                            cannot be booked again)
Other:
  -h, --help                show this text
  --version                 show the version
)";

// The long options' codes start at 256, above every plain character, so none can be mistaken for a
// short option or for the ':' and '?' that report errors. Help alone is a letter, which lets -h
// and --help share one case. A new option needs a code here, a row in kOptions and a case in take.
enum Code : int {
    kHelp = 'h',
    kVersion = 256,
    kDb,
    kPostgres,
    kHost,
    kPort,
    kWorkers,
    kTimeout,
    kIdle,
    kForwardedFor,
    kAllowOrigin,
    kRunsPerMinute,
    kRequestsPerMinute,
    kZyzy,
    kFiles,
    kScratch,
    kReplays,
    kMaxTime,
    kReplayCpu,
    kReplayMemory,
    kReplayWall,
};

// With a null flag pointer, getopt_long returns the last field of the matching row. The row of
// zeros ends the table; without it the search would run past the array.
const option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"db", required_argument, nullptr, kDb},
    {"postgres", required_argument, nullptr, kPostgres},
    {"host", required_argument, nullptr, kHost},
    {"port", required_argument, nullptr, kPort},
    {"workers", required_argument, nullptr, kWorkers},
    {"timeout", required_argument, nullptr, kTimeout},
    {"idle", required_argument, nullptr, kIdle},
    {"forwarded-for", no_argument, nullptr, kForwardedFor},
    {"allow-origin", required_argument, nullptr, kAllowOrigin},
    {"runs-per-minute", required_argument, nullptr, kRunsPerMinute},
    {"requests-per-minute", required_argument, nullptr, kRequestsPerMinute},
    {"zyzy", required_argument, nullptr, kZyzy},
    {"files", required_argument, nullptr, kFiles},
    {"scratch", required_argument, nullptr, kScratch},
    {"replays", required_argument, nullptr, kReplays},
    {"max-time", required_argument, nullptr, kMaxTime},
    {"replay-cpu", required_argument, nullptr, kReplayCpu},
    {"replay-memory", required_argument, nullptr, kReplayMemory},
    {"replay-wall", required_argument, nullptr, kReplayWall},
    {nullptr, 0, nullptr, 0},
};

// An option given twice keeps its last value, except --allow-origin, which collects them. The
// switch has no default, so a code without a case here would be dropped silently.
void take(ServerOptions& options, int code, const std::string& value) {
    switch (code) {
        case kHelp:
            options.help = true;
            break;
        case kVersion:
            options.version = true;
            break;
        case kDb:
            options.database = value;
            break;
        case kPostgres:
            options.postgres = value;
            break;
        case kHost:
            options.host = value;
            break;
        case kPort:
            options.port = static_cast<int>(wholeNumber(value, 0, 65535, "--port"));
            break;
        case kWorkers:
            options.workers = static_cast<int>(wholeNumber(value, 1, 1024, "--workers"));
            break;
        case kTimeout:
            options.timeoutSeconds = static_cast<int>(wholeNumber(value, 1, 600, "--timeout"));
            break;
        case kIdle:
            options.idleSeconds = static_cast<int>(wholeNumber(value, 1, 600, "--idle"));
            break;
        case kForwardedFor:
            options.limits.forwardedFor = true;
            break;
        // The search for a slash starts after the three characters of ://, which is position 8 for
        // https. A port such as :8443 therefore passes, while a slash after the host, even as the
        // last character, is refused, and so is a value with no :// in it.
        case kAllowOrigin:
            // An origin as a browser sends it: scheme and host, no path, no slash at the end.
            if (value != "*" && (value.find("://") == std::string::npos ||
                                 value.find('/', value.find("://") + 3) != std::string::npos)) {
                throw OptionRefusal(
                    "--allow-origin wants * or an origin such as https://example.org");
            }
            options.limits.allowedOrigins.push_back(value);
            break;
        case kRunsPerMinute:
            options.limits.runsPerMinute =
                static_cast<double>(wholeNumber(value, 0, 1000000, "--runs-per-minute"));
            // Reads the rate stored just above, so the order matters. The burst equals a whole
            // minute's runs: 10 gives 10, and 0, which means no limit, still gives 1.
            options.limits.runsBurst = std::max(1.0, options.limits.runsPerMinute);
            break;
        case kRequestsPerMinute:
            options.limits.requestsPerMinute =
                static_cast<double>(wholeNumber(value, 0, 10000000, "--requests-per-minute"));
            // Here the burst is a fifth of the rate: 600 gives 120, while 3 would give 0.6 and is
            // raised to 1.
            options.limits.requestsBurst = std::max(1.0, options.limits.requestsPerMinute / 5);
            break;
        case kZyzy:
            options.program = value;
            break;
        case kFiles:
            options.gameFiles = value;
            break;
        case kScratch:
            options.scratch = value;
            break;
        case kReplays:
            options.limits.replaysAtOnce =
                static_cast<int>(wholeNumber(value, 1, 1024, "--replays"));
            break;
        case kMaxTime:
            options.bounds.virtualSeconds =
                static_cast<double>(wholeNumber(value, 1, 1000000, "--max-time"));
            break;
        case kReplayCpu:
            options.bounds.cpuSeconds =
                static_cast<int>(wholeNumber(value, 1, 3600, "--replay-cpu"));
            break;
        case kReplayMemory:
            options.bounds.memoryMiB =
                static_cast<std::size_t>(wholeNumber(value, 0, 1 << 20, "--replay-memory"));
            break;
        case kReplayWall:
            options.bounds.wall =
                std::chrono::seconds(wholeNumber(value, 1, 3600, "--replay-wall"));
            break;
    }
}

ServerOptions parse(OptionWords& given) {
    const int argc = given.argc();
    char** argv = given.argv();
    ServerOptions options;
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. This
    // comes before the loop so that --replays can still replace it.
    options.limits.replaysAtOnce =
        static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (;;) {
        // The leading colon keeps getopt_long from printing its own messages and makes it return
        // ':' for a missing value, apart from the '?' for an unknown option.
        const int code = getopt_long(argc, argv, ":h", kOptions, nullptr);
        if (code == -1) break;
        if (code == ':') throw OptionRefusal(optionName(optopt, kOptions) + " needs a value");
        if (code == '?') throw OptionRefusal(std::string("unknown option ") + argv[optind - 1]);
        // optarg is null for an option that takes no value, and a std::string cannot be built from
        // null.
        take(options, code, optarg ? optarg : "");
    }
    // getopt_long moves words that are not options to the end of argv as it goes, so they now run
    // from optind on, even when options followed them.
    std::vector<std::string> words(argv + optind, argv + argc);
    if (!words.empty()) {
        if (words[0] != "remove") throw OptionRefusal("unknown command " + words[0]);
        if (words.size() != 2) throw OptionRefusal("remove wants one row's ID");
        options.removeId =
            wholeNumber(words[1], 1, std::numeric_limits<long long>::max(), "remove");
    }
    // Help and version need no store, so they leave before that check but after the words were
    // read: --help with an unknown command is still refused.
    if (options.help || options.version) return options;
    // The two sides are equal when both are empty or both are filled, so one test refuses naming
    // no store and naming two. An empty value counts as not given.
    if (options.database.empty() == options.postgres.empty()) {
        throw OptionRefusal("name one store: --db FILE or --postgres URL");
    }
    return options;
}

}  // namespace

const char* serverUsageText() {
    return kUsage;
}

std::variant<ServerOptions, ServerUsageError> parseServerCommandLine(
    const std::vector<std::string>& arguments) {
    OptionWords words("zyzy-scores", arguments);
    try {
        return parse(words);
    } catch (const OptionRefusal& refusal) {
        return ServerUsageError{refusal.what()};
    }
}

}  // namespace zyzy
