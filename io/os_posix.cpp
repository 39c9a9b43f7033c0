// What io/os.h promises, on POSIX systems: paths are bytes, descriptors
// and flock locks, SIGINT, SIGTERM and SIGHUP as stop signals. CMake builds
// this file everywhere but Windows.
#include "io/os.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "io/os_stop.h"

namespace quelt::os {

// Wraps POSIX calls so that callers work with byte strings, plain descriptors and simple results.
// A file being written goes from CreateNewFile through MarkWrittenFile, WriteAll and SyncFile to
// CloseAndRename or CloseAndRemove; the flock it holds on the way is what RemoveIfAbandoned tests.
// Lock files go through OpenLockFile, TryLockFile and ReleaseLockFile, and IsFileAtPath tells
// whether a descriptor still belongs to the name it was opened by. Caught stop signals are handed
// to NoteStopSignal, while ignored SIGPIPE and SIGXFSZ turn into failed writes.
bool IsPathSeparator(char c) {
    return c == '/';
}

std::string ShellWord(std::string_view word) {
    constexpr std::string_view kPlain =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.,:/+@%=";
    // An empty word must be quoted, or the shell would drop it as an argument.
    if (!word.empty() && word.find_first_not_of(kPlain) == std::string_view::npos)
        return std::string(word);
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the word closes them, adds \' and
    // opens them again: it's becomes 'it'\''s'.
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::filesystem::path PathFromBytes(std::string_view bytes) {
    // A path is a byte string already.
    return std::filesystem::path(std::string(bytes));
}

std::string BytesFromPath(const std::filesystem::path& path) {
    return path.string();
}

std::filesystem::path SystemPath(const std::filesystem::path& path) {
    return path;
}

bool FolderNames(const std::filesystem::path& folder, std::vector<std::string>& names) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return false;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return false;
        names.push_back(it->path().filename().string());
    }
    return true;
}

// The given spelling is kept, and no file needs to exist at the path.
std::string StoredName(const std::filesystem::path& path, std::string_view given) {
    (void)path;
    return std::string(given);
}

std::FILE* OpenStream(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

// Bytes are compared as they are: Data.csv and data.csv have different keys.
std::string NameKey(std::string_view name) {
    return std::string(name);
}

// With SIGXFSZ ignored, a write beyond the size limit fails with EFBIG instead of ending the
// process.
void ReportFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void KeepStandardStreamBytes() {
    // Standard output and error write their bytes as they are already.
}

void ReadStandardInputBytes() {
    // Standard input gives its bytes as they are already.
}

TArguments::TArguments(int argc, char** argv) : words_(argv, argv + argc) {
    // The pointers lead into the strings of words_, so they are taken once it is complete: growing
    // it later could move short strings and leave pointers dangling. The null at the end closes
    // the list as in argv.
    for (const std::string& word : words_) pointers_.push_back(word.c_str());
    pointers_.push_back(nullptr);
}

void PrepareConsole() {}

bool IsTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) != 0;
}

bool TakesEscapeCodes(std::FILE* stream) {
    return IsTerminal(stream);
}

bool IsWritable(const std::filesystem::path& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

FileHandle CreateNewFile(const std::filesystem::path& path) {
    int fd;
    do {
        // O_EXCL makes an existing name fail, even a dangling link, so no other file is ever
        // overwritten. The umask still takes its bits from 0666.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? kNoFile : fd;
}

// One write may take fewer bytes than asked: of 10 bytes, 4 written leave data 4 further on and
// size at 6. After false, part of the data may be in the file already.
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

// pwrite leaves the descriptor's own position alone, so a later WriteAll goes on where the
// previous one ended. The offset moves on with data after a short write.
bool WriteAllAt(FileHandle file, std::uint64_t offset, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::pwrite(file, data, size, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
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
    // Giving a file to another owner usually takes privileges; without them, the group alone is
    // tried, with -1 leaving the owner as it is.
    if (::fchown(file, st.st_uid, st.st_gid) == 0) return;
    // A failure leaves the user's own group, as a new file would have.
    if (::fchown(file, static_cast<uid_t>(-1), st.st_gid) != 0) return;
}

// The mode is set exactly, as fchmod, unlike open, does not apply the umask.
bool SetFilePermissions(FileHandle file, std::filesystem::perms perms) {
    const auto mode = static_cast<mode_t>(perms & std::filesystem::perms::mask);
    return ::fchmod(file, mode) == 0;
}

bool CloseAndRename(FileHandle file, const std::filesystem::path& from,
                    const std::filesystem::path& to) {
    // Renamed while still open, so a lock from MarkWrittenFile holds until the temporary name is
    // gone; closed first, the file could pass for abandoned and be removed. The rename replaces an
    // existing target in one step.
    const bool renamed = ::rename(from.c_str(), to.c_str()) == 0;
    if (!renamed) ::unlink(from.c_str());
    // The content was synced before: a close failing now undoes nothing.
    ::close(file);
    return renamed;
}

void CloseAndRemove(FileHandle file, const std::filesystem::path& path) {
    ::unlink(path.c_str());
    ::close(file);
}

namespace {

// Never waits: a lock held elsewhere gives -1 with errno EWOULDBLOCK. The lock belongs to the open
// file, so a second open of the same file conflicts even within one process.
int LockNow(FileHandle file) {
    int rc;
    do {
        rc = ::flock(file, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

bool IsPlainFile(FileHandle file) {
    struct stat st;
    return ::fstat(file, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Between creation and locking, RemoveIfAbandoned may have taken the file. It then either still
// holds the lock or has unlinked the name, which the check after locking finds; false means the
// file must not be relied on.
bool MarkWrittenFile(FileHandle file, const std::filesystem::path& path) {
    // Held until the file is closed: a live writer's file is locked, a
    // killed writer's is not.
    return LockNow(file) == 0 && IsFileAtPath(file, path);
}

bool RemoveIfAbandoned(const std::filesystem::path& path) {
    // O_NOFOLLOW refuses a link in the last part of the path, and O_NONBLOCK keeps a named pipe
    // from holding up the open until a writer comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Locked, it is no writer's; still under its name, it is the file looked at.
    const bool removed = IsPlainFile(fd) && LockNow(fd) == 0 && IsFileAtPath(fd, path) &&
                         ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

// Opens or creates the file without locking it; TryLockFile does that. The holder may unlink the
// name between the two calls, so a lock just gained counts only if IsFileAtPath still holds.
FileHandle OpenLockFile(const std::filesystem::path& path, std::error_code& error) {
    // Read-only is enough for a lock, so any user who may read it can take it.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0444);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = std::error_code(errno, std::generic_category());
        return kNoFile;
    }
    if (!IsPlainFile(fd)) {
        ::close(fd);
        error = std::make_error_code(std::errc::invalid_argument);
        return kNoFile;
    }
    // Whatever the umask, every user who saves in the folder can open it;
    // only its owner can change the mode, and others need not.
    (void)::fchmod(fd, 0444);
    return fd;
}

TLockTry TryLockFile(FileHandle file, std::error_code& error) {
    if (LockNow(file) == 0) return TLockTry::Locked;
    if (errno == EWOULDBLOCK) return TLockTry::Busy;
    error = std::error_code(errno, std::generic_category());
    return TLockTry::Failed;
}

// Device and inode together identify a file. lstat looks at the name itself, so a link put in its
// place does not match, even if it leads to the opened file.
bool IsFileAtPath(FileHandle file, const std::filesystem::path& path) {
    struct stat opened;
    struct stat named;
    return ::fstat(file, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

void ReleaseLockFile(FileHandle file, const std::filesystem::path& path) {
    // Unlinked before the close, while the lock is still held: the other way round, another
    // process could lock the file in between and lose its name. A name that now belongs to another
    // file is left alone.
    if (IsFileAtPath(file, path)) ::unlink(path.c_str());
    ::close(file);
}

bool SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty folder part, which stands for the current folder.
    const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = SyncFile(fd);
    // The close comes first in the condition, so the descriptor is released even when the sync
    // failed.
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

namespace {

extern "C" void RememberStopSignal(int number) {
    NoteStopSignal(number);
}

}  // namespace

namespace {

// Known is set here because SameFile never matches an id without it; a failed stat returns an id
// left at its defaults.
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
    // stat follows links, so a link and its target get the same id.
    if (::stat(path.c_str(), &st) != 0) return {};
    return IdOfStat(st);
}

TFileId IdOfFile(FileHandle file) {
    struct stat st;
    if (::fstat(file, &st) != 0) return {};
    return IdOfStat(st);
}

bool ChangeStampOf(const std::filesystem::path& path, TChangeStamp& stamp) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    stamp.Size = static_cast<std::uint64_t>(st.st_size);
    // Nanoseconds in one number: 5 s and 20 ns give 5000000020.
    stamp.Time = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                 static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
    stamp.Id = IdOfStat(st);
    return true;
}

FileHandle OpenForReading(const std::filesystem::path& path, bool regularOnly, int& error,
                          TOpenedFile& opened) {
    int fd;
    do {
        // Without O_NONBLOCK, opening a named pipe with no writer would wait before its kind could
        // be checked. O_NOCTTY keeps a terminal from becoming the controlling one.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return kNoFile;
    }
    struct stat st;
    error = 0;
    // The kind is checked on the descriptor rather than the path, so the file checked is the file
    // read. With regularOnly false, other kinds pass, and their opened.Size is 0.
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

// May return fewer bytes than asked, 0 at the end of the input and -1 on an error.
long long ReadSome(FileHandle file, char* data, std::size_t size) {
    ssize_t got;
    do {
        got = ::read(file, data, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

// Unlike CreateNewFile, takes an existing file and cuts it to nothing at once.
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
        rc = ::ftruncate(file, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool NextWriteOffset(FileHandle file, std::uint64_t& offset) {
    struct stat st;
    if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int flags = ::fcntl(file, F_GETFL);
    if (flags < 0) return false;
    // An appending write goes to the end whatever the position: with 100 bytes and position 0, the
    // next offset is 100, but 0 without O_APPEND.
    if ((flags & O_APPEND) != 0) {
        offset = static_cast<std::uint64_t>(st.st_size);
        return true;
    }
    const off_t at = ::lseek(file, 0, SEEK_CUR);
    if (at < 0) return false;
    offset = static_cast<std::uint64_t>(at);
    return true;
}

void ReportBrokenPipe() {
    // With SIGPIPE ignored, a write to a pipe without a reader fails with EPIPE, and WriteAll
    // returns false.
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
        // The null action only asks for the current setting, so an ignored signal is never caught
        // even for a moment.
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(number, &action, nullptr);
    }
}

}  // namespace quelt::os
