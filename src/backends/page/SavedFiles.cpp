// SPDX-License-Identifier: MIT
// The saved files sit in the browser's IndexedDB, in a database of the game's own: an entry a
// file, keyed by its name, holding the file's date, mode and bytes. Every replacement looks at
// the entry and writes it in one transaction, which the browser runs whole, or not at all, and
// never beside another tab's.
#include "backends/page/SavedFiles.h"

#include <emscripten.h>

namespace zyzy {

namespace {

constexpr const char* kDatabase = "zyzy";
// Earlier pages kept the files in this database, under "/saved/NAME", as the browser's file
// system of their toolchain lays them out; any page of the same kind on the site shares it, so
// it is only ever read.
constexpr const char* kSharedDatabase = "/saved";

int kindCode(SavedEntry::Kind kind) {
    return static_cast<int>(kind);
}

// The browser's side is script, which the C++ formatter would mangle. Its kinds of entry are
// SavedEntry::Kind's numbers: 0 none, 1 a file, 2 anything else.
// clang-format off

// Opens `name`, or creates it holding the entries the shared database keeps under `oldName/` and
// one of `names` (one a line), read before it is created: whichever tab creates it puts them in
// the creation's own transaction, so no tab ever sees the new database without them. `open`
// gives null for a database that does not exist when it is not to be created (the aborted
// upgrade leaves none behind: the shared one is never made by this page). A later page that
// changes the database's form waits for no tab of this one: a tab closes it when asked.
EM_ASYNC_JS(int, openDatabase, (const char* name, const char* oldName, const char* names), {
    const saved = Module.zyzySaved = {
        table: "files",
        kind: (entry) => {
            if (entry === undefined) return 0;
            const isFile = entry !== null && entry.contents instanceof Uint8Array &&
                           (entry.mode & 0o170000) === 0o100000;
            return isFile ? 1 : 2;
        },
        same: (a, b) => a.length === b.length && a.every((byte, at) => byte === b[at]),
        fail: (what, error) => console.error("zyzy: the saved files cannot be " + what + ":", error),
        read: new Uint8Array(0),
    };
    const version = 1;
    const open = (databaseName, openVersion, create) => new Promise((resolve, reject) => {
        const request = openVersion ? indexedDB.open(databaseName, openVersion)
                                    : indexedDB.open(databaseName);
        let declined = false;
        request.onupgradeneeded = (event) => {
            if (event.oldVersion !== 0) return;
            if (!create) {
                declined = true;
                request.transaction.abort();
                return;
            }
            create(request.result.createObjectStore(saved.table));
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = (event) => {
            event.preventDefault();
            if (declined) {
                resolve(null);
            } else {
                reject(request.error);
            }
        };
    });
    const oldEntries = async () => {
        const found = [];
        const old = await open(UTF8ToString(oldName)).catch(() => null);
        if (!old) return found;
        if (old.objectStoreNames.contains("FILE_DATA")) {
            const files = old.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA");
            await Promise.all(UTF8ToString(names).split("\n").map((file) => new Promise((done) => {
                const get = files.get(UTF8ToString(oldName) + "/" + file);
                get.onsuccess = () => {
                    if (get.result !== undefined) found.push({name: file, entry: get.result});
                    done();
                };
                get.onerror = (event) => {
                    event.preventDefault();
                    done();
                };
            })));
        }
        old.close();
        return found;
    };
    try {
        const databaseName = UTF8ToString(name);
        let database = await open(databaseName, version, null);
        if (!database) {
            const entries = await oldEntries().catch(() => []);  // none, rather than no storage
            database = await open(databaseName, version, (files) => {
                for (const old of entries) files.put(old.entry, old.name);
            });
        }
        database.onversionchange = () => database.close();
        saved.database = database;
        return 1;
    } catch (error) {
        saved.fail("read", error);
        return 0;
    }
});

// The kind of the entry at `key`, its bytes kept for copyReadBytes; -1 when the read failed.
EM_ASYNC_JS(int, readEntry, (const char* key), {
    const saved = Module.zyzySaved;
    return await new Promise((resolve) => {
        try {
            const get = saved.database.transaction(saved.table, "readonly")
                .objectStore(saved.table).get(UTF8ToString(key));
            get.onsuccess = () => {
                const kind = saved.kind(get.result);
                saved.read = kind === 1 ? get.result.contents : new Uint8Array(0);
                resolve(kind);
            };
            get.onerror = () => {
                saved.fail("read", get.error);
                resolve(-1);
            };
        } catch (error) {
            saved.fail("read", error);
            resolve(-1);
        }
    });
});

EM_JS(int, readBytesSize, (), {
    return Module.zyzySaved.read.length;
});

EM_JS(void, copyReadBytes, (char* into), {
    HEAPU8.set(Module.zyzySaved.read, into);
});

// Writes `bytes` at `key` if the entry there is still of `expectedKind` with `expected`'s bytes,
// keeping the old entry at `aside` (unless empty) or at the first of "aside-2", "aside-3", ...
// that is free. Returns 0 when the entry had changed, -1 when the transaction failed, and
// otherwise the number of the aside name taken (1 for `aside` itself).
EM_ASYNC_JS(int, swapEntry, (const char* key, int expectedKind, const char* expected,
                             int expectedSize, const char* bytes, int size, const char* aside), {
    const saved = Module.zyzySaved;
    const name = UTF8ToString(key);
    const asideName = UTF8ToString(aside);
    const wanted = HEAPU8.slice(expected, expected + expectedSize);
    const contents = HEAPU8.slice(bytes, bytes + size);
    return await new Promise((resolve) => {
        let taken = 0;
        try {
            const transaction = saved.database.transaction(saved.table, "readwrite");
            transaction.oncomplete = () => resolve(taken);
            transaction.onabort = () => {
                saved.fail("written", transaction.error);
                resolve(-1);
            };
            const files = transaction.objectStore(saved.table);
            const get = files.get(name);
            get.onsuccess = () => {
                const old = get.result;
                const kind = saved.kind(old);
                if (kind !== expectedKind || (kind === 1 && !saved.same(old.contents, wanted))) return;
                const write = (number) => {
                    files.put({timestamp: new Date(), mode: 0o100644, contents: contents}, name);
                    taken = number;
                };
                const setAside = (number) => {
                    const candidate = number === 1 ? asideName : asideName + "-" + number;
                    const look = files.getKey(candidate);
                    look.onsuccess = () => {
                        if (look.result !== undefined) {
                            setAside(number + 1);
                            return;
                        }
                        files.put(old, candidate);
                        write(number);
                    };
                };
                if (asideName === "") {
                    write(1);
                } else {
                    setAside(1);
                }
            };
        } catch (error) {
            saved.fail("written", error);
            resolve(-1);
        }
    });
});

// clang-format on

}  // namespace

bool openSavedFiles(const std::vector<std::string>& names) {
    std::string lines;
    for (const std::string& name : names) lines += (lines.empty() ? "" : "\n") + name;
    return openDatabase(kDatabase, kSharedDatabase, lines.c_str()) != 0;
}

std::optional<SavedEntry> readSavedEntry(const std::string& name) {
    const int kind = readEntry(name.c_str());
    if (kind < 0) return std::nullopt;
    SavedEntry entry{static_cast<SavedEntry::Kind>(kind), {}};
    entry.bytes.resize(static_cast<std::size_t>(readBytesSize()));
    copyReadBytes(entry.bytes.data());
    return entry;
}

SavedReplacement replaceSavedEntry(const std::string& name, const SavedEntry& expected,
                                   const std::string& bytes, const std::string& setAsideAs) {
    const int taken = swapEntry(name.c_str(), kindCode(expected.kind), expected.bytes.data(),
                                static_cast<int>(expected.bytes.size()), bytes.data(),
                                static_cast<int>(bytes.size()), setAsideAs.c_str());
    if (taken < 0) return {SavedReplacement::Outcome::failed, {}};
    if (taken == 0) return {SavedReplacement::Outcome::changedMeanwhile, {}};
    std::string asideName;
    if (!setAsideAs.empty()) {
        asideName = taken == 1 ? setAsideAs : setAsideAs + "-" + std::to_string(taken);
    }
    return {SavedReplacement::Outcome::replaced, asideName};
}

}  // namespace zyzy
