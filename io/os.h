#pragma once
// Everything that differs between operating systems lives behind these
// functions (os.cpp); the rest of the code uses std::filesystem only.

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// Makes a write beyond the process's file size limit fail like any other
// failed write, which the program reports, instead of ending the process.
// Called once at start by each program.
void ReportFileSizeLimit();

// True when `stream` is connected to a terminal (progress displays).
bool IsTerminal(std::FILE* stream);

// Pieces of a save that never leaves a half-written file behind. A file
// handle is the operating system's descriptor; kNoFile marks none.
using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

// The file at `path` may be written by this process (an existing file that
// is read-only to the user may not be replaced either).
bool IsWritable(const std::filesystem::path& path);
// Creates `path` for writing; fails when anything exists there already. A new
// file gets the usual permissions for new files (the umask applies).
FileHandle CreateNewFile(const std::filesystem::path& path);
// Writes all of `size` bytes, going on after partial writes; false as soon as
// a write fails or writes nothing.
bool WriteAll(FileHandle file, const char* data, std::size_t size);
// Forces the file's content to the disk.
bool SyncFile(FileHandle file);
bool CloseFile(FileHandle file);
// Gives the open file the owner and group of the file at `from`, as far as
// this process may: the owner only with the right to give files away, the
// group when the user belongs to it.
void CopyOwnership(FileHandle file, const std::filesystem::path& from);
// Gives the open file the permission bits of `perms`.
bool SetFilePermissions(FileHandle file, std::filesystem::perms perms);
// Renames `from` to `to` in one step, replacing `to` when it exists; both lie
// in the same folder.
bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);
// Forces the folder's entries (a rename in it) to the disk. Does nothing
// where folders cannot be synced.
bool SyncFolder(const std::filesystem::path& folder);

// Adding rows to a result file that exists: its rows are never rewritten.
//
// Opens `path` for writing at its end: every write goes to the end of the
// file as it is at that moment, so a whole row handed over in one write lands
// whole after the rows already there. Creates the file (usual permissions)
// when it does not exist; the content of an existing one is kept.
FileHandle OpenToAppend(const std::filesystem::path& path);
// The size in bytes of the open file.
bool SizeOfFile(FileHandle file, std::uint64_t& size);
// Cuts the open file back to its first `size` bytes.
bool TruncateFile(FileHandle file, std::uint64_t size);

}  // namespace quelt::os
