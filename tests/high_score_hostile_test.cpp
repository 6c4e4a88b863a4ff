// SPDX-License-Identifier: MIT
// The high-score table in a game folder shared with a second user, who leaves a symbolic link
// to one of the player's private files, a dangling link, a FIFO, a folder or a file of their
// own at the table's name, at the fixed name a new table once went to, or at the lock file.
// Nothing is written through, created, read or hung on; the player's table, when it is the
// player's, still takes the new row.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ExpectRaises.h"
#include "GameFolderRun.h"
#include "ScoresFolder.h"
#include "pc/RuntimeError.h"
#include "pc/SafeFiles.h"
#include "scores/HighScoreFile.h"

namespace fs = std::filesystem;

namespace zyzy {

namespace {

// What the second user leaves at a name.
enum class Plant { link, danglingLink, fifo, folder, foreignFile };

struct PlantCase {
    const char* what;
    Plant plant;
};

const PlantCase kPlants[] = {
    {"a link to the player's private file", Plant::link},
    {"a dangling link", Plant::danglingLink},
    {"a FIFO", Plant::fifo},
    {"a folder", Plant::folder},
    {"a file of the second user's", Plant::foreignFile},
};

const std::string kSecret = "the player's own private lines\n";
const std::string kForeignBytes =
    "\"\\101\\102\",32767\r\n\"B\",4\r\n\"C\",3\r\n\"D\",2\r\n\"E\",1\r\n";
const HighScoreRow kRow = {"ELF", 90};

// The player is root, as the tests run; the second user is nobody, who made the shared folder
// (set-group-ID and group-writable, as old games were installed for a group to share).
class SharedFolder : public ScoresFolder {
protected:
    void SetUp() override {
        ScoresFolder::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "a second user's files need root to make";
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
        uid_ = nobody->pw_uid;
        gid_ = nobody->pw_gid;
        fs::create_directories(folder_ / "private");
        fs::permissions(folder_ / "private", fs::perms::owner_all);
        std::ofstream(secret(), std::ios::binary) << kSecret;
        fs::permissions(secret(), fs::perms::owner_read | fs::perms::owner_write);
    }

    // A fresh shared folder, the player's own table in it unless `withTable` is false.
    void makeShared(bool withTable = true) {
        fs::remove_all(shared());
        fs::create_directory(shared());
        ASSERT_EQ(::chown(shared().c_str(), uid_, gid_), 0);
        ASSERT_EQ(::chmod(shared().c_str(), 02775), 0);
        if (withTable) std::ofstream(shared() / kHighScoreFile, std::ios::binary) << kTableBytes;
    }

    void plant(Plant plant, const fs::path& at) {
        switch (plant) {
            case Plant::link:
                fs::create_symlink(secret(), at);
                break;
            case Plant::danglingLink:
                fs::create_symlink(created(), at);
                break;
            case Plant::fifo:
                ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
                break;
            case Plant::folder:
                fs::create_directory(at);
                break;
            case Plant::foreignFile:
                std::ofstream(at, std::ios::binary) << kForeignBytes;
                break;
        }
        ASSERT_EQ(::lchown(at.c_str(), uid_, gid_), 0);
    }

    // The planted thing is as it was left, and nothing was made or written through it.
    void expectUntouched(Plant plant, const fs::path& at) {
        EXPECT_EQ(bytesOf(secret()), kSecret);
        EXPECT_FALSE(fs::exists(fs::symlink_status(created())));
        struct stat status {};
        ASSERT_EQ(::lstat(at.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, uid_);
        switch (plant) {
            case Plant::link:
            case Plant::danglingLink:
                EXPECT_TRUE(S_ISLNK(status.st_mode));
                break;
            case Plant::fifo:
                EXPECT_TRUE(S_ISFIFO(status.st_mode));
                break;
            case Plant::folder:
                EXPECT_TRUE(fs::is_empty(at));
                break;
            case Plant::foreignFile:
                EXPECT_EQ(bytesOf(at), kForeignBytes);
                break;
        }
    }

    // The shared folder holds only these names: no temporary file and no lock file is left.
    void expectOnly(std::initializer_list<const char*> names) {
        std::size_t count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(shared())) {
            ++count;
            EXPECT_NE(
                std::find_if(names.begin(), names.end(),
                             [&](const char* name) { return entry.path().filename() == name; }),
                names.end())
                << entry.path() << " was left behind";
        }
        EXPECT_EQ(count, names.size());
    }

    fs::path shared() const { return folder_ / "shared"; }
    fs::path secret() const { return folder_ / "private" / "secret"; }
    fs::path created() const { return folder_ / "private" / "created-by-the-game"; }

    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

// The game's old fixed name for a new table.
constexpr const char* kOldNewTableName = "zyzy.zy.new";

}  // namespace

TEST_F(SharedFolder, AtTheTableNothingIsReadOrReplaced) {
    const HighScoreTable seen = highScoresFrom(kTableBytes);
    for (const PlantCase& c : kPlants) {
        SCOPED_TRACE(c.what);
        makeShared(false);
        plant(c.plant, shared() / kHighScoreFile);
        ::testing::internal::CaptureStderr();
        expectRaises(kPathFileAccessError, [&] { readHighScores(shared()); });
        expectRaises(kPathFileAccessError, [&] { enterHighScore(kRow, seen, shared()); });
        expectRaises(kPathFileAccessError, [&] { writeHighScores(seen, shared()); });
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (c.plant == Plant::foreignFile) {
            EXPECT_NE(said.find((shared() / kHighScoreFile).string() + " belongs to another user"),
                      std::string::npos)
                << said;
        }
        expectUntouched(c.plant, shared() / kHighScoreFile);
        expectOnly({kHighScoreFile});
    }
}

TEST_F(SharedFolder, AtTheOldTemporaryNameTheNewTableGoesAround) {
    for (const PlantCase& c : kPlants) {
        SCOPED_TRACE(c.what);
        makeShared();
        plant(c.plant, shared() / kOldNewTableName);
        enterHighScore(kRow, readHighScores(shared()), shared());
        EXPECT_EQ(readHighScores(shared())[4], kRow);
        expectUntouched(c.plant, shared() / kOldNewTableName);
        expectOnly({kHighScoreFile, kOldNewTableName});
    }
}

// The new table's name is random; whatever stands at the name it draws is never opened.
TEST_F(SharedFolder, ANewFileIsNeverOpenedThroughWhatStandsAtItsName) {
    for (const PlantCase& c : kPlants) {
        SCOPED_TRACE(c.what);
        makeShared();
        const fs::path name = shared() / (std::string(kNewHighScoreStem) + "AbC123");
        plant(c.plant, name);
        std::error_code error;
        EXPECT_FALSE(createNewFile(name, 0644, error));
        EXPECT_EQ(error, std::errc::file_exists);
        expectUntouched(c.plant, name);
    }
}

// A lock file of the second user's is a lock all the same; anything else there stops the
// rewrite, which then changes nothing. Reading never needs the lock.
TEST_F(SharedFolder, AtTheLockFileOnlyAFileIsTakenForTheLock) {
    for (const PlantCase& c : kPlants) {
        SCOPED_TRACE(c.what);
        makeShared();
        plant(c.plant, shared() / kHighScoreLockFile);
        EXPECT_EQ(readHighScores(shared()), highScoresFrom(kTableBytes));
        if (c.plant == Plant::foreignFile) {
            enterHighScore(kRow, highScoresFrom(kTableBytes), shared());
            EXPECT_EQ(readHighScores(shared())[4], kRow);
            continue;
        }
        expectRaises(kPathFileAccessError,
                     [&] { enterHighScore(kRow, highScoresFrom(kTableBytes), shared()); });
        EXPECT_EQ(bytesOf(shared() / kHighScoreFile), kTableBytes);
        expectUntouched(c.plant, shared() / kHighScoreLockFile);
        expectOnly({kHighScoreFile, kHighScoreLockFile});
    }
}

// Where nobody else can write, a table of another user's was put there by someone the folder
// trusts: it is read and replaced as the old game did.
TEST_F(SharedFolder, AnotherUsersTableInAPrivateFolderIsTheTable) {
    makeShared(false);
    ASSERT_EQ(::chmod(shared().c_str(), 0755), 0);
    std::ofstream(shared() / kHighScoreFile, std::ios::binary) << kTableBytes;
    ASSERT_EQ(::chown((shared() / kHighScoreFile).c_str(), uid_, gid_), 0);
    enterHighScore(kRow, readHighScores(shared()), shared());
    EXPECT_EQ(readHighScores(shared())[4], kRow);
}

}  // namespace zyzy
