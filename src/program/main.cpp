// zyzy, the desktop program. With no arguments it opens the game's window, exactly as the
// original started; its options (CommandLine.h) serve the window, and the headless runs.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "backends/window/ProgramFolder.h"
#include "backends/window/SdlBackend.h"
#include "machine/Machine.h"
#include "pc/RuntimeError.h"
#include "program/CommandLine.h"
#include "program/GameFolders.h"
#include "program/Program.h"
#include "scores/HighScoreFile.h"

namespace fs = std::filesystem;
using namespace zyzy;

namespace {

// A run that cannot be made at all (no display, a file that cannot be opened or written) ends
// as a run that failed, apart from a command line that was wrong.
constexpr int kExitCannotRun = kExitRuntimeError;

// The folders of one run: the game's files, and the folder of its high-score table.
struct Folders {
    fs::path files;
    fs::path table;
};

Folders findFolders(const ProgramOptions& options) {
    Folders folders;
    if (options.gameDir) {
        folders.files = *options.gameDir;
    } else {
        const fs::path program = programFolder();
        if (program.empty()) throw std::runtime_error("cannot find the program's folder");
        folders.files = gameFilesFolder(program);
    }
    folders.table = highScoreFolder(folders.files, options.gameDir.has_value(),
                                    [] { return playerDataFolder(); });
    return folders;
}

void showHelp(const ProgramOptions& options) {
    std::fputs(usageText(), stdout);
    try {
        const fs::path table = findFolders(options).table / kHighScoreFile;
        std::printf("This copy of the game keeps it in %s\n", table.string().c_str());
    } catch (const std::exception& error) {
        std::printf("This copy of the game has no place for it: %s\n", error.what());
    }
}

// The game opens its pictures by their bare names, in the folder that holds them; a table kept
// in the player's folder is given its first rows there.
void enterGameFolders(const Folders& folders) {
    std::error_code error;
    fs::current_path(folders.files, error);
    if (error) {
        throw std::runtime_error("cannot enter " + folders.files.string() + ": " + error.message());
    }
    if (folders.table != folders.files) {
        preparePlayerTable(folders.table, folders.files / kHighScoreFile);
    }
}

int runHeadless(const ProgramOptions& options, const Folders& folders) {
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

int runWindow(ProgramOptions options, const Folders& folders) {
    if (!options.script.empty()) options.run.replay = loadScript(options.script);
    SdlBackend backend(options.window, std::move(options.run));
    Machine pc(backend);
    pc.writableFolder = folders.table;
    return backend.run([&] { return runProgram(pc); });
}

}  // namespace

// The whole line is read before anything is done with it: a fault anywhere in it is a usage
// error, even after --help or --version.
int main(int argc, char** argv) {
    ProgramOptions options;
    try {
        auto parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (const auto* usage = std::get_if<UsageError>(&parsed)) {
            std::fprintf(stderr, "zyzy: %s\nTry 'zyzy --help'.\n", usage->message.c_str());
            return kExitUsage;
        }
        options = std::get<ProgramOptions>(std::move(parsed));
        if (options.help) {
            showHelp(options);
            return 0;
        }
        if (options.version) {
            std::printf("zyzy %s\n", ZYZY_VERSION);
            return 0;
        }
        const Folders folders = findFolders(options);
        enterGameFolders(folders);
        return options.headless ? runHeadless(options, folders) : runWindow(options, folders);
    } catch (const ScriptError& error) {
        // A script that cannot be read stops the run; one with a bad line was written wrong,
        // as a wrong option is, and is told apart by its line number.
        std::fprintf(stderr, "zyzy: %s: %s\n", options.script.c_str(), error.what());
        return error.line == 0 ? kExitCannotRun : kExitUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zyzy: %s\n", error.what());
        return kExitCannotRun;
    }
}
