// Finding the game's files beside the program or in an installed tree, and the player's table.
#include "program/GameFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "common/SpriteSheet.h"
#include "pc/RuntimeError.h"
#include "pc/SafeFiles.h"
#include "scores/HighScoreFile.h"

namespace fs = std::filesystem;

namespace zyzy {

namespace {

const fs::path kPlayerSubfolder = "zyzy";
const fs::path kDefaultDataHome = ".local/share";
// The player's table is the player's business alone.
constexpr unsigned kPlayerFileMode = 0600;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

void copyShippedTable(const fs::path& shippedTable, const fs::path& table) {
    std::error_code error;
    const FileHandle shipped = openRegularFile(shippedTable, Links::follow, error);
    // Without a shipped table the first read reports the missing file, as the old game did.
    if (error == std::errc::no_such_file_or_directory) return;
    std::string bytes;
    if (!error) bytes = readUpTo(shipped, kLongestHighScoreFile, error);
    if (!error) {
        // A copy cut short by a crash must never pass for the player's table.
        NewFile copy(table.parent_path(), kNewHighScoreStem, kPlayerFileMode, error);
        if (!error && copy.write(bytes, error)) copy.commit(table, error);
    }
    if (error) {
        throw std::runtime_error("cannot copy " + shippedTable.string() + " to " + table.string() +
                                 ": " + error.message());
    }
}

}  // namespace

fs::path gameFilesFolder(const fs::path& programFolder) {
    std::error_code error;
    if (fs::exists(programFolder / kSpriteSheetFile, error)) return programFolder;
    return (programFolder / kInstalledFilesFolder).lexically_normal();
}

fs::path playerDataFolder(const std::string& xdgDataHome, const std::string& home) {
    const fs::path dataHome = xdgDataHome;
    if (dataHome.is_absolute()) return dataHome / kPlayerSubfolder;
    if (home.empty()) throw std::runtime_error("no home folder for the high-score table");
    return fs::path(home) / kDefaultDataHome / kPlayerSubfolder;
}

fs::path playerDataFolder() {
    return playerDataFolder(environment("XDG_DATA_HOME"), homeFolder());
}

bool folderIsWritable(const fs::path& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

fs::path highScoreFolder(const fs::path& filesFolder, bool folderGiven,
                         const std::function<fs::path()>& playerFolder,
                         const WritableTest& writable) {
    if (folderGiven || writable(filesFolder)) return filesFolder;
    return playerFolder();
}

void preparePlayerTable(const fs::path& playerFolder, const fs::path& shippedTable) {
    std::error_code error;
    fs::create_directories(playerFolder, error);
    if (error)
        throw std::runtime_error("cannot make " + playerFolder.string() + ": " + error.message());
    const fs::path table = playerFolder / kHighScoreFile;
    try {
        const HighScoreLock lock(playerFolder);
        if (!factsAt(table)) copyShippedTable(shippedTable, table);
    } catch (const RuntimeError& failure) {
        throw std::runtime_error("cannot lock the high-score table " + table.string() + ": " +
                                 failure.what());
    }
}

}  // namespace zyzy
