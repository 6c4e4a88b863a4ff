// SPDX-License-Identifier: MIT
// What the safe file operations do alike on every system: the error of a name that is no regular
// file, the handle's ownership, the names of new files and the removal of leftovers. The
// system's own calls are in SafeFiles_posix.cpp and SafeFiles_windows.cpp.
#include "pc/SafeFiles.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string_view>

namespace zyzy {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRandomCharacters = 6;
// If this many names in a row are taken, NewFile gives up with file_exists still in `error` and an
// empty path().
constexpr int kNameAttempts = 100;

class NotARegularFile : public std::error_category {
public:
    const char* name() const noexcept override { return "zyzy file"; }
    std::string message(int) const override { return "not a regular file"; }
};

std::string randomCharacters() {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    // Both bounds are included, so the 62 characters give indices 0 to 61.
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string characters;
    for (std::size_t i = 0; i < kRandomCharacters; ++i) characters += kAlphabet[pick(device)];
    return characters;
}

}  // namespace

// The value is 1 because an error_code of 0 tests as no error. The category is static since error
// codes point to it and compare it by address.
std::error_code notARegularFile() {
    static const NotARegularFile category;
    return {1, category};
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this test, a self-move would close the descriptor and then keep its stale number.
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = other.release();
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

int FileHandle::release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

std::FILE* openRegularStream(const fs::path& path, std::error_code& error) {
    FileHandle file = openRegularFile(path, Links::follow, error);
    if (!file) return nullptr;
    std::FILE* stream = ::fdopen(file.descriptor(), "rb");
    if (stream == nullptr) {
        error = {errno, std::generic_category()};
        return nullptr;
    }
    // From here std::fclose closes the descriptor. Releasing it only after fdopen succeeds lets
    // the handle close it on failure.
    file.release();
    return stream;
}

NewFile::NewFile(const fs::path& folder, const std::string& stem, unsigned mode,
                 std::error_code& error)
    : folder_(folder) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        error.clear();
        const fs::path path = folder / (stem + randomCharacters());
        file_ = createNewFile(path, mode, error);
        if (file_) {
            // Set only once the file exists, so the destructor, which skips an empty path_, never
            // removes a file this object did not create.
            path_ = path;
            return;
        }
        // Only a taken name is worth another draw; any other error would likely recur.
        if (error != std::errc::file_exists) return;
    }
}

void removeLeftovers(const fs::path& folder, const std::string& stem) {
    std::error_code error;
    // A folder that cannot be opened yields an end iterator, so nothing is removed and no error is
    // reported.
    for (const fs::directory_entry& entry :
         fs::directory_iterator(folder.empty() ? fs::path(".") : folder, error)) {
        const std::string name = entry.path().filename().string();
        // With the stem "new-", only names of 4 + 6 = 10 characters starting with it pass.
        if (name.size() != stem.size() + kRandomCharacters ||
            name.compare(0, stem.size(), stem) != 0)
            continue;
        const std::optional<FileFacts> facts = factsAt(entry.path());
        std::error_code ignored;
        if (facts && facts->regular && facts->ownedByThisUser) fs::remove(entry.path(), ignored);
    }
}

}  // namespace zyzy
