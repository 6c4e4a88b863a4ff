// SPDX-License-Identifier: MIT
// Finding the game's files beside the program or in an installed tree, and the player's table.
#include "program/GameFolders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "common/SpriteSheet.h"
#include "pc/PathText.h"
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

// A name beside the table for a table set aside: its own name, ".broken-" and the date, and a
// number after that when the day has set one aside already.
fs::path setAsideName(const fs::path& table) {
    const std::time_t now = std::time(nullptr);
    char date[sizeof "YYYY-MM-DD"] = "";
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    const std::string name = table.string() + ".broken-" + date;
    fs::path aside = name;
    for (int count = 2; factsAt(aside); ++count) aside = name + "-" + std::to_string(count);
    return aside;
}

// Whether the player's table reads by the game's rules. One that does not (cut short, edited
// out of shape, a folder, a FIFO, a link) would end every game the same way, and the player
// might not know which file to mend: it is renamed aside, kept, and the player told where.
bool tableReads(const HighScoreLock& lock, const fs::path& table) {
    try {
        readHighScores(lock);
        return true;
    } catch (const RuntimeError& failure) {
        const fs::path aside = setAsideName(table);
        std::error_code error;
        fs::rename(table, aside, error);
        if (error) {
            throw std::runtime_error("cannot set aside the high-score table " + table.string() +
                                     " (" + failure.what() + "): " + error.message());
        }
        std::fprintf(stderr,
                     "zyzy: the high-score table %s cannot be read (%s); it is kept as %s, and "
                     "the game starts again from the shipped table\n",
                     pathText(table).c_str(), failure.what(), pathText(aside).c_str());
        return false;
    }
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
    return fs::absolute(home) / kDefaultDataHome / kPlayerSubfolder;
}

bool isInstalledFilesFolder(const fs::path& folder) {
    std::vector<fs::path> tail;
    for (const fs::path& part : kInstalledFilesFolder) {
        if (part != "..") tail.push_back(part);
    }
    std::vector<fs::path> parts;
    for (const fs::path& part : folder.lexically_normal()) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), parts.end() - static_cast<long>(tail.size()));
}

fs::path highScoreFolder(const fs::path& filesFolder, bool folderGiven,
                         const std::function<fs::path()>& playerFolder,
                         const WritableTest& writable) {
    if (folderGiven) return filesFolder;
    if (!isInstalledFilesFolder(filesFolder) && writable(filesFolder)) return filesFolder;
    return playerFolder();
}

void preparePlayerTable(const fs::path& playerFolder, const fs::path& shippedTable) {
    std::error_code error;
    makePrivateFolders(playerFolder, error);
    if (error)
        throw std::runtime_error("cannot make " + playerFolder.string() + ": " + error.message());
    const fs::path table = playerFolder / kHighScoreFile;
    try {
        const HighScoreLock lock(playerFolder);
        if (!factsAt(table) || !tableReads(lock, table)) copyShippedTable(shippedTable, table);
    } catch (const RuntimeError& failure) {
        throw std::runtime_error("cannot lock the high-score table " + table.string() + ": " +
                                 failure.what());
    }
}

}  // namespace zyzy
