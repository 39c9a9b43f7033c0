#pragma once
// Everything that differs between operating systems lives behind these
// functions (os.cpp); the rest of the code uses std::filesystem only.

#include <filesystem>
#include <string_view>

namespace quelt::os {

// The separators that end the folder part of a path.
bool IsPathSeparator(char c);
inline constexpr char kPreferredSeparator =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

// Makes drive `letter` (A..Z) current. Drives mean nothing on POSIX, where
// this does nothing and reports success.
bool ChangeDrive(char letter);

// Makes `folder` the process's current folder.
bool SetCurrentFolder(const std::filesystem::path& folder);

// A path from 8-bit text as the user or a file holds it, and back.
std::filesystem::path PathFromBytes(std::string_view bytes);
std::string BytesFromPath(const std::filesystem::path& path);

}  // namespace quelt::os
