// SPDX-License-Identifier: MIT
// The one place a test keeps its files: a fresh folder of its own under the temporary folder,
// removed with everything in it when the test is done, whether it passed or not.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

namespace zyzy {

class ScratchFolder {
public:
    // Named after the running test and the process, so that the tests of several builds run at
    // the same time stay apart; one to a test, as a second would be the same folder.
    ScratchFolder() : path_(pathForTheRunningTest()) {
        std::filesystem::remove_all(path_);  // a folder a killed run of this process id left
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;  // a destructor cannot fail the test any more
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder stands wherever its path is wanted.
    operator const std::filesystem::path&() const { return path_; }
    std::string string() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    static std::filesystem::path pathForTheRunningTest() {
        std::string name = "zyzy";
        if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
            name += std::string("-") + test->test_suite_name() + "." + test->name();
        }
        name += "-" + std::to_string(::getpid());
        // Parameterised tests have slashes and spaces in their names.
        for (char& c : name) {
            const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
            if (!plain) c = '_';
        }
        return std::filesystem::temp_directory_path() / name;
    }

    std::filesystem::path path_;
};

}  // namespace zyzy
