// SPDX-License-Identifier: MIT
// The page's disk: the game's folder lives in memory, filled from the files packed with the
// page; the files the game writes are kept in the browser's persistent storage between visits.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "backends/page/SavedFiles.h"

namespace zyzy {

// A file the page keeps, and what the layer that knows its form says about its bytes.
struct KeptFileRules {
    std::string name;
    // Raises an exception, its message the reason, for bytes the game cannot read.
    std::function<void(const std::string& bytes)> check;
    // What to save when another tab saved `stored` since this one last read or saved `base`,
    // and the game has made `mine` of `base` since.
    std::function<std::string(const std::string& stored, const std::string& base,
                              const std::string& mine)>
        merge;
};

class WebStorage {
public:
    // Enters `gameFolder` (the packed files) and brings back the last saved copy of each of
    // `keptFiles`; a file never saved before, or saved in a form its check refuses, is saved
    // now from the copy that came with the page, a refused copy set aside under another name.
    // Waits for the browser's storage, so it needs the page's turn (call it from the game).
    WebStorage(std::string gameFolder, std::vector<KeptFileRules> keptFiles);

    // Saves every kept file that the game has replaced or changed since the last look, merged
    // with what other tabs saved meanwhile. Cheap when nothing changed: one look at each
    // file's entry.
    void saveChanges();

private:
    struct KeptFile {
        KeptFileRules rules;
        bool saving = false;  // false when the browser's copy could not be read
        std::string base;     // the browser's copy as this page last read or saved it
        ino_t inode = 0;      // the game replaces a file by renaming a new one over it
        long long modified = 0;
        off_t size = -1;
    };

    void restore(KeptFile& file);
    void save(KeptFile& file);
    // The bytes to save over `saved` when the game's copy is `mine`; `refusal` says why
    // `saved` is to be set aside first, if it is.
    static std::string bytesToSave(const KeptFile& file, const SavedEntry& saved,
                                   const std::string& mine, std::string& refusal);
    // Puts `bytes` in the game's folder and remembers its entry as saved.
    void putInGameFolder(KeptFile& file, const std::string& bytes);
    void lookAgain(KeptFile& file);
    static bool sameEntry(const KeptFile& file, const struct stat& entry);

    std::vector<KeptFile> kept_;
};

}  // namespace zyzy
