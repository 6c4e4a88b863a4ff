// Where the window's F12 screenshots and Shift+F12 recordings go, and what they are called.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "ScratchFolder.h"
#include "backends/window/SdlCapture.h"

namespace fs = std::filesystem;

namespace zyzy {

TEST(PicturesFolder, IsTheXdgFolderWhenAbsoluteElseHomesPictures) {
    EXPECT_EQ(picturesFolder("/data/shots", "/home/elf"), fs::path("/data/shots"));
    EXPECT_EQ(picturesFolder("", "/home/elf"), fs::path("/home/elf/Pictures"));
    EXPECT_EQ(picturesFolder("shots", "/home/elf"), fs::path("/home/elf/Pictures"))
        << "a relative folder is not the XDG rule's";
}

TEST(CaptureName, IsTheLocalDateAndTimeAndNeverAnExistingFile) {
    const ScratchFolder folder;
    std::tm christmasEve{};
    christmasEve.tm_year = 2026 - 1900;
    christmasEve.tm_mon = 11;
    christmasEve.tm_mday = 24;
    christmasEve.tm_hour = 23;
    christmasEve.tm_min = 59;
    christmasEve.tm_sec = 5;
    christmasEve.tm_isdst = -1;
    const std::time_t time = std::mktime(&christmasEve);

    const fs::path first = captureName(folder, time, ".png");
    EXPECT_EQ(first, folder / "zyzy-2026-12-24-235905.png");
    std::ofstream(first) << "shot";
    EXPECT_EQ(captureName(folder, time, ".png"), folder / "zyzy-2026-12-24-235905-2.png");
    std::ofstream(folder / "zyzy-2026-12-24-235905-2.png") << "shot";
    EXPECT_EQ(captureName(folder, time, ".png"), folder / "zyzy-2026-12-24-235905-3.png");
    EXPECT_EQ(captureName(folder, time, ".wav"), folder / "zyzy-2026-12-24-235905.wav")
        << "a recording of the same second keeps the plain name";
}

}  // namespace zyzy
