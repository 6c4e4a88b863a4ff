// SPDX-License-Identifier: MIT
// zyzy-soak: the monkey soak. Runs the real game on the headless backend with random keys for
// many virtual hours, in a game folder of its own, and stops at the first fault with the
// shortest script that still shows it.
//   zyzy-soak --hours H [--seed S] [--run-minutes M] [--game-files DIR] [--work DIR] [--verbose]
//   zyzy-soak --replay SCRIPT [--table FILE] [--game-files DIR] [--work DIR]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "soak/MonkeyScript.h"
#include "soak/Shrink.h"
#include "soak/SoakRun.h"

namespace fs = std::filesystem;
using namespace zyzy;

namespace {

// Plays generated scripts one after another until enough virtual time has passed, or replays a
// single script from a file. Each run goes through soakRun, and the high-score table one run
// leaves is the start of the next. The first failing run ends the soak: its script and starting
// table go to reportFault, which cuts the script down by running it again and again. The exit
// status is 1 for a fault found and 2 for a bad command line or an exception.
constexpr int kExitFault = 1;
constexpr int kExitUsage = 2;
constexpr const char* kGameFiles[] = {"santa.zy", "earth.zy", "level1.zy", "level2.zy"};
// Low scores, so that the monkey's games reach the name entry and the rewrite.
constexpr const char* kStartTable =
    "\"DASHER\",50\r\n\"DANCER\",40\r\n\"PRANCER\",30\r\n\"VIXEN\",20\r\n\"COMET\",10\r\n";
constexpr double kSecondsPerHour = 3600;

struct Options {
    double hours = 1;
    std::uint64_t seed = 1;
    double runMinutes = 20;
    double hangSeconds = 300;  // wall seconds without an end: a hang, whatever the machine's load
    fs::path gameFiles;
    fs::path work;
    // Empty means soak; a path here makes main replay that script instead.
    std::string replay;
    // Used by a replay only; empty means kStartTable.
    std::string table;
    bool verbose = false;  // a line for every run
};

// Ends the process, so callers need no error path of their own after it.
[[noreturn]] void usage(const std::string& why) {
    std::fprintf(
        stderr,
        "zyzy-soak: %s\n"
        "usage: zyzy-soak --hours H [--seed S] [--run-minutes M] [--game-files DIR] "
        "[--work DIR]\n"
        "       zyzy-soak --replay SCRIPT [--table FILE] [--game-files DIR] [--work DIR]\n",
        why.c_str());
    std::exit(kExitUsage);
}

Options parse(int argc, char** argv) {
    Options options;
    std::error_code error;
    // The default is the bin folder beside the program's own: /x/tools/zyzy-soak gives
    // /x/tools/../bin. If the link cannot be read the path comes back empty, which leaves "../bin"
    // relative to the current directory.
    options.gameFiles = fs::read_symlink("/proc/self/exe", error).parent_path() / ".." / "bin";
    // The process number keeps soaks that run at the same time out of each other's folders.
    options.work = fs::temp_directory_path() / ("zyzy-soak-" + std::to_string(::getpid()));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        // Every option but --verbose takes a value, so this comes before the name is looked at.
        if (i + 1 >= argc) usage(arg + " needs a value");
        const std::string value = argv[++i];
        try {
            if (arg == "--hours") {
                options.hours = std::stod(value);
            } else if (arg == "--seed") {
                options.seed = std::stoull(value);
            } else if (arg == "--run-minutes") {
                options.runMinutes = std::stod(value);
            } else if (arg == "--game-files") {
                options.gameFiles = value;
            } else if (arg == "--work") {
                options.work = value;
            } else if (arg == "--replay") {
                options.replay = value;
            } else if (arg == "--table") {
                options.table = value;
            } else {
                usage("unknown option " + arg);
            }
        } catch (const std::exception&) {
            usage(arg + " wants a number");
        }
    }
    // Written as a negated comparison so that "nan", which std::stod accepts, is turned down as
    // well.
    if (!(options.hours > 0) || !(options.runMinutes > 0)) usage("times must be positive");
    return options;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) usage("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> fileLines(const fs::path& path) {
    std::istringstream text(fileText(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// A folder with the game's pictures, where the runs keep their high-score file.
fs::path gameFolder(const Options& options, const std::string& name) {
    const fs::path folder = options.work / name;
    fs::create_directories(folder);
    for (const char* file : kGameFiles) {
        // Without overwrite_existing the copy would throw when a folder is used again, as with a
        // second soak on the same --work.
        fs::copy_file(options.gameFiles / file, folder / file,
                      fs::copy_options::overwrite_existing);
    }
    return folder;
}

// The seed of run `run`: one 64-bit mix of the soak's seed and the run's number.
std::uint64_t runSeed(std::uint64_t seed, std::uint64_t run) {
    // Every step can be undone and the arithmetic wraps, so two runs of one soak never share a
    // seed. The multiplication keeps neighbouring soaks apart: with a plain sum, run 1 of seed 1
    // would repeat run 0 of seed 2. The + 1 keeps seed 0, run 0 from mixing to 0.
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ULL + run + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Needs a line that begins with "at ", as monkeyScript writes them: "at 12.345 key Enter" gives
// 12.345, because strtod stops at the blank.
double lineTime(const std::string& line) {
    return std::strtod(line.c_str() + 3, nullptr);  // "at T ..."
}

// Cuts the failing script down and leaves it, with the table it started from and the game's
// files, in WORK/failure, where the game itself replays it.
int reportFault(const Options& options, std::vector<std::string> lines, const std::string& table,
                const SoakOutcome& outcome) {
    std::printf("FAULT: %s\n", outcome.failure.c_str());
    const fs::path folder = gameFolder(options, "shrinking");
    // What comes after the fault cannot have caused it, and the run may end soon after it.
    std::vector<std::string> before;
    // The old end line is left out, as a new one follows. Each line is tested, rather than
    // stopping at the first late one, because the last presses of a burst can be timed after the
    // next action.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lineTime(lines[i]) <= outcome.virtualSeconds) before.push_back(lines[i]);
    }
    char end[64];
    // A fault at 100.5 gives "at 101.500 end". After a crash or a hang virtualSeconds is 0, so the
    // trial script is just "at 1.000 end".
    std::snprintf(end, sizeof end, "at %.3f end", outcome.virtualSeconds + 1);
    before.push_back(end);
    // The shorter script is taken only if it fails too; otherwise the full one stays. Either way
    // shortestFailing gets a script that has been seen to fail, which it requires.
    if (soakRun(before, folder, table, options.hangSeconds).failed) lines = before;
    std::printf("cutting the script of %zu lines down...\n", lines.size());
    std::fflush(stdout);
    // Any failure counts, not just the one first reported. Each trial starts from the same table,
    // since soakRun writes it anew.
    lines = shortestFailing(lines, [&](const std::vector<std::string>& some) {
        return soakRun(some, folder, table, options.hangSeconds).failed;
    });
    // The search returns only lines, so one more run is needed for the message that belongs to
    // them.
    const SoakOutcome last = soakRun(lines, folder, table, options.hangSeconds);
    // A folder of its own, because the trial runs change the table in "shrinking" while this one
    // must keep the starting table.
    const fs::path failure = gameFolder(options, "failure");
    std::ofstream(failure / "failure.script") << scriptText(lines);
    std::ofstream(failure / "zyzy.zy", std::ios::binary) << table;
    std::printf("the shortest script that still fails (%zu lines): %s\n%s", lines.size(),
                last.failure.c_str(), scriptText(lines).c_str());
    std::printf(
        "replay: zyzy-soak --replay %s --table %s\n   or: zyzy --headless --script %s --dir %s\n",
        (failure / "failure.script").c_str(), (failure / "zyzy.zy").c_str(),
        (failure / "failure.script").c_str(), failure.c_str());
    return kExitFault;
}

int replay(const Options& options) {
    const std::vector<std::string> lines = fileLines(options.replay);
    const std::string table = options.table.empty() ? kStartTable : fileText(options.table);
    const SoakOutcome outcome =
        soakRun(lines, gameFolder(options, "replay"), table, options.hangSeconds);
    if (outcome.failed) {
        std::printf("FAULT: %s\n", outcome.failure.c_str());
        return kExitFault;
    }
    std::printf("no fault in %.1f virtual seconds\n", outcome.virtualSeconds);
    return 0;
}

int soak(const Options& options) {
    const fs::path folder = gameFolder(options, "game");
    std::ofstream(folder / "zyzy.zy", std::ios::binary) << kStartTable;
    const auto started = std::chrono::steady_clock::now();
    double seconds = 0;
    int runs = 0, rewrites = 0, highestLevel = 0, breaks = 0;
    int hoursShown = 0;
    // Counts virtual time, and only between runs, so the last run may overshoot. With --hours 1,
    // three runs of 1200 seconds are enough; runs that end early make it more.
    while (seconds < options.hours * kSecondsPerHour) {
        const std::vector<std::string> lines =
            monkeyScript(runSeed(options.seed, runs), options.runMinutes * 60);
        // Read before the run, because the game may rewrite the file and reportFault needs the
        // table this run started from.
        const std::string table = fileText(folder / "zyzy.zy");
        const SoakOutcome outcome = soakRun(lines, folder, table, options.hangSeconds);
        if (outcome.failed) {
            std::printf("run %d of seed %llu, after %.2f virtual hours\n", runs,
                        static_cast<unsigned long long>(options.seed), seconds / kSecondsPerHour);
            return reportFault(options, lines, table, outcome);
        }
        if (options.verbose) {
            std::printf("run %d: %.1f virtual seconds, %d rewrites, level %d%s\n", runs,
                        outcome.virtualSeconds, outcome.tableRewrites, outcome.highestLevel,
                        outcome.breakReport ? ", *Break*" : "");
        }
        ++runs;
        seconds += outcome.virtualSeconds;
        rewrites += outcome.tableRewrites;
        highestLevel = std::max(highestLevel, outcome.highestLevel);
        breaks += outcome.breakReport;
        // Prints at most one line a run, even if it crossed several hours: runs of 130 minutes
        // show hour 2, then hour 4.
        if (static_cast<int>(seconds / kSecondsPerHour) > hoursShown) {
            hoursShown = static_cast<int>(seconds / kSecondsPerHour);
            std::printf("hour %d: %d runs, %d table rewrites\n", hoursShown, runs, rewrites);
            std::fflush(stdout);
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "soak of seed %llu: %.2f virtual hours in %d runs (%.0f wall seconds), "
        "%d table rewrites, highest level %d, %d runs ended by Ctrl+C's *Break*: no fault\n",
        static_cast<unsigned long long>(options.seed), seconds / kSecondsPerHour, runs, wall,
        rewrites, highestLevel, breaks);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    try {
        return options.replay.empty() ? soak(options) : replay(options);
    } catch (const std::exception& error) {
        // Reached, for instance, when a game file cannot be copied; status 2 keeps this apart from
        // a fault in the game.
        std::fprintf(stderr, "zyzy-soak: %s\n", error.what());
        return kExitUsage;
    }
}
