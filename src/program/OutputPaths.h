// SPDX-License-Identifier: MIT
// The files a run writes, checked against each other and against the files it reads before
// anything is written: an output that is the script, the high-score table, a picture of the
// game or another output would destroy that file or be mixed into it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zyzy {

// A file of the run, with the words that name it for the user ("--sound-log", "the script").
struct RunFile {
    std::string name;
    std::filesystem::path path;
};

// Why an output of `outputs` cannot be written: it is the same file as one of `inputs` or as
// an earlier output; nullopt when every output is a file of its own. Files are compared as the
// system finds them: one that exists by its device and inode (a hard link or a symbolic link
// to it is the same file), one that does not yet by its folder's real path and its name, after
// the symbolic links that opening it would follow. An output that exists and is not a regular
// file (/dev/null, a pipe) keeps nothing that is read back, and is not compared.
std::optional<std::string> sharedOutput(const std::vector<RunFile>& outputs,
                                        const std::vector<RunFile>& inputs);

}  // namespace zyzy
