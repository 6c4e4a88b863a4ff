// SPDX-License-Identifier: MIT
// The high-score file when the machine lets the game down: the file vanishes or the disk turns
// read-only between two reads, the disk fills up during a rewrite, and the process is killed
// in the middle of one. Each time the folder holds the old table or the new one, whole.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ExpectRaises.h"
#include "ScoresFolder.h"
#include "pc/RuntimeError.h"

namespace zyzy {

namespace {

using HighScoreFaults = ScoresFolder;

const HighScoreTable kNewTable = {
    {{"COMET", 999}, {"CUPID", 800}, {"DONNER", 700}, {"BLITZEN", 600}, {"RUDOLPH", 500}}};

// Runs `scenario` in a child process with a mount namespace of its own, where the test folder
// is a fresh tmpfs of `kilobytes`: the tmpfs and whatever the scenario does to it vanish with
// the child. The child's failed expectations print as the test's own and fail it.
void inOwnTmpfs(const std::filesystem::path& folder, int kilobytes, auto&& scenario) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0 ||
            ::chdir(folder.c_str()) != 0) {
            std::_Exit(77);  // no mount namespaces here
        }
        scenario();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace could be made";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Fills the rest of the current folder's file system with one file.
void fillTheDisk() {
    std::ofstream filler("filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
}

}  // namespace

TEST_F(HighScoreFaults, TheFileVanishesBetweenTwoReads) {
    writeTableFile(kTableBytes);
    const HighScoreTable first = readHighScores();
    std::filesystem::remove(kHighScoreFile);
    expectRaises(kFileNotFound, [] { readHighScores(); });
    writeTableFile(kTableBytes);
    EXPECT_EQ(readHighScores(), first);
}

// The file's own read-only mark stops nobody from reading it; a write-protected disk stops
// the rewrite, which then changes nothing.
TEST_F(HighScoreFaults, TheDiskTurnsReadOnlyBetweenTwoReads) {
    inOwnTmpfs(folder_, 64, [&] {
        writeTableFile(kTableBytes);
        const HighScoreTable first = readHighScores();
        std::filesystem::permissions(kHighScoreFile, std::filesystem::perms::owner_read);
        EXPECT_EQ(readHighScores(), first);
        ASSERT_EQ(::mount(nullptr, ".", nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        EXPECT_EQ(readHighScores(), first);
        expectRaises(kPermissionDenied, [] { writeHighScores(kNewTable); });
        EXPECT_EQ(tableFileBytes(), kTableBytes);
    });
}

TEST_F(HighScoreFaults, TheDiskFillsUpDuringTheRewrite) {
    inOwnTmpfs(folder_, 64, [&] {
        writeTableFile(kTableBytes);
        fillTheDisk();
        expectRaises(kDiskFull, [] { writeHighScores(kNewTable); });
        EXPECT_EQ(tableFileBytes(), kTableBytes);
        EXPECT_EQ(folderNames(), (std::vector<std::string>{"filler", kHighScoreFile}))
            << "the unfinished file is removed";
        std::filesystem::remove("filler");
        writeHighScores(kNewTable);
        EXPECT_EQ(readHighScores(), kNewTable);
    });
}

// A child rewrites the table over and over, the old and the new in turn, until it is killed
// at a moment picked at random; a fixed seed keeps the moments the same from run to run.
TEST_F(HighScoreFaults, AKillDuringTheRewriteLeavesOneTableWhole) {
    constexpr int kKills = 60;
    constexpr int kLongestWaitMicroseconds = 3000;
    writeHighScores(kNewTable);
    const std::string newBytes = tableFileBytes();
    writeTableFile(kTableBytes);
    const HighScoreTable oldTable = readHighScores();
    std::mt19937 moments(18);
    std::uniform_int_distribution<int> wait(0, kLongestWaitMicroseconds);
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                for (;;) {
                    writeHighScores(kNewTable);
                    writeHighScores(oldTable);
                }
            } catch (const RuntimeError&) {
                std::_Exit(1);
            }
        }
        ::usleep(static_cast<useconds_t>(wait(moments)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        const std::string bytes = tableFileBytes();
        ASSERT_TRUE(bytes == kTableBytes || bytes == newBytes) << "after kill " << kill << ":\n"
                                                               << bytes;
    }
    writeHighScores(kNewTable);  // a temporary file left by a kill is no obstacle
    EXPECT_EQ(readHighScores(), kNewTable);
    EXPECT_EQ(folderNames(), std::vector<std::string>{kHighScoreFile})
        << "nor is it left behind, and the lock a killed game held is gone too";
}

}  // namespace zyzy
