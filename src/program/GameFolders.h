// SPDX-License-Identifier: MIT
// Where the game's files are found and where its high-score table is kept. The old game had
// one folder for everything, its pictures and its table beside the program; an installed copy
// keeps its files in a share folder it cannot write, so the table moves to the player's home.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zyzy {

// An installed tree: the program in PREFIX/games, its files in PREFIX/share/games/zyzy.
inline const std::filesystem::path kInstalledFilesFolder = "../share/games/zyzy";

// The folder of the pictures and the shipped table for the program in `programFolder`: the
// program's own folder when the sprite sheet lies there, else the installed tree's share
// folder beside it. Only relative steps are taken, so a moved tree still finds its files.
std::filesystem::path gameFilesFolder(const std::filesystem::path& programFolder);

// The player's own folder for the table: $XDG_DATA_HOME/zyzy, or ~/.local/share/zyzy when the
// variable is unset, empty or not an absolute path (the XDG rule for data files). A relative
// home is taken from the current folder, now, before the game moves into its own.
std::filesystem::path playerDataFolder(const std::string& xdgDataHome, const std::string& home);

// The same, from this process's environment (HOME, or the password entry when HOME is unset).
std::filesystem::path playerDataFolder();

// Where the table is kept, in the words of the usage text: a paragraph of its own.
extern const char* const kHighScoreFolderRule;

// Whether the game could rewrite its table in `folder`: the table is replaced through a new
// file and a rename, so it is the folder itself that must take writes.
bool folderIsWritable(const std::filesystem::path& folder);

// Whether `folder` is an installed tree's share folder, PREFIX/share/games/zyzy.
bool isInstalledFilesFolder(const std::filesystem::path& folder);

using WritableTest = std::function<bool(const std::filesystem::path&)>;

// The folder of the high-score table. A folder named with --dir, and the program's own
// unpacked or build folder when it can be written, keep it beside the pictures as the old game
// did. An installed tree's table is never rewritten, whoever plays, root too: it is the
// shipped table that every new player's starts from. Otherwise the table is in the player's
// folder. `playerFolder` is asked only when it is needed.
std::filesystem::path highScoreFolder(const std::filesystem::path& filesFolder, bool folderGiven,
                                      const std::function<std::filesystem::path()>& playerFolder,
                                      const WritableTest& writable = folderIsWritable);

// Gives the player's folder its table: makes the folder, readable by the player only, and,
// when it has no table yet, copies the shipped one in whole (a new file renamed into place,
// while the table's lock keeps a second game from doing the same). A table there that the game
// cannot read is set aside under its name and the date, said once on standard error, and the
// shipped one takes its place. Throws std::runtime_error.
void preparePlayerTable(const std::filesystem::path& playerFolder,
                        const std::filesystem::path& shippedTable);

}  // namespace zyzy
