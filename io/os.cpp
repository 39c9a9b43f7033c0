/*
 * Wraps the system calls for paths, whole-file saves, data files and stop signals, with one branch
 * for Windows and one for POSIX behind the same signatures. Files travel as plain descriptors that
 * the caller owns and closes, and kNoFile marks a failed open. The pieces of a save fit together
 * in order: create a new file, write it, copy ownership and then permissions, sync, close, rename
 * over the target and sync the folder. The only state kept between calls is the number of the
 * first stop signal, set by the handler and read by StopSignal.
 */
#include "io/os.h"

#include <cerrno>
#include <csignal>
#include <cstring>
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
    // _chdrive counts drives from 1, so 'A' gives 1 and 'C' gives 3. The letter has to be
    // uppercase: 'c' would give 35.
    return _chdrive(letter - 'A' + 1) == 0;
#else
    (void)letter;
    return true;
#endif
}

bool SetCurrentFolder(const std::filesystem::path& folder) {
    // The overload with an error code reports a missing or forbidden folder through ec instead of
    // throwing.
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
    // The default action of SIGXFSZ ends the process; once it is ignored, the write itself fails
    // with EFBIG.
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
    // _O_EXCL makes the check for an existing name and the creation one step, so two processes
    // cannot both create the file. _O_BINARY keeps each LF from being written as CR LF.
    if (_wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0)
        return kNoFile;
    return fd;
}

bool WriteAll(FileHandle file, const char* data, std::size_t size) {
    while (size > 0) {
        // _write takes an unsigned count but returns an int, so a piece is held to 1 GiB, which
        // fits both. 2.5 GiB go out in at least three calls.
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

#else

bool IsWritable(const std::filesystem::path& path) {
    // access checks the rights of the real user and group, not the effective ones.
    return ::access(path.c_str(), W_OK) == 0;
}

FileHandle CreateNewFile(const std::filesystem::path& path) {
    int fd;
    do {
        // O_EXCL also refuses a symbolic link under the name, even a dangling one. The umask takes
        // its bits away from 0666.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? kNoFile : fd;
}

bool WriteAll(FileHandle file, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(file, data, size);
        // An interrupted call wrote nothing, so the same bytes are tried again. After a partial
        // write, say 60 of 100 bytes, data moves on by 60 and 40 remain. A result of 0 counts as
        // failure, since going on could loop forever.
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
    // Not repeated on EINTR, unlike the other calls: Linux has released the descriptor by then,
    // and a second close could hit a file that has since been given the same number.
    return ::close(file) == 0;
}

void CopyOwnership(FileHandle file, const std::filesystem::path& from) {
    struct stat st;
    if (::stat(from.c_str(), &st) != 0) return;
    // Changing the owner usually needs privileges, so when this fails the group alone is tried; -1
    // leaves the owner as it is.
    if (::fchown(file, st.st_uid, st.st_gid) == 0) return;
    // A failure leaves the user's own group, as a new file would have.
    (void)::fchown(file, static_cast<uid_t>(-1), st.st_gid);
}

bool SetFilePermissions(FileHandle file, std::filesystem::perms perms) {
    const auto mode = static_cast<mode_t>(perms & std::filesystem::perms::mask);
    // fchmod ignores the umask, so the bits arrive exactly as given. Call it after CopyOwnership,
    // because a change of owner can clear the set-user-ID and set-group-ID bits.
    return ::fchmod(file, mode) == 0;
}

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    // rename replaces the target in one step, so others see either the old file or the new one. It
    // fails when the two names lie on different file systems.
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty folder part, and open fails on an empty name, so the current
    // folder is named explicitly.
    const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = SyncFile(fd);
    // close stands first so that it runs even when the sync failed.
    return ::close(fd) == 0 && ok;
}

#endif

// ---- Data files, result files and stop signals of a batch run ----------

namespace {

// volatile sig_atomic_t is a type that a signal handler may write. 0 means that no signal has
// come.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void RememberStopSignal(int number) {
    // Later signals do not replace the first: SIGINT (2) followed by SIGTERM (15) leaves 2.
    if (stopSignal == 0) stopSignal = number;
}

}  // namespace

bool SameFile(const TFileId& a, const TFileId& b) {
    // Two failed lookups both hold zeros, so without the Known tests they would pass for one file.
    return a.Known && b.Known && a.Device == b.Device && a.Index == b.Index;
}

std::string ErrorText(int error) {
    // This code is no errno value, so it has to be picked out before strerror sees it.
    if (error == kErrorNotRegularFile) return "not a regular file";
    return std::strerror(error);
}

int StopSignal() {
    return static_cast<int>(stopSignal);
}

#ifdef _WIN32

namespace {

TFileId IdOfHandle(HANDLE handle) {
    TFileId id;
    BY_HANDLE_FILE_INFORMATION info;
    // Accepting an invalid handle lets IdOfPath pass on a failed open unchecked; the identity then
    // stays unknown.
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return id;
    id.Device = info.dwVolumeSerialNumber;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // Halves 1 and 2 give 0x100000002.
    id.Index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    id.Known = true;
    return id;
}

}  // namespace

TFileId IdOfPath(const std::filesystem::path& path) {
    // No access rights asked: this works on folders and on files open elsewhere.
    const HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const TFileId id = IdOfHandle(handle);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return id;
}

TFileId IdOfFile(FileHandle file) {
    // The handle still belongs to the descriptor, so it must not be closed here.
    return IdOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(file)));
}

FileHandle OpenForReading(const std::filesystem::path& path, bool regularOnly, int& error,
                          TOpenedFile& opened) {
    int fd = kNoFile;
    error = _wsopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, 0);
    if (error != 0) return kNoFile;
    struct _stat64 st;
    if (_fstat64(fd, &st) != 0) {
        // errno is saved before _close, which may overwrite it.
        error = errno;
        _close(fd);
        return kNoFile;
    }
    const bool regular = (st.st_mode & _S_IFMT) == _S_IFREG;
    if (regularOnly && !regular) {
        error = (st.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : kErrorNotRegularFile;
        _close(fd);
        return kNoFile;
    }
    opened.Id = IdOfFile(fd);
    opened.Size = regular ? static_cast<std::uint64_t>(st.st_size) : 0;
    return fd;
}

long long ReadSome(FileHandle file, char* data, std::size_t size) {
    const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    return _read(file, data, chunk);
}

FileHandle CreateOrEmpty(const std::filesystem::path& path) {
    int fd = kNoFile;
    if (_wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0)
        return kNoFile;
    return fd;
}

FileHandle StandardOutput() {
    _setmode(1, _O_BINARY);
    return 1;
}

bool TruncateFile(FileHandle file, std::uint64_t size) {
    return _chsize_s(file, static_cast<__int64>(size)) == 0;
}

void ReportBrokenPipe() {
    // A write to a closed pipe fails with an error code here already.
}

void CatchStopSignals() {
    // signal returns the previous handler, so an ignored signal is noticed only after the handler
    // is in place, and is then set back to ignored.
    for (const int number : {SIGINT, SIGTERM, SIGBREAK})
        if (std::signal(number, RememberStopSignal) == SIG_IGN) std::signal(number, SIG_IGN);
}

#else

namespace {

TFileId IdOfStat(const struct stat& st) {
    TFileId id;
    id.Device = static_cast<std::uint64_t>(st.st_dev);
    id.Index = static_cast<std::uint64_t>(st.st_ino);
    id.Known = true;
    return id;
}

}  // namespace

TFileId IdOfPath(const std::filesystem::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    return IdOfStat(st);
}

TFileId IdOfFile(FileHandle file) {
    struct stat st;
    if (::fstat(file, &st) != 0) return {};
    return IdOfStat(st);
}

FileHandle OpenForReading(const std::filesystem::path& path, bool regularOnly, int& error,
                          TOpenedFile& opened) {
    int fd;
    do {
        // O_NONBLOCK lets the open of a FIFO without a writer return at once, and O_NOCTTY keeps a
        // terminal from becoming the controlling one.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return kNoFile;
    }
    struct stat st;
    error = 0;
    // The order matters, as the later tests read st, which only a successful fstat fills. With
    // regularOnly a folder gives EISDIR and a FIFO kErrorNotRegularFile; without it the FIFO
    // passes once O_NONBLOCK is cleared.
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (regularOnly && !S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : kErrorNotRegularFile;
    // Reads of whatever was let through wait for data as usual.
    else if (!S_ISREG(st.st_mode) && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        return kNoFile;
    }
    opened.Id = IdOfStat(st);
    opened.Size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    return fd;
}

long long ReadSome(FileHandle file, char* data, std::size_t size) {
    ssize_t got;
    do {
        got = ::read(file, data, size);
    } while (got < 0 && errno == EINTR);
    // A count below size is not the end of the file; only 0 is.
    return got;
}

FileHandle CreateOrEmpty(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? kNoFile : fd;
}

FileHandle StandardOutput() {
    return STDOUT_FILENO;
}

bool TruncateFile(FileHandle file, std::uint64_t size) {
    int rc;
    do {
        // The write position does not move. After a cut from 100 to 60 bytes, a descriptor not
        // opened to append still writes at 100 and leaves zeros between. A size above the current
        // one lengthens the file.
        rc = ::ftruncate(file, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

void ReportBrokenPipe() {
    std::signal(SIGPIPE, SIG_IGN);
}

void CatchStopSignals() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = RememberStopSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes go on after the signal: a row is never cut short.
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal ignored from the start (nohup, a background job) stays so.
        struct sigaction before;
        // A null new action only asks for the current one, so an ignored signal is never caught,
        // not even for a moment.
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(number, &action, nullptr);
    }
}

#endif

}  // namespace quelt::os
