// SPDX-License-Identifier: MIT
// zyzy, the desktop program. With no arguments it opens the game's window, exactly as the
// original started; its options (CommandLine.h) serve the window, and the headless runs.
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "backends/window/ProgramFolder.h"
#include "backends/window/SdlBackend.h"
#include "common/Levels.h"
#include "common/SpriteSheet.h"
#include "levels/RouteInterlude.h"
#include "machine/Machine.h"
#include "pc/PathText.h"
#include "pc/RuntimeError.h"
#include "pc/TemporaryFolder.h"
#include "program/CommandLine.h"
#include "program/GameFolders.h"
#include "program/OutputPaths.h"
#include "program/Program.h"
#include "program/ProgramArguments.h"
#include "program/WorldClient.h"
#include "scores/HighScoreFile.h"

namespace fs = std::filesystem;
using namespace zyzy;

namespace {

// A run that cannot be made at all (no display, a file that cannot be opened or written), and
// one that a fault ended, end as a run that failed, apart from a command line that was wrong.
constexpr int kExitCannotRun = kExitRuntimeError;

// The folders of one run: the game's files, and the folder of its high-score table.
struct Folders {
    fs::path files;
    fs::path table;
};

Folders findFolders(const ProgramOptions& options) {
    Folders folders;
    if (options.gameDir) {
        folders.files = utf8Path(*options.gameDir);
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
        std::printf("This copy of the game keeps it in %s\n", pathText(table).c_str());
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

// The files the run reads: the script, the high-score table and the pictures.
std::vector<RunFile> inputsOf(const ProgramOptions& options, const Folders& folders) {
    std::vector<RunFile> inputs;
    if (!options.script.empty())
        inputs.push_back({"the script (--script)", utf8Path(options.script)});
    inputs.push_back({"the high-score table", folders.table / kHighScoreFile});
    if (folders.table != folders.files) {
        inputs.push_back({"the shipped high-score table", folders.files / kHighScoreFile});
    }
    std::vector<const char*> pictures = {kSpriteSheetFile, kWorldMapFile};
    for (const Level& level : kLevels) {
        if (level.picture) pictures.push_back(level.picture);
    }
    for (const char* picture : pictures) {
        inputs.push_back({std::string("the game's picture ") + picture, folders.files / picture});
    }
    return inputs;
}

// The files the run writes, named as on the command line or in the script.
std::vector<RunFile> outputsOf(const ProgramOptions& options, const std::optional<Script>& script) {
    std::vector<RunFile> outputs;
    const auto add = [&](const char* name, const std::string& path) {
        if (!path.empty()) outputs.push_back({name, utf8Path(path)});
    };
    if (!options.headless) {
        add("--record", options.run.recordPath);
        add("--sound-log", options.run.soundLogPath);
        return outputs;
    }
    const HeadlessOptions& headless = options.headlessOptions;
    add("--sound-log", headless.soundLogPath);
    add("--wav", headless.wavPath);
    // A shot taken twice under one name is meant to replace the first.
    std::set<std::string> shots;
    for (const ScriptEvent& event : script->events) {
        if (event.kind == ScriptEvent::Kind::shot && shots.insert(event.shotName).second) {
            outputs.push_back({"the shot '" + event.shotName + "'",
                               utf8Path(shotPath(headless, event.shotName))});
        }
    }
    return outputs;
}

int runHeadless(const ProgramOptions& options, Script script, const Folders& folders) {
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

// With --world the game is recorded (into a file of its own when --record names none), and
// the recording goes to the world table once the game has ended.
int runWindow(ProgramOptions options, std::optional<Script> replay, const Folders& folders) {
    std::optional<TemporaryFolder> scratch;
    if (!options.world.empty() && options.run.recordPath.empty()) {
        scratch.emplace("zyzy-world");
        options.run.recordPath = (scratch->path() / "game.script").string();
    }
    const std::string recording = options.run.recordPath;
    options.run.replay = std::move(replay);
    int status = 0;
    {
        SdlBackend backend(options.window, std::move(options.run));
        Machine pc(backend);
        pc.writableFolder = folders.table;
        status = backend.run([&] { return runProgram(pc); });
    }
    if (!options.world.empty()) {
        const std::string said = status == 0 ? sendToWorld(options.world, recording)
                                             : "the game did not end cleanly: nothing sent\n";
        std::printf("zyzy: world table %s: %s", options.world.c_str(), said.c_str());
        std::fflush(stdout);
    }
    return status;
}

}  // namespace

// The whole line is read before anything is done with it: a fault anywhere in it is a usage
// error, even after --help or --version.
int main(int argc, char** argv) {
    ProgramOptions options;
    try {
        auto parsed = parseCommandLine(programArguments(argc, argv));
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
        std::optional<Script> script;
        if (!options.script.empty()) script = loadScript(options.script);
        if (const auto shared =
                sharedOutput(outputsOf(options, script), inputsOf(options, folders))) {
            std::fprintf(stderr, "zyzy: %s\n", shared->c_str());
            return kExitUsage;
        }
        enterGameFolders(folders);
        if (options.headless) return runHeadless(options, std::move(*script), folders);
        return runWindow(options, std::move(script), folders);
    } catch (const ScriptError& error) {
        // A script that cannot be read stops the run; one with a bad line was written wrong,
        // as a wrong option is, and is told apart by its line number.
        std::fprintf(stderr, "zyzy: %s: %s\n", options.script.c_str(), error.what());
        return error.line == 0 ? kExitCannotRun : kExitUsage;
    } catch (const std::bad_alloc&) {
        // What the game holds is bounded; a machine short of memory, or a fault, ends it here.
        std::fprintf(stderr, "zyzy: out of memory\n");
        return kExitCannotRun;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zyzy: %s\n", error.what());
        return kExitCannotRun;
    } catch (...) {
        std::fprintf(stderr, "zyzy: stopped by a fault of unknown kind\n");
        return kExitCannotRun;
    }
}
