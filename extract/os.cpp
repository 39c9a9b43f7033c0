#include "extract/os.h"

#include <system_error>

#ifdef _WIN32
#include <direct.h>
#endif

namespace quelt::os {

bool IsPathSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

bool ChangeDrive(char letter) {
#ifdef _WIN32
    return _chdrive(letter - 'A' + 1) == 0;
#else
    (void)letter;
    return true;
#endif
}

bool SetCurrentFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    return !ec;
}

std::filesystem::path PathFromBytes(std::string_view bytes) {
    // On POSIX a path is a byte string already; on Windows the program's
    // 8-bit text is taken in the active code page.
    return std::filesystem::path(std::string(bytes));
}

std::string BytesFromPath(const std::filesystem::path& path) { return path.string(); }

}  // namespace quelt::os
