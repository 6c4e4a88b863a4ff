// The page's disk: the game's folder lives in memory, filled from the files packed with the
// page; the files the game writes are kept in the browser's persistent storage between visits.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

namespace zyzy {

class WebStorage {
public:
    // Enters `gameFolder` (the packed files) and brings back the last saved copy of each of
    // `keptFiles`; a file never saved before is saved now, from the copy that came with the page.
    // Waits for the browser's storage, so it needs the page's turn (call it from the game).
    WebStorage(std::string gameFolder, std::vector<std::string> keptFiles);

    // Saves every kept file that the game has replaced or changed since the last look. Cheap when
    // nothing changed: one look at each file's entry.
    void saveChanges();

private:
    struct KeptFile {
        std::string name;
        ino_t inode = 0;  // the game replaces a file by renaming a new one over it
        long long modified = 0;
        off_t size = -1;
    };

    void save(KeptFile& file);
    static void remember(KeptFile& file, const struct stat& entry);
    static bool sameEntry(const KeptFile& file, const struct stat& entry);

    std::vector<KeptFile> kept_;
};

}  // namespace zyzy
