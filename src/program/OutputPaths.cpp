// SPDX-License-Identifier: MIT
// A file's identity as the system sees it, and the comparison of every output with the rest.
#include "program/OutputPaths.h"

#include <sys/stat.h>

#include <system_error>

namespace fs = std::filesystem;

namespace zyzy {

namespace {

// As many links in a row as the system itself follows before it gives up (Linux's limit).
constexpr int kMostLinks = 40;

struct Identity {
    bool exists = false;
    bool regular = true;  // a file still to be made will be a regular one
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;  // for a file still to be made: its real folder and its name
};

// The file that opening `given` for writing would reach.
Identity identify(const fs::path& given) {
    fs::path path = given;
    // A link at the end is followed, as opening follows it, even where it points at nothing
    // yet: writing through it makes the file it names.
    for (int link = 0; link < kMostLinks; ++link) {
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) break;
        std::error_code error;
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    Identity identity;
    struct stat file {};
    if (::stat(path.c_str(), &file) == 0) {
        identity.exists = true;
        identity.regular = S_ISREG(file.st_mode);
        identity.device = file.st_dev;
        identity.inode = file.st_ino;
        return identity;
    }
    std::error_code error;
    const fs::path real = fs::weakly_canonical(path, error);
    identity.path = (error ? path.lexically_normal() : real).string();
    return identity;
}

bool same(const Identity& a, const Identity& b) {
    if (a.exists != b.exists) return false;
    return a.exists ? a.device == b.device && a.inode == b.inode : a.path == b.path;
}

}  // namespace

std::optional<std::string> sharedOutput(const std::vector<RunFile>& outputs,
                                        const std::vector<RunFile>& inputs) {
    std::vector<Identity> inputIdentities;
    for (const RunFile& input : inputs) inputIdentities.push_back(identify(input.path));
    std::vector<Identity> outputIdentities;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const RunFile& output = outputs[i];
        const Identity identity = identify(output.path);
        outputIdentities.push_back(identity);
        if (!identity.regular) continue;
        for (std::size_t j = 0; j < inputs.size(); ++j) {
            if (same(identity, inputIdentities[j])) {
                return output.name + " " + output.path.string() + " is " + inputs[j].name +
                       ": the run would write over a file it reads";
            }
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (same(identity, outputIdentities[j])) {
                return output.name + " " + output.path.string() + " is the file of " +
                       outputs[j].name + " as well: each output needs a file of its own";
            }
        }
    }
    return std::nullopt;
}

}  // namespace zyzy
