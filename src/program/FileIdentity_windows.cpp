// SPDX-License-Identifier: MIT
// A file's identity on Windows: the volume's serial number and the file's index, which a hard
// link and a symbolic link to the file share; for a file still to be made its real path in
// lower case, as Windows takes names in any case (Table.ZY is the file table.zy).
#include <windows.h>

#include <cwctype>
#include <system_error>

#include "pc/PathText.h"
#include "program/FileIdentity.h"

namespace fs = std::filesystem;

namespace zyzy {

FileIdentity identify(const fs::path& given) {
    FileIdentity identity;
    // Opening follows the links, as opening the file for writing would.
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
            identity.number =
                (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
            return identity;
        }
    }
    std::error_code error;
    const fs::path real = fs::weakly_canonical(given, error);
    const fs::path name = error ? given.lexically_normal() : real;
    std::wstring lower;
    for (const wchar_t letter : name.native()) {
        lower += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(letter)));
    }
    identity.path = pathText(lower);
    return identity;
}

}  // namespace zyzy
