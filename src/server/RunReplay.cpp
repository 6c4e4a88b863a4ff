// SPDX-License-Identifier: MIT
// The replay in a child process. A child, not a call into the game's libraries in the server:
// the game works in its current folder, which a process has one of, and a child can be held to
// CPU time, memory and file size by the kernel and killed whole when it overstays, while a
// fault in it never takes the server down.
#include "server/RunReplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "common/Levels.h"
#include "common/SpriteSheet.h"
#include "levels/RouteInterlude.h"
#include "pc/TemporaryFolder.h"

namespace fs = std::filesystem;

namespace zyzy {

namespace {

constexpr const char* kScriptName = "in.script";
constexpr const char* kShotsName = "shots";
// The game writes its table, a few hundred bytes; nothing it writes comes near this.
constexpr rlim_t kLargestFile = 1 << 20;
constexpr rlim_t kMostOpenFiles = 64;
// Of what the game prints, the server keeps this much: its last line says why it stopped.
constexpr std::size_t kMostMessageBytes = 4096;
constexpr std::size_t kLongestReason = 300;
// The game's exit statuses (Program.h, CommandLine.h, GameTime.h).
constexpr int kExitFault = 1;
constexpr int kExitBadLine = 2;
constexpr int kExitOutOfTime = 3;
constexpr int kExitNoProgram = 127;

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writePrivate(const fs::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + path.string());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + path.string());
        }
        done += static_cast<std::size_t>(wrote);
    }
    ::close(fd);
}

struct ChildEnd {
    bool timedOut = false;
    int status = 0;  // waitpid's
    std::string printed;
};

// In the child, between fork and exec: only calls that are safe after a fork in a process of
// many threads.
[[noreturn]] void becomeTheGame(const char* folder, char* const* argv, char* const* env,
                                int errorOut, const ReplayBounds& bounds) {
    const auto limit = [](int resource, rlim_t value) {
        const rlimit both{value, value};
        if (::setrlimit(resource, &both) != 0) ::_exit(kExitNoProgram);
    };
    // The soft limit sends SIGXCPU; the hard one a second later SIGKILL.
    const rlimit cpu{static_cast<rlim_t>(bounds.cpuSeconds),
                     static_cast<rlim_t>(bounds.cpuSeconds) + 1};
    if (::setrlimit(RLIMIT_CPU, &cpu) != 0) ::_exit(kExitNoProgram);
    if (bounds.memoryMiB > 0) limit(RLIMIT_AS, static_cast<rlim_t>(bounds.memoryMiB) << 20);
    limit(RLIMIT_FSIZE, kLargestFile);
    limit(RLIMIT_CORE, 0);
    limit(RLIMIT_NOFILE, kMostOpenFiles);
    if (::chdir(folder) != 0) ::_exit(kExitNoProgram);
    const int nothing = ::open("/dev/null", O_RDWR);
    if (nothing < 0 || ::dup2(nothing, 0) < 0 || ::dup2(nothing, 1) < 0 ||
        ::dup2(errorOut, 2) < 0) {
        ::_exit(kExitNoProgram);
    }
    ::close_range(3, ~0U, 0);
    ::execve(argv[0], argv, env);
    ::_exit(kExitNoProgram);
}

ChildEnd runChild(const fs::path& folder, std::vector<std::string> arguments,
                  const ReplayBounds& bounds) {
    std::vector<std::string> environment = {"HOME=" + folder.string(),
                                            "XDG_DATA_HOME=" + folder.string(), "LC_ALL=C"};
    const auto pointers = [](std::vector<std::string>& words) {
        std::vector<char*> list;
        for (std::string& word : words) list.push_back(word.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> env = pointers(environment);
    const std::string where = folder.string();

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        throw std::runtime_error("cannot start a replay");
    }
    if (child == 0) becomeTheGame(where.c_str(), argv.data(), env.data(), pipeEnds[1], bounds);
    ::close(pipeEnds[1]);

    ChildEnd end;
    bool closed = false;
    const auto deadline = std::chrono::steady_clock::now() + bounds.wall;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            end.timedOut = true;
            break;
        }
        pollfd reading{pipeEnds[0], POLLIN, 0};
        const int ready = ::poll(&reading, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue;  // the deadline is checked at the top
        char buffer[1024];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        if (got == 0) {
            closed = true;  // the game has ended and closed its standard error
            break;
        }
        const std::size_t room =
            kMostMessageBytes - std::min(kMostMessageBytes, end.printed.size());
        end.printed.append(buffer, std::min(room, static_cast<std::size_t>(got)));
    }
    ::close(pipeEnds[0]);
    // Past the deadline, or the pipe failed: the game is not waited for.
    if (!closed) ::kill(child, SIGKILL);
    while (::waitpid(child, &end.status, 0) < 0 && errno == EINTR) {
    }
    return end;
}

// The game's last words, without its name and the scratch path of the script.
std::string lastLine(std::string printed, const fs::path& script) {
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r'))
        printed.pop_back();
    std::string line = printed.substr(printed.find_last_of('\n') + 1);
    for (const std::string& prefix : {std::string("zyzy: "), script.string() + ": "}) {
        if (line.starts_with(prefix)) line.erase(0, prefix.size());
    }
    if (line.size() > kLongestReason) line.resize(kLongestReason);
    return line;
}

// Whether a line of the recording is a `shot`, split into words as the script reader splits
// them. The window never records one; the server refuses them rather than let a replay write
// pictures, which root's replays could even into a folder closed to writing.
bool takesScreenshots(std::string_view recording) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (recording.starts_with(kByteOrderMark)) recording.remove_prefix(kByteOrderMark.size());
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!recording.empty()) {
        const std::size_t end = recording.find('\n');
        std::string_view line = recording.substr(0, end);
        recording.remove_prefix(end == std::string_view::npos ? recording.size() : end + 1);
        line = line.substr(0, line.find('#'));
        std::vector<std::string_view> words;
        for (std::size_t i = 0; i < line.size() && words.size() < 3;) {
            if (blank(line[i])) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < line.size() && !blank(line[j])) ++j;
            words.push_back(line.substr(i, j - i));
            i = j;
        }
        if (words.size() == 3 && words[0] == "at" && words[2] == "shot") return true;
    }
    return false;
}

ReplayResult refused(std::string reason) {
    ReplayResult result;
    result.refusal = std::move(reason);
    return result;
}

}  // namespace

std::vector<HighScoreRow> bookedRows(const HighScoreTable& before, const HighScoreTable& after) {
    std::vector<HighScoreRow> old(before.begin(), before.end());
    std::vector<HighScoreRow> rows;
    for (const HighScoreRow& row : after) {
        const auto found = std::find(old.begin(), old.end(), row);
        if (found != old.end()) {
            old.erase(found);
        } else {
            rows.push_back(row);
        }
    }
    return rows;
}

ChildReplayer::ChildReplayer(fs::path program, const fs::path& gameFiles, fs::path scratch,
                             ReplayBounds bounds)
    : program_(std::move(program)), scratch_(std::move(scratch)), bounds_(bounds) {
    std::vector<std::string> names = {kSpriteSheetFile, kWorldMapFile, kHighScoreFile};
    for (const Level& level : kLevels) {
        if (level.picture) names.push_back(level.picture);
    }
    for (const std::string& name : names) files_[name] = readWhole(gameFiles / name);
    shipped_ = highScoresFrom(files_.at(kHighScoreFile));
    if (::access(program_.c_str(), X_OK) != 0) {
        throw std::runtime_error("cannot run the game " + program_.string());
    }
}

ReplayResult ChildReplayer::replay(const std::string& recording) {
    if (takesScreenshots(recording)) return refused("a recording takes no screenshots");
    const TemporaryFolder run("run", scratch_);
    for (const auto& [name, bytes] : files_) writePrivate(run.path() / name, bytes);
    const fs::path script = run.path() / kScriptName;
    writePrivate(script, recording);
    // A recording takes no screenshots; a folder the game cannot write makes sure of it.
    fs::create_directory(run.path() / kShotsName);
    fs::permissions(run.path() / kShotsName, fs::perms::owner_read | fs::perms::owner_exec);

    char maxTime[32];
    std::snprintf(maxTime, sizeof maxTime, "%g", bounds_.virtualSeconds);
    const ChildEnd end = runChild(
        run.path(),
        {program_.string(), "--headless", "--dir", run.path().string(), "--script", script.string(),
         "--shots", (run.path() / kShotsName).string(), "--max-time", maxTime},
        bounds_);

    const std::string said = lastLine(end.printed, script);
    if (end.timedOut) {
        char wall[32];
        std::snprintf(wall, sizeof wall, "%g", bounds_.wall.count() / 1000.0);
        return refused("the replay took longer than " + std::string(wall) + " seconds");
    }
    if (WIFSIGNALED(end.status)) {
        const int signal = WTERMSIG(end.status);
        if (signal == SIGXCPU || signal == SIGKILL)
            return refused("the replay used too much CPU time");
        return refused(std::string("the replay stopped with ") + ::strsignal(signal));
    }
    switch (WEXITSTATUS(end.status)) {
        case 0:
            break;
        case kExitOutOfTime:
            return refused("the recording does not end within " + std::string(maxTime) +
                           " seconds of the game");
        case kExitBadLine:
            return refused("unreadable recording: " + said);
        case kExitFault:
            if (said.find("out of memory") != std::string::npos) {
                return refused("the replay used too much memory");
            }
            return refused("the replay stopped: " + said);
        default:
            throw std::runtime_error("the game did not run: " + said);
    }
    ReplayResult result;
    try {
        result.rows = bookedRows(shipped_, readHighScores(run.path()));
    } catch (const std::exception& error) {
        return refused(std::string("the replay left a table that cannot be read: ") + error.what());
    }
    return result;
}

}  // namespace zyzy
