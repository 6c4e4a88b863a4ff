// The saved files sit in a folder of the browser's IndexedDB storage. A save goes there the way
// the game writes its own files, under a temporary name renamed over the old one, and then the
// folder is synchronised with the browser in one transaction, which lands whole or not at all.
#include "backends/page/WebStorage.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zyzy {

namespace {

constexpr const char* kSavedFolder = "/saved";
constexpr const char* kTemporarySuffix = ".tmp";

// The browser's side is script, which the C++ formatter would mangle.
// clang-format off

// Mounts the browser's storage and waits until its files are in memory; 0 when the browser
// keeps no storage for the page (a private window, a page opened as a file).
EM_ASYNC_JS(int, mountSavedFolder, (const char* folder), {
    const path = UTF8ToString(folder);
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    return await new Promise((resolve) => FS.syncfs(true, (error) => {
        if (error) console.error("zyzy: the saved files cannot be read:", error);
        resolve(error ? 0 : 1);
    }));
});

// Writes memory's copy of the folder to the browser. One synchronisation runs at a time; a save
// asked for meanwhile runs after it, so the last table always lands.
EM_JS(void, storeSavedFolder, (), {
    const store = Module.zyzyStore || (Module.zyzyStore = {running: false, again: false});
    const run = () => {
        store.running = true;
        FS.syncfs(false, (error) => {
            store.running = false;
            if (error) console.error("zyzy: the saved files cannot be written:", error);
            if (store.again) {
                store.again = false;
                run();
            }
        });
    };
    if (store.running) {
        store.again = true;
    } else {
        run();
    }
});

// clang-format on

std::string savedPath(const std::string& name) {
    return std::string(kSavedFolder) + "/" + name;
}

bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream content;
    content << file.rdbuf();
    bytes = content.str();
    return static_cast<bool>(file);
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

}  // namespace

WebStorage::WebStorage(std::string gameFolder, std::vector<std::string> keptFiles) {
    if (::chdir(gameFolder.c_str()) != 0) {
        throw std::runtime_error("the game's files are missing from the page: " + gameFolder);
    }
    const bool storageWorks = mountSavedFolder(kSavedFolder) != 0;
    for (std::string& name : keptFiles) {
        KeptFile& file = kept_.emplace_back(KeptFile{std::move(name)});
        std::string bytes;
        const bool restored = storageWorks && readFile(savedPath(file.name), bytes);
        if (restored && !replaceFile(file.name, bytes)) {
            std::fprintf(stderr, "zyzy: cannot restore %s\n", file.name.c_str());
        }
        struct stat entry {};
        if (::stat(file.name.c_str(), &entry) == 0) remember(file, entry);
        // The first visit keeps the shipped copy from the start.
        if (!restored && storageWorks) save(file);
    }
}

void WebStorage::remember(KeptFile& file, const struct stat& entry) {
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
        if (::stat(file.name.c_str(), &entry) != 0 || sameEntry(file, entry)) continue;
        remember(file, entry);
        save(file);
    }
}

void WebStorage::save(KeptFile& file) {
    std::string bytes;
    if (!readFile(file.name, bytes) || !replaceFile(savedPath(file.name), bytes)) {
        std::fprintf(stderr, "zyzy: cannot keep %s in the browser's storage\n", file.name.c_str());
        return;
    }
    storeSavedFolder();
}

}  // namespace zyzy
