#include "io/os.h"

#include <csignal>
#include <system_error>

#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

std::string BytesFromPath(const std::filesystem::path& path) {
    return path.string();
}

void ReportFileSizeLimit() {
#ifndef _WIN32
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return ::isatty(::fileno(stream)) != 0;
#endif
}

#ifdef _WIN32

bool IsWritable(const std::filesystem::path& path) {
    return _waccess(path.c_str(), 2) == 0;
}

FileHandle CreateNewFile(const std::filesystem::path& path) {
    int fd = kNoFile;
    if (_wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0)
        return kNoFile;
    return fd;
}

bool WriteAll(FileHandle file, const char* data, std::size_t size) {
    while (size > 0) {
        const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
        const int written = _write(file, data, chunk);
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool SyncFile(FileHandle file) {
    return _commit(file) == 0;
}

bool CloseFile(FileHandle file) {
    return _close(file) == 0;
}

void CopyOwnership(FileHandle file, const std::filesystem::path& from) {
    // New files take their owner from the process and their rights from the
    // folder's access list.
    (void)file;
    (void)from;
}

bool SetFilePermissions(FileHandle file, std::filesystem::perms perms) {
    // Only the read-only attribute exists, and it is set on a name, not on an
    // open file; a file being written keeps it cleared.
    (void)file;
    (void)perms;
    return true;
}

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    return MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool SyncFolder(const std::filesystem::path& folder) {
    (void)folder;  // MOVEFILE_WRITE_THROUGH has flushed the rename already
    return true;
}

FileHandle OpenToAppend(const std::filesystem::path& path) {
    int fd = kNoFile;
    if (_wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0)
        return kNoFile;
    return fd;
}

bool SizeOfFile(FileHandle file, std::uint64_t& size) {
    struct _stat64 st;
    if (_fstat64(file, &st) != 0) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool TruncateFile(FileHandle file, std::uint64_t size) {
    return _chsize_s(file, static_cast<__int64>(size)) == 0;
}

#else

bool IsWritable(const std::filesystem::path& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

FileHandle CreateNewFile(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? kNoFile : fd;
}

bool WriteAll(FileHandle file, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(file, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool SyncFile(FileHandle file) {
    int rc;
    do {
        rc = ::fsync(file);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool CloseFile(FileHandle file) {
    return ::close(file) == 0;
}

void CopyOwnership(FileHandle file, const std::filesystem::path& from) {
    struct stat st;
    if (::stat(from.c_str(), &st) != 0) return;
    if (::fchown(file, st.st_uid, st.st_gid) == 0) return;
    // A failure leaves the user's own group, as a new file would have.
    (void)::fchown(file, static_cast<uid_t>(-1), st.st_gid);
}

bool SetFilePermissions(FileHandle file, std::filesystem::perms perms) {
    const auto mode = static_cast<mode_t>(perms & std::filesystem::perms::mask);
    return ::fchmod(file, mode) == 0;
}

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool SyncFolder(const std::filesystem::path& folder) {
    const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = SyncFile(fd);
    return ::close(fd) == 0 && ok;
}

FileHandle OpenToAppend(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? kNoFile : fd;
}

bool SizeOfFile(FileHandle file, std::uint64_t& size) {
    struct stat st;
    if (::fstat(file, &st) != 0) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool TruncateFile(FileHandle file, std::uint64_t size) {
    int rc;
    do {
        rc = ::ftruncate(file, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

#endif

}  // namespace quelt::os
