// SPDX-License-Identifier: MIT
// What the fuzz targets share: an input as text, a memory file that the readers open by name,
// and the check that stops the run at an outcome that is not allowed.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zyzy::fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// An outcome the reader must never come to: libFuzzer keeps the input that led here.
[[noreturn]] inline void fault(const std::string& what) {
    std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
    std::abort();
}

inline void require(bool holds, const char* what) {
    if (!holds) fault(what);
}

// A file in memory, opened by the readers under a path like any other file.
class MemoryFile {
public:
    MemoryFile() : descriptor_(::memfd_create("zyzy-fuzz", MFD_CLOEXEC)) {
        require(descriptor_ >= 0, "memfd_create failed");
        path_ = "/proc/self/fd/" + std::to_string(descriptor_);
    }
    ~MemoryFile() { ::close(descriptor_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Replaces the file's bytes.
    void hold(const std::uint8_t* data, std::size_t size) {
        require(::ftruncate(descriptor_, 0) == 0, "ftruncate failed");
        std::size_t done = 0;
        while (done < size) {
            const ssize_t wrote = ::pwrite(descriptor_, data + done, size - done, done);
            require(wrote > 0, "pwrite failed");
            done += static_cast<std::size_t>(wrote);
        }
    }
    const std::string& path() const { return path_; }

private:
    int descriptor_;
    std::string path_;
};

}  // namespace zyzy::fuzz
