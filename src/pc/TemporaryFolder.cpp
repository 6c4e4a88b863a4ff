// SPDX-License-Identifier: MIT
// The folder is made under a random name that must not exist yet, so that nobody can have
// placed a folder or a link there first; with the C++ library alone, for every system the
// game builds on.
#include "pc/TemporaryFolder.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace zyzy {

namespace {

constexpr int kAttempts = 100;
constexpr int kRandomCharacters = 12;

}  // namespace

TemporaryFolder::TemporaryFolder(const std::string& stem, const fs::path& parent) {
    constexpr const char* kCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<int> pick(0, 35);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name = stem + "-";
        for (int i = 0; i < kRandomCharacters; ++i) name += kCharacters[pick(random)];
        std::error_code error;
        if (fs::create_directory(parent / name, error)) {
            path_ = parent / name;
            fs::permissions(path_, fs::perms::owner_all, error);
            if (error) break;
            return;
        }
        if (error && error != std::errc::file_exists) break;
    }
    throw std::runtime_error("cannot make a folder of its own in " + parent.string());
}

TemporaryFolder::~TemporaryFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace zyzy
