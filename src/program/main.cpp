// zyzy: the program's command line. With no arguments it opens the game's window, exactly as
// the original started; the options serve the window, and the headless runs of the tests.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "backends/window/SdlBackend.h"
#include "machine/Machine.h"
#include "pc/RuntimeError.h"
#include "program/GameFolders.h"
#include "program/Program.h"
#include "scores/HighScoreFile.h"

namespace fs = std::filesystem;
using namespace zyzy;

namespace {

constexpr int kExitUsage = 2;

constexpr const char* kUsage = R"(Usage: zyzy [OPTIONS]
ZY ZY ZY: fly Santa's sleigh over the village and drop the presents into the chimneys.

Window:
  --fullscreen         start in fullscreen (F11 or Alt+Enter toggles it)
  --scale N            window of N x (320x240) pixels
  --scaling WAY        how the picture fills the window (default sharp):
                         sharp   4:3, crisp pixels all of one size; where a pixel's edge
                                 falls inside a window pixel, that one is a blend of the two
                         pixel   whole multiples only: every pixel a block of whole window
                                 pixels, near 4:3 as whole numbers allow, with a black border
                         smooth  4:3, blended all over: soft, like a monitor's glow
  --volume N           speaker volume, 0 to 100 (default 50)
  --record FILE        write the game's key presses to FILE as a script, line by line;
                       zyzy --headless --script FILE replays it to the same end
  --script FILE        replay a script (a recording) in the window, in real time with sound;
                       any key ends the replay and hands the game over to you
  --sound-log FILE     CSV of every sound the speaker starts
Game files:
  --dir DIR            the folder of the game's files and its high-score table
                       (default: the program's folder, or ../share/games/zyzy beside it)
Headless runs (no window, virtual time):
  --headless           run without a window; needs --script
  --script FILE        key presses, screenshots and the end of the run
  --shots DIR          where screenshots go (default: the current folder)
  --sound-log FILE     CSV of every sound the speaker starts
  --wav FILE           the speaker's output as a WAV file
  --max-time SECONDS   stop a run that never ends (default 3600), exit status 3
Other:
  --help               show this text
  --version            show the version

The high-score table zyzy.zy stays in the folder of the game's files when that can be
written; otherwise it is $XDG_DATA_HOME/zyzy/zyzy.zy (~/.local/share/zyzy/zyzy.zy when
XDG_DATA_HOME is unset), copied from the shipped table the first time.
)";

struct Options {
    bool help = false;
    bool headless = false;
    WindowOptions window;
    WindowRun run;
    std::optional<std::string> gameDir;
    std::string script;
    HeadlessOptions headlessOptions;
};

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "zyzy: %s\nTry 'zyzy --help'.\n", message.c_str());
    std::exit(kExitUsage);
}

int wholeNumber(const std::string& text, int low, int high, const std::string& option) {
    try {
        std::size_t used = 0;
        int value = std::stoi(text, &used);
        if (used == text.size() && value >= low && value <= high) return value;
    } catch (const std::exception&) {
    }
    usageError(option + " wants a whole number from " + std::to_string(low) + " to " +
               std::to_string(high));
}

double seconds(const std::string& text, const std::string& option) {
    try {
        std::size_t used = 0;
        double value = std::stod(text, &used);
        if (used == text.size() && value > 0 && std::isfinite(value)) return value;
    } catch (const std::exception&) {
    }
    usageError(option + " wants a positive number of seconds");
}

// Paths on the command line are the caller's; the game later moves into its own folder.
std::string absolute(const std::string& path, const std::string& option) {
    std::error_code error;
    fs::path full = fs::absolute(path, error);
    if (path.empty() || error) usageError(option + " wants a file or folder name");
    return full.string();
}

Options parse(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) usageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--help") {
            options.help = true;
            return options;
        } else if (arg == "--version") {
            std::printf("zyzy %s\n", ZYZY_VERSION);
            std::exit(0);
        } else if (arg == "--fullscreen") {
            options.window.fullscreen = true;
        } else if (arg == "--scale") {
            options.window.scale = wholeNumber(value(), 1, 16, arg);
        } else if (arg == "--scaling") {
            auto scaling = scalingNamed(value());
            if (!scaling) usageError("--scaling wants sharp, pixel or smooth");
            options.window.scaling = *scaling;
        } else if (arg == "--volume") {
            options.window.volume = wholeNumber(value(), 0, 100, arg);
        } else if (arg == "--dir") {
            options.gameDir = absolute(value(), arg);
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--script") {
            options.script = absolute(value(), arg);
        } else if (arg == "--shots") {
            options.headlessOptions.shotsDir = absolute(value(), arg);
        } else if (arg == "--record") {
            options.run.recordPath = absolute(value(), arg);
        } else if (arg == "--sound-log") {
            options.headlessOptions.soundLogPath = absolute(value(), arg);
            options.run.soundLogPath = options.headlessOptions.soundLogPath;
        } else if (arg == "--wav") {
            options.headlessOptions.wavPath = absolute(value(), arg);
        } else if (arg == "--max-time") {
            options.headlessOptions.maxTime = seconds(value(), arg);
        } else {
            usageError("unknown option " + arg);
        }
    }
    if (options.headless && options.script.empty()) usageError("--headless needs --script FILE");
    // Screenshots go where the caller stands unless told otherwise; the folder must be there
    // before the run starts, not found missing at the first shot.
    std::string& shots = options.headlessOptions.shotsDir;
    if (shots.empty()) shots = fs::current_path().string();
    if (options.headless && !fs::is_directory(shots))
        usageError("no folder " + shots + " for --shots");
    if (!options.run.recordPath.empty() && options.headless) {
        usageError("--record goes with the window, not --headless");
    }
    if (!options.run.recordPath.empty() && !options.script.empty()) {
        usageError("--record and --script: record a game of your own, or replay one");
    }
    return options;
}

// The folders of one run: the game's files, and the folder of its high-score table.
struct Folders {
    fs::path files;
    fs::path table;
};

[[noreturn]] void startUpError(const std::string& message) {
    std::fprintf(stderr, "zyzy: %s\n", message.c_str());
    std::exit(kExitUsage);
}

Folders findFolders(const Options& options) {
    Folders folders;
    if (options.gameDir) {
        folders.files = *options.gameDir;
    } else {
        std::error_code error;
        const fs::path program = fs::read_symlink("/proc/self/exe", error).parent_path();
        if (error || program.empty()) startUpError("cannot find the program's folder");
        folders.files = gameFilesFolder(program);
    }
    folders.table = highScoreFolder(folders.files, options.gameDir.has_value(),
                                    [] { return playerDataFolder(); });
    return folders;
}

void showHelp(const Options& options) {
    std::fputs(kUsage, stdout);
    try {
        const fs::path table = findFolders(options).table / kHighScoreFile;
        std::printf("This copy of the game keeps it in %s\n", table.c_str());
    } catch (const std::exception& error) {
        std::printf("This copy of the game has no place for it: %s\n", error.what());
    }
}

// The game opens its pictures by their bare names, in the folder that holds them; a table kept
// in the player's folder is given its first rows there.
void enterGameFolders(const Folders& folders) {
    std::error_code error;
    fs::current_path(folders.files, error);
    if (error) startUpError("cannot enter " + folders.files.string() + ": " + error.message());
    if (folders.table != folders.files) {
        preparePlayerTable(folders.table, folders.files / kHighScoreFile);
    }
}

int runHeadless(const Options& options, const Folders& folders) {
    Script script = loadScript(options.script);
    HeadlessBackend backend(std::move(script), options.headlessOptions);
    Machine pc(backend);
    pc.writableFolder = folders.table;
    int status = runProgram(pc);
    backend.finish();
    if (status == kExitMaxTime) {
        std::fprintf(stderr, "zyzy: stopped after %g virtual seconds (--max-time)\n",
                     options.headlessOptions.maxTime);
    }
    return status;
}

int runWindow(Options options, const Folders& folders) {
    if (!options.script.empty()) options.run.replay = loadScript(options.script);
    SdlBackend backend(options.window, std::move(options.run));
    Machine pc(backend);
    pc.writableFolder = folders.table;
    return backend.run([&] { return runProgram(pc); });
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parse(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
        showHelp(options);
        return 0;
    }
    try {
        const Folders folders = findFolders(options);
        enterGameFolders(folders);
        return options.headless ? runHeadless(options, folders) : runWindow(options, folders);
    } catch (const ScriptError& error) {
        std::fprintf(stderr, "zyzy: %s: %s\n", options.script.c_str(), error.what());
        return kExitUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zyzy: %s\n", error.what());
        return kExitUsage;
    }
}
