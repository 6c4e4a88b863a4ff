// SPDX-License-Identifier: MIT
// The game's own copy of a kept file is in its folder in memory, where the game reads and
// writes it as it would on a disk. A save takes it to the browser's storage, merged with what
// other tabs of the page saved since this one last looked: the look and the write are one
// transaction, and a save that finds the entry changed since its look looks and merges again.
#include "backends/page/WebStorage.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <stdexcept>

namespace zyzy {

namespace {

constexpr const char* kTemporarySuffix = ".tmp";
// A saved copy that the game cannot read is kept under its name, this and the date.
constexpr const char* kSetAsideMark = ".broken-";

// clang-format off
EM_JS(void, warnInConsole, (const char* text), {
    console.warn(UTF8ToString(text));
});
// clang-format on

// The whole of a regular file; false when there is none at `path` or its read failed.
bool readFile(const std::string& path, std::string& bytes) {
    struct stat entry {};
    if (::stat(path.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode)) return false;
    std::ifstream file(path, std::ios::binary);
    bytes.assign(static_cast<std::size_t>(entry.st_size), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file && file.gcount() == static_cast<std::streamsize>(bytes.size());
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}

// A new copy under a temporary name, then renamed over the old one: a save that fails halfway
// leaves the last good copy in place.
bool replaceFile(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + kTemporarySuffix;
    if (!writeFile(temporary, bytes) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

long long modifiedTime(const struct stat& entry) {
    return static_cast<long long>(entry.st_mtim.tv_sec) * 1000000000LL + entry.st_mtim.tv_nsec;
}

// Why the game could not read `saved` back; empty when it could.
std::string refusalOf(const KeptFileRules& rules, const SavedEntry& saved) {
    if (saved.kind != SavedEntry::Kind::file) return "not a file";
    try {
        rules.check(saved.bytes);
        return {};
    } catch (const std::exception& error) {
        return error.what();
    }
}

std::string setAsideName(const std::string& name) {
    const std::time_t now = std::time(nullptr);
    char date[sizeof "YYYY-MM-DD"] = "";
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    return name + kSetAsideMark + date;
}

// Said once: the set-aside copy is not looked at again.
void tellSetAside(const std::string& name, const std::string& refusal, const std::string& asideName,
                  const char* instead) {
    const std::string text = "zyzy: the saved " + name + " cannot be read (" + refusal +
                             "); it is kept as " + asideName + ", and " + instead;
    warnInConsole(text.c_str());
}

}  // namespace

WebStorage::WebStorage(std::string gameFolder, std::vector<KeptFileRules> keptFiles) {
    if (::chdir(gameFolder.c_str()) != 0) {
        throw std::runtime_error("the game's files are missing from the page: " + gameFolder);
    }
    std::vector<std::string> names;
    for (const KeptFileRules& rules : keptFiles) names.push_back(rules.name);
    const bool storageWorks = openSavedFiles(names);
    for (KeptFileRules& rules : keptFiles) {
        KeptFile& file = kept_.emplace_back();
        file.rules = std::move(rules);
        if (storageWorks) restore(file);
        lookAgain(file);
    }
}

void WebStorage::restore(KeptFile& file) {
    const std::string& name = file.rules.name;
    std::optional<SavedEntry> saved = readSavedEntry(name);
    while (saved) {
        if (saved->kind != SavedEntry::Kind::none) {
            const std::string refusal = refusalOf(file.rules, *saved);
            if (refusal.empty()) {
                if (!replaceFile(name, saved->bytes)) {
                    std::fprintf(stderr, "zyzy: cannot restore %s\n", name.c_str());
                }
                file.saving = true;
                file.base = saved->bytes;
                return;
            }
        }
        // Nothing saved yet, or nothing the game could read: the copy that came with the page
        // is saved in its place.
        std::string shipped;
        if (!readFile(name, shipped)) {
            std::fprintf(stderr, "zyzy: cannot keep %s in the browser's storage\n", name.c_str());
            return;
        }
        const std::string refusal =
            saved->kind == SavedEntry::Kind::none ? "" : refusalOf(file.rules, *saved);
        const SavedReplacement replacement =
            replaceSavedEntry(name, *saved, shipped, refusal.empty() ? "" : setAsideName(name));
        switch (replacement.outcome) {
            case SavedReplacement::Outcome::replaced:
                if (!refusal.empty()) {
                    tellSetAside(name, refusal, replacement.asideName,
                                 "the game starts again from the copy that came with the page");
                }
                file.saving = true;
                file.base = shipped;
                return;
            case SavedReplacement::Outcome::changedMeanwhile:
                saved = readSavedEntry(name);  // another tab saved first: its copy, then
                break;
            case SavedReplacement::Outcome::failed:
                return;
        }
    }
}

void WebStorage::lookAgain(KeptFile& file) {
    struct stat entry {};
    if (::stat(file.rules.name.c_str(), &entry) != 0) return;
    file.inode = entry.st_ino;
    file.modified = modifiedTime(entry);
    file.size = entry.st_size;
}

bool WebStorage::sameEntry(const KeptFile& file, const struct stat& entry) {
    return entry.st_ino == file.inode && modifiedTime(entry) == file.modified &&
           entry.st_size == file.size;
}

void WebStorage::saveChanges() {
    for (KeptFile& file : kept_) {
        struct stat entry {};
        if (!file.saving || ::stat(file.rules.name.c_str(), &entry) != 0 ||
            sameEntry(file, entry)) {
            continue;
        }
        lookAgain(file);
        save(file);
    }
}

void WebStorage::save(KeptFile& file) {
    const std::string& name = file.rules.name;
    std::string mine;
    if (!readFile(name, mine)) {
        std::fprintf(stderr, "zyzy: cannot keep %s in the browser's storage\n", name.c_str());
        return;
    }
    for (;;) {
        const std::optional<SavedEntry> saved = readSavedEntry(name);
        if (!saved) return;
        std::string refusal;
        const std::string bytes = bytesToSave(file, *saved, mine, refusal);
        const SavedReplacement replacement =
            replaceSavedEntry(name, *saved, bytes, refusal.empty() ? "" : setAsideName(name));
        if (replacement.outcome == SavedReplacement::Outcome::changedMeanwhile) continue;
        if (replacement.outcome == SavedReplacement::Outcome::failed) return;
        if (!refusal.empty()) {
            tellSetAside(name, refusal, replacement.asideName, "this tab's copy takes its place");
        }
        file.base = bytes;
        // The game shows what other tabs booked from its next look at the file on.
        if (bytes != mine) putInGameFolder(file, bytes);
        return;
    }
}

std::string WebStorage::bytesToSave(const KeptFile& file, const SavedEntry& saved,
                                    const std::string& mine, std::string& refusal) {
    if (saved.kind == SavedEntry::Kind::none) return mine;
    if (saved.kind == SavedEntry::Kind::file && saved.bytes == file.base) return mine;
    refusal = refusalOf(file.rules, saved);
    if (!refusal.empty()) return mine;
    try {
        return file.rules.merge(saved.bytes, file.base, mine);
    } catch (const std::exception&) {
        return mine;  // the game's own copy no longer reads: it goes as it is, as it always did
    }
}

void WebStorage::putInGameFolder(KeptFile& file, const std::string& bytes) {
    if (!replaceFile(file.rules.name, bytes)) {
        std::fprintf(stderr, "zyzy: cannot restore %s\n", file.rules.name.c_str());
    }
    lookAgain(file);
}

}  // namespace zyzy
