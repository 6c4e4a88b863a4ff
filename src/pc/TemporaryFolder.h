// SPDX-License-Identifier: MIT
// A folder of a run's own for files nobody else should see, removed with all it holds when its
// owner goes: the scratch folders of the world table's replays and of the window's recording.
#pragma once

#include <filesystem>
#include <string>

namespace zyzy {

class TemporaryFolder {
public:
    // A new folder STEM-XXXXXXXXXXXX in `parent` (by default the system's temporary folder),
    // its twelve characters random, readable by its owner only; throws std::runtime_error.
    explicit TemporaryFolder(const std::string& stem, const std::filesystem::path& parent =
                                                          std::filesystem::temp_directory_path());
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace zyzy
