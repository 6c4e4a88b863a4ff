// SPDX-License-Identifier: MIT
// A file's identity as Windows sees it: the volume's serial number and the file's index, which
// a hard link and a symbolic link to the file share; and the comparison of every output with
// the rest.
#include <windows.h>

#include <cwctype>
#include <system_error>

#include "pc/PathText.h"
#include "program/OutputPaths.h"

namespace fs = std::filesystem;

namespace zyzy {

namespace {

struct Identity {
    bool exists = false;
    bool regular = true;  // a file still to be made will be a regular one
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    std::wstring path;  // for a file still to be made: its real folder and its name, lower case
};

// The file that opening `given` for writing would reach; opening follows the links.
Identity identify(const fs::path& given) {
    Identity identity;
    const HANDLE file =
        ::CreateFileW(given.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION information{};
        const bool known = ::GetFileInformationByHandle(file, &information);
        const bool disk = ::GetFileType(file) == FILE_TYPE_DISK;
        ::CloseHandle(file);
        if (known) {
            identity.exists = true;
            identity.regular = disk && !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
            identity.volume = information.dwVolumeSerialNumber;
            identity.indexHigh = information.nFileIndexHigh;
            identity.indexLow = information.nFileIndexLow;
            return identity;
        }
    }
    std::error_code error;
    const fs::path real = fs::weakly_canonical(given, error);
    // Windows takes names in any case: Table.ZY is the file table.zy.
    const fs::path name = error ? given.lexically_normal() : real;
    for (const wchar_t letter : name.native()) {
        identity.path += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(letter)));
    }
    return identity;
}

bool same(const Identity& a, const Identity& b) {
    if (a.exists != b.exists) return false;
    if (!a.exists) return a.path == b.path;
    return a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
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
                return output.name + " " + pathText(output.path) + " is " + inputs[j].name +
                       ": the run would write over a file it reads";
            }
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (same(identity, outputIdentities[j])) {
                return output.name + " " + pathText(output.path) + " is the file of " +
                       outputs[j].name + " as well: each output needs a file of its own";
            }
        }
    }
    return std::nullopt;
}

}  // namespace zyzy
