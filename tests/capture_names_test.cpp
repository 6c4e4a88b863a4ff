// SPDX-License-Identifier: MIT
// Where the window's F12 screenshots and Shift+F12 recordings go, and what they are called.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "ScratchFolder.h"
#include "backends/window/PicturesFolder.h"
#include "backends/window/SdlCapture.h"

namespace fs = std::filesystem;

namespace zyzy {

// What xdg-user-dirs names comes first, then $XDG_PICTURES_DIR, then ~/Pictures.
TEST(PicturesFolder, FollowsTheDesktopsRules) {
    struct Case {
        const char* what;
        // The text of the user-dirs file itself, not its path, so no case needs a file on disk.
        std::string_view userDirs;
        const char* xdgPicturesDir;
        const char* expected;
    };
    // The first row sets both sources to different folders, so it fails if the variable wins over
    // the file's text. The rows with a commented, unquoted or relative entry leave the variable
    // empty, so they show only the fall to Pictures under the home folder.
    const Case cases[] = {
        {"a German desktop",
         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/data/shots", "/home/elf/Bilder"},
        {"an absolute folder", "XDG_PICTURES_DIR=\"/srv/bilder\"", "", "/srv/bilder"},
        {"escaped characters", "XDG_PICTURES_DIR=\"$HOME/Mes \\\"images\\\"\"", "",
         "/home/elf/Mes \"images\""},
        {"the home folder itself", "XDG_PICTURES_DIR=\"$HOME\"", "", "/home/elf"},
        {"a commented line", "# XDG_PICTURES_DIR=\"$HOME/Bilder\"", "", "/home/elf/Pictures"},
        {"an unquoted value", "XDG_PICTURES_DIR=$HOME/Bilder", "", "/home/elf/Pictures"},
        {"a relative value", "XDG_PICTURES_DIR=\"Bilder\"", "", "/home/elf/Pictures"},
        {"no file, the variable", "", "/data/shots", "/data/shots"},
        {"a relative variable", "", "shots", "/home/elf/Pictures"},
        {"nothing", "", "", "/home/elf/Pictures"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picturesFolder(c.userDirs, c.xdgPicturesDir, "/home/elf"), fs::path(c.expected))
            << c.what;
    }
}

TEST(CaptureName, IsTheLocalDateAndTimeAndNeverAnExistingFile) {
    const ScratchFolder folder;
    std::tm christmasEve{};
    // std::tm counts years from 1900, so this is 126, and months from 0, so 11 below is December.
    christmasEve.tm_year = 2026 - 1900;
    christmasEve.tm_mon = 11;
    christmasEve.tm_mday = 24;
    christmasEve.tm_hour = 23;
    christmasEve.tm_min = 59;
    christmasEve.tm_sec = 5;
    // Lets mktime work out whether summer time applies. The 0 left by the initializer would claim
    // standard time, and the hour in the name could shift where December is in summer time.
    christmasEve.tm_isdst = -1;
    const std::time_t time = std::mktime(&christmasEve);

    const fs::path first = captureName(folder, time, ".png");
    EXPECT_EQ(first, folder / "zyzy-2026-12-24-235905.png");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next call looks for a free name.
    std::ofstream(first) << "shot";
    EXPECT_EQ(captureName(folder, time, ".png"), folder / "zyzy-2026-12-24-235905-2.png");
    std::ofstream(folder / "zyzy-2026-12-24-235905-2.png") << "shot";
    EXPECT_EQ(captureName(folder, time, ".png"), folder / "zyzy-2026-12-24-235905-3.png");
    // The number depends on the whole name with its extension: two .png files of this second exist
    // by now, yet the .wav gets no suffix.
    EXPECT_EQ(captureName(folder, time, ".wav"), folder / "zyzy-2026-12-24-235905.wav")
        << "a recording of the same second keeps the plain name";
}

}  // namespace zyzy
