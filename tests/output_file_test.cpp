// SPDX-License-Identifier: MIT
// The files the program writes for its user: a failure is kept and named with the path, and a
// pipe that nobody reads is refused at once instead of waited on.
#include "pc/OutputFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "GameFolderRun.h"
#include "ScratchFolder.h"

namespace zyzy {
namespace {

TEST(OutputFile, WritesOverAnOldFileAndHeadersAtTheirPlace) {
    const ScratchFolder folder;
    const std::string path = (folder / "out.txt").string();
    std::ofstream(path) << "an older and longer file";
    OutputFile file(path, "log");
    EXPECT_TRUE(file.seekable());
    file.write("head body ");
    file.writeAt(0, "HEAD");
    file.write("tail");
    file.close();
    EXPECT_EQ(bytesOf(path), "HEAD body tail");
    EXPECT_EQ(file.failure(), "");
}

TEST(OutputFile, AFailureIsKeptWithThePathAndThrownAtTheClose) {
    OutputFile file("/dev/full", "sound log");
    file.write("start_s\n");
    EXPECT_EQ(file.failure(), "");  // still in the buffer
    file.flush();
    EXPECT_EQ(file.failure(), "cannot write sound log '/dev/full': No space left on device");
    try {
        file.close();
        ADD_FAILURE() << "the close did not report the failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "cannot write sound log '/dev/full': No space left on device");
    }
    EXPECT_NO_THROW(file.close());  // once
}

// A disk that fills up in the middle of a line: the file keeps the lines before it, whole, as
// a recording must to replay up to its last press. A limit on the size of the files the
// process writes stands in for the full disk, in a child process (forked) of its own.
TEST(OutputFile, AFileThatFillsUpKeepsItsWholePiecesOnly) {
    const ScratchFolder folder;
    const std::string path = (folder / "game.script").string();
    std::string lines;
    for (int i = 0; i < 6; ++i) lines += "at " + std::to_string(i) + " key Space\n";
    ASSERT_EQ(lines.size(), 90u);  // the seventh line would end at 105
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);  // the write beyond the limit fails instead
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 100;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            OutputFile file(path, "recording");
            for (int i = 0; i < 20; ++i) {
                file.write("at " + std::to_string(i) + " key Space\n");
                file.flush();
            }
            // Standard error is a file of the child's too, and as limited: the answer is the
            // status.
            const std::string expected = "cannot write recording '" + path + "': File too large";
            std::_Exit(file.failure() == expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(bytesOf(path), lines);
}

TEST(OutputFile, APipeIsWrittenOnlyWhileAProgramReadsIt) {
    const ScratchFolder folder;
    const std::string pipe = (folder / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    try {
        OutputFile file(pipe, "recording");
        ADD_FAILURE() << "a pipe without a reader was opened";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot write recording '" + pipe + "': no program reads from this pipe");
    }
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    OutputFile file(pipe, "recording");
    EXPECT_FALSE(file.seekable());
    file.write("at 1 end\n");
    file.close();
    char bytes[16] = {};
    EXPECT_EQ(::read(reader, bytes, sizeof bytes), 9);
    EXPECT_STREQ(bytes, "at 1 end\n");
    ::close(reader);
}

}  // namespace
}  // namespace zyzy
