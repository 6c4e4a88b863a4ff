// SPDX-License-Identifier: MIT
// The saved files sit in the browser's IndexedDB, in the database and the form the page has
// always kept them in: an entry a file, keyed by its path under "/saved", holding the file's
// date, mode and bytes. Every replacement looks at the entry and writes it in one transaction,
// which the browser runs whole, or not at all, and never beside another tab's.
#include "backends/page/SavedFiles.h"

#include <emscripten.h>

namespace zyzy {

namespace {

constexpr const char* kDatabase = "/saved";

std::string savedKey(const std::string& name) {
    return std::string(kDatabase) + "/" + name;
}

int kindCode(SavedEntry::Kind kind) {
    return static_cast<int>(kind);
}

// The browser's side is script, which the C++ formatter would mangle. Its kinds of entry are
// SavedEntry::Kind's numbers: 0 none, 1 a file, 2 anything else.
// clang-format off

EM_ASYNC_JS(int, openDatabase, (const char* name), {
    const saved = Module.zyzySaved = {
        table: "FILE_DATA",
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
    return await new Promise((resolve) => {
        try {
            // The version and the table's shape are those the page's files were first kept in.
            const request = indexedDB.open(UTF8ToString(name), 21);
            request.onupgradeneeded = () => {
                const files = request.result.objectStoreNames.contains(saved.table)
                    ? request.transaction.objectStore(saved.table)
                    : request.result.createObjectStore(saved.table);
                if (!files.indexNames.contains("timestamp")) {
                    files.createIndex("timestamp", "timestamp", {unique: false});
                }
            };
            request.onsuccess = () => {
                saved.database = request.result;
                resolve(1);
            };
            request.onerror = () => {
                saved.fail("read", request.error);
                resolve(0);
            };
        } catch (error) {
            saved.fail("read", error);
            resolve(0);
        }
    });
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

bool openSavedFiles() {
    return openDatabase(kDatabase) != 0;
}

std::optional<SavedEntry> readSavedEntry(const std::string& name) {
    const int kind = readEntry(savedKey(name).c_str());
    if (kind < 0) return std::nullopt;
    SavedEntry entry{static_cast<SavedEntry::Kind>(kind), {}};
    entry.bytes.resize(static_cast<std::size_t>(readBytesSize()));
    copyReadBytes(entry.bytes.data());
    return entry;
}

SavedReplacement replaceSavedEntry(const std::string& name, const SavedEntry& expected,
                                   const std::string& bytes, const std::string& setAsideAs) {
    const std::string asideKey = setAsideAs.empty() ? "" : savedKey(setAsideAs);
    const int taken = swapEntry(savedKey(name).c_str(), kindCode(expected.kind),
                                expected.bytes.data(), static_cast<int>(expected.bytes.size()),
                                bytes.data(), static_cast<int>(bytes.size()), asideKey.c_str());
    if (taken < 0) return {SavedReplacement::Outcome::failed, {}};
    if (taken == 0) return {SavedReplacement::Outcome::changedMeanwhile, {}};
    std::string asideName;
    if (!setAsideAs.empty()) {
        asideName = taken == 1 ? setAsideAs : setAsideAs + "-" + std::to_string(taken);
    }
    return {SavedReplacement::Outcome::replaced, asideName};
}

}  // namespace zyzy
