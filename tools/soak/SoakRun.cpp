// SPDX-License-Identifier: MIT
// The soak's checks, made every time the game waits, which every screen does at least once a
// pass: the shared state keeps `speed` within the setup slider's range and the sound switch at
// "ON" or "OFF"; the high-score file reads back as five rows in order whenever it changes; and
// keys never lie unread in the BIOS buffer for longer than any screen takes.
#include "soak/SoakRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "backends/headless/HeadlessBackend.h"
#include "common/GameState.h"
#include "machine/Machine.h"
#include "pc/RuntimeError.h"
#include "program/Program.h"
#include "scores/HighScoreFile.h"
#include "soak/MonkeyScript.h"

namespace zyzy {

namespace {

constexpr float kSlowestSpeed = 990;
constexpr float kFastestSpeed = 10;
constexpr float kSpeedStep = 10;
// No screen leaves a key unread this long: the longest wait without a poll is far shorter.
constexpr double kLongestUnreadSeconds = 120;
constexpr double kSpareVirtualSeconds = 60;  // after the script's end, before --max-time
constexpr const char* kReportFile = "soak-stderr.txt";
constexpr int kExitChecked = 0;
constexpr int kExitFault = 41;

std::string fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fault found by a check: the child writes it down and stops.
struct SoakFault {
    std::string what;
};

class SoakBackend : public HeadlessBackend {
public:
    SoakBackend(Script script, HeadlessOptions options, const GameState& game)
        : HeadlessBackend(std::move(script), std::move(options)), game_(game) {}

    void connect(Display& display, Keyboard& keyboard, SoundPlayer& player) override {
        HeadlessBackend::connect(display, keyboard, player);
        keyboard_ = &keyboard;
    }
    void waitUntil(double deadline, const std::function<bool()>& done = {}) override {
        check();
        HeadlessBackend::waitUntil(deadline, done);
    }

    // Also after the run: the last rewrite must have left a table.
    void check() {
        checkState();
        checkTable();
        checkAnswering();
    }

    int tableRewrites = 0;
    int highestLevel = 0;

private:
    void checkState() {
        // Before start-up is done the state is still the one of the program's load.
        if (game_.speed == 0 && game_.soundSetting.empty()) return;
        if (game_.speed < kFastestSpeed || game_.speed > kSlowestSpeed ||
            std::fmod(game_.speed, kSpeedStep) != 0) {
            fail("speed is " + std::to_string(game_.speed));
        }
        if (game_.soundSetting != kSoundOn && game_.soundSetting != kSoundOff) {
            fail("the sound setting is \"" + game_.soundSetting + "\"");
        }
        highestLevel = std::max(highestLevel, static_cast<int>(game_.level));
    }

    // The file is read again whenever it is another file or has other contents than before.
    void checkTable() {
        struct stat now {};
        if (::stat(kHighScoreFile, &now) != 0) fail("the high-score file is gone");
        if (seen_ && now.st_ino == seen_->st_ino && now.st_size == seen_->st_size &&
            now.st_mtim.tv_sec == seen_->st_mtim.tv_sec &&
            now.st_mtim.tv_nsec == seen_->st_mtim.tv_nsec) {
            return;
        }
        if (seen_) ++tableRewrites;
        seen_ = now;
        HighScoreTable table;
        try {
            table = highScoresFrom(fileBytes(kHighScoreFile));
        } catch (const RuntimeError& error) {
            fail(std::string("the high-score file does not read: ") + error.what());
        }
        for (std::size_t row = 1; row < table.size(); ++row) {
            if (table[row].score > table[row - 1].score)
                fail("the high-score table is out of order");
        }
    }

    void checkAnswering() {
        if (!keyboard_->hasKey()) {
            unreadSince_.reset();
        } else if (!unreadSince_) {
            unreadSince_ = now();
        } else if (now() - *unreadSince_ > kLongestUnreadSeconds) {
            fail("keys lie unread since " + std::to_string(*unreadSince_) + " s");
        }
    }

    [[noreturn]] void fail(const std::string& what) {
        throw SoakFault{"at " + std::to_string(now()) + " virtual seconds: " + what};
    }

    const GameState& game_;
    Keyboard* keyboard_ = nullptr;
    std::optional<struct stat> seen_;
    std::optional<double> unreadSince_;
};

std::string lastReport() {
    const std::string text = fileBytes(kReportFile);
    const std::size_t start = text.rfind("zyzy: ");
    return start == std::string::npos ? ""
                                      : text.substr(start + 6, text.find('\n', start) - start - 6);
}

// The child's side: one line to the parent, "ok SECONDS REWRITES LEVEL BREAK" or "fault
// SECONDS WHAT".
[[noreturn]] void runInChild(const std::vector<std::string>& lines,
                             const std::filesystem::path& gameFolder,
                             const std::string& tableAtStart, int answer) {
    std::FILE* out = ::fdopen(answer, "w");
    std::filesystem::current_path(gameFolder);
    std::ofstream(kHighScoreFile, std::ios::binary) << tableAtStart;
    std::filesystem::remove("zyzy.zy.new");
    const int report = ::open(kReportFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::dup2(report, STDERR_FILENO);
    std::istringstream text(scriptText(lines));
    Script script = parseScript(text);
    HeadlessOptions options;
    options.shotsDir = gameFolder.string();
    options.maxTime =
        (script.events.empty() ? 0 : script.events.back().time) + kSpareVirtualSeconds;
    GameState game;
    SoakBackend backend(std::move(script), options, game);
    Machine pc(backend);
    try {
        const int status = runProgram(pc, game);
        backend.check();
        const std::string message = status == kExitRuntimeError ? lastReport() : "";
        if (status == kExitMaxTime) throw SoakFault{"the run did not end with its script"};
        if (status == kExitRuntimeError && message != kBreak) {
            throw SoakFault{"the run ended with the report \"" + message + "\""};
        }
        std::fprintf(out, "ok %.3f %d %d %d\n", backend.now(), backend.tableRewrites,
                     backend.highestLevel, status == kExitRuntimeError ? 1 : 0);
        std::fflush(out);
        std::_Exit(kExitChecked);
    } catch (const SoakFault& fault) {
        std::fprintf(out, "fault %.3f %s\n", backend.now(), fault.what.c_str());
        std::fflush(out);
        std::_Exit(kExitFault);
    }
}

SoakOutcome failed(const std::string& what) {
    SoakOutcome outcome;
    outcome.failed = true;
    outcome.failure = what;
    return outcome;
}

}  // namespace

SoakOutcome soakRun(const std::vector<std::string>& lines, const std::filesystem::path& gameFolder,
                    const std::string& tableAtStart, double wallSeconds) {
    int pipe[2];
    if (::pipe(pipe) != 0) return failed("no pipe to the run");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        runInChild(lines, gameFolder, tableAtStart, pipe[1]);
    }
    ::close(pipe[1]);
    std::string answer;
    pollfd reading{pipe[0], POLLIN, 0};
    bool hung = false;
    for (;;) {
        const int ready = ::poll(&reading, 1, static_cast<int>(wallSeconds * 1000));
        if (ready == 0) {
            hung = true;
            ::kill(child, SIGKILL);
            break;
        }
        char buffer[512];
        const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
        if (got <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (hung) return failed("no end after " + std::to_string(wallSeconds) + " wall seconds");
    if (WIFSIGNALED(status)) {
        return failed("the program died of signal " + std::to_string(WTERMSIG(status)) +
                      " (its messages are in " + (gameFolder / kReportFile).string() + ")");
    }
    std::istringstream words(answer);
    std::string kind;
    SoakOutcome outcome;
    words >> kind >> outcome.virtualSeconds;
    if (kind == "ok" && WEXITSTATUS(status) == kExitChecked) {
        int breakReport = 0;
        words >> outcome.tableRewrites >> outcome.highestLevel >> breakReport;
        outcome.breakReport = breakReport != 0;
        return outcome;
    }
    std::string what;
    std::getline(words >> std::ws, what);
    if (kind != "fault")
        what = "the run stopped with status " + std::to_string(WEXITSTATUS(status));
    SoakOutcome fault = failed(what);
    fault.virtualSeconds = outcome.virtualSeconds;
    return fault;
}

}  // namespace zyzy
