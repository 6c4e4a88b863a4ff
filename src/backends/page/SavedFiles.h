// SPDX-License-Identifier: MIT
// The browser's storage of the page's kept files, one entry a file, read and replaced each in
// one transaction of the browser's database, so that two tabs never undo each other's save.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zyzy {

// What the browser's storage holds under a kept file's name.
struct SavedEntry {
    enum class Kind {
        none,
        file,
        other  // a folder's entry, or something no version of the page stored
    };
    Kind kind = Kind::none;
    std::string bytes;  // a file's contents
    bool operator==(const SavedEntry&) const = default;
};

// Opens the page's storage, waiting for the browser. False, and said in the console, when the
// browser keeps no storage for the page (a private window, a page opened as a file). The first
// open creates it with the copies of `names` that earlier pages kept in the database they
// shared with other pages of the site, so that a player's table outlives the move.
bool openSavedFiles(const std::vector<std::string>& names);

// The entry saved under `name`; none when the read failed, which the console is told.
std::optional<SavedEntry> readSavedEntry(const std::string& name);

struct SavedReplacement {
    enum class Outcome {
        replaced,
        changedMeanwhile,  // the entry is no longer `expected`: nothing was written
        failed             // said in the console
    };
    Outcome outcome = Outcome::failed;
    std::string asideName;  // where the old entry went, when it was set aside
};

// Saves `bytes` under `name` if the entry is still `expected`, all in one transaction: no other
// tab's save lands between the look and the write. With `setAsideAs`, the old entry is kept
// under that name first (with "-2", "-3", ... after it when the name is taken).
SavedReplacement replaceSavedEntry(const std::string& name, const SavedEntry& expected,
                                   const std::string& bytes, const std::string& setAsideAs = {});

}  // namespace zyzy
