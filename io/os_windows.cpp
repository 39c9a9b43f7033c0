// What io/os.h promises, on Windows: UTF-16 paths through the "\\?\" form
// beyond the old limit, the C runtime's descriptors over the system's
// handles, the console's code page and escape codes, and Ctrl+C and
// Ctrl+Break as stop signals. CMake builds this file for Windows only.
#include "io/os.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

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
// After windows.h, which it needs.
#include <shellapi.h>

#include "io/os_stop.h"
#include "io/utf8.h"

namespace quelt::os {

bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string ShellWord(std::string_view word) {
    constexpr std::string_view kPlain =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.,:/+@%=\\";
    if (!word.empty() && word.find_first_not_of(kPlain) == std::string_view::npos)
        return std::string(word);
    return "\"" + std::string(word) + "\"";
}

namespace {

// Windows' wide characters are UTF-16.
std::wstring WideFromUtf8(std::string_view text) {
    const std::u16string wide = utf8::ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

std::string Utf8FromWide(std::wstring_view wide) {
    return utf8::FromUtf16(std::u16string(wide.begin(), wide.end()));
}

// Below this many characters every call takes a path as it is (MAX_PATH,
// less the 12 that a folder's path must leave for a name in it).
constexpr std::size_t kShortPath = MAX_PATH - 12;

}  // namespace

std::filesystem::path PathFromBytes(std::string_view bytes) {
    return std::filesystem::path(WideFromUtf8(bytes));
}

std::string BytesFromPath(const std::filesystem::path& path) {
    return Utf8FromWide(path.native());
}

std::filesystem::path SystemPath(const std::filesystem::path& path) {
    const std::wstring& text = path.native();
    if (text.empty() || text.starts_with(L"\\\\?\\")) return path;
    if (path.is_absolute() && text.size() < kShortPath) return path;
    // Absolute, with backslashes and "." and ".." resolved, as the \\?\ form
    // takes the path to the letter (std::filesystem::absolute leaves an
    // absolute path as it is, slashes and all).
    const DWORD size = GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(text.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    if (full.size() < kShortPath) return path;
    if (full.starts_with(L"\\\\")) return std::filesystem::path(L"\\\\?\\UNC\\" + full.substr(2));
    return std::filesystem::path(L"\\\\?\\" + full);
}

bool FolderNames(const std::filesystem::path& folder, std::vector<std::string>& names) {
    // The C library's folder listing stops at the old limit; this one does not.
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(SystemPath(folder / L"*").c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(Utf8FromWide(name));
    } while (FindNextFileW(search, &found));
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return complete;
}

std::string StoredName(const std::filesystem::path& path, std::string_view given) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(SystemPath(path).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return std::string(given);
    FindClose(search);
    const std::string stored = Utf8FromWide(found.cFileName);
    // Only a change of case is taken; anything else (a short 8.3 name's
    // long name) stays as the user gave it.
    return NameKey(stored) == NameKey(given) ? stored : std::string(given);
}

std::FILE* OpenStream(const std::filesystem::path& path, const char* mode) {
    return _wfopen(SystemPath(path).c_str(), WideFromUtf8(mode).c_str());
}

std::string NameKey(std::string_view name) {
    std::wstring wide = WideFromUtf8(name);
    // The invariant uppercase, as the file systems compare names.
    const int size = static_cast<int>(wide.size());
    std::wstring upper(wide.size(), L'\0');
    if (size == 0 || LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide.data(), size,
                                  upper.data(), size) != size)
        return std::string(name);
    return Utf8FromWide(upper);
}

void ReportFileSizeLimit() {
    // A process has no file size limit here.
}

void KeepStandardStreamBytes() {
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

void ReadStandardInputBytes() {
    _setmode(_fileno(stdin), _O_BINARY);
}

namespace {

// The console's state before the run, given back at exit: standard output
// [0] and standard error [1].
struct TConsoleState {
    UINT OutputCodePage = 0;  // 0: no console, nothing changed
    HANDLE Handles[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
    DWORD Modes[2] = {0, 0};
    bool ModeChanged[2] = {false, false};
    bool Escapes[2] = {false, false};
};
TConsoleState console;

void RestoreConsole() {
    for (int i = 0; i < 2; ++i)
        if (console.ModeChanged[i]) SetConsoleMode(console.Handles[i], console.Modes[i]);
    if (console.OutputCodePage != 0) SetConsoleOutputCP(console.OutputCodePage);
}

// Ctrl+C, Ctrl+Break, a closed window: restored, then the next handler
// (the stop signals' or the system's) decides.
BOOL WINAPI RestoreOnConsoleEvent(DWORD) {
    RestoreConsole();
    return FALSE;
}

HANDLE HandleOf(std::FILE* stream) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

}  // namespace

TArguments::TArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        for (int i = 0; i < count; ++i) words_.push_back(Utf8FromWide(wide[i]));
        LocalFree(wide);
    } else {
        words_.assign(argv, argv + argc);
    }
    for (std::size_t i = 1; i < words_.size(); ++i)
        if (words_[i] == "/?") words_[i] = "--help";
    for (const std::string& word : words_) pointers_.push_back(word.c_str());
    pointers_.push_back(nullptr);
}

void PrepareConsole() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    bool any = false;
    const DWORD which[2] = {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 2; ++i) {
        const HANDLE handle = GetStdHandle(which[i]);
        DWORD mode = 0;
        if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode))
            continue;
        any = true;
        console.Handles[i] = handle;
        console.Modes[i] = mode;
        if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
            console.Escapes[i] = true;
        } else if (SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
            console.ModeChanged[i] = true;
            console.Escapes[i] = true;
        }
    }
    if (!any) return;
    console.OutputCodePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    std::atexit(RestoreConsole);
    SetConsoleCtrlHandler(RestoreOnConsoleEvent, TRUE);
}

bool IsTerminal(std::FILE* stream) {
    // _isatty is true for every character device, NUL included.
    const HANDLE handle = HandleOf(stream);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool TakesEscapeCodes(std::FILE* stream) {
    if (!IsTerminal(stream)) return false;
    const HANDLE handle = HandleOf(stream);
    for (int i = 0; i < 2; ++i)
        if (console.Handles[i] == handle) return console.Escapes[i];
    return false;
}

bool IsWritable(const std::filesystem::path& path) {
    return _waccess(SystemPath(path).c_str(), 2) == 0;
}

FileHandle CreateNewFile(const std::filesystem::path& path) {
    int fd = kNoFile;
    if (_wsopen_s(&fd, SystemPath(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                  _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0)
        return kNoFile;
    return fd;
}

namespace {

// A pipe whose reader has gone fails a write with one of these; the CRT
// gives EINVAL for some of them, so the reason is set as on POSIX.
bool IsBrokenPipe(unsigned long code) {
    return code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA || code == ERROR_PIPE_NOT_CONNECTED;
}

}  // namespace

bool WriteAll(FileHandle file, const char* data, std::size_t size) {
    while (size > 0) {
        const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
        _doserrno = 0;
        const int written = _write(file, data, chunk);
        if (written < 0 && IsBrokenPipe(_doserrno)) errno = EPIPE;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool WriteAllAt(FileHandle file, std::uint64_t offset, const char* data, std::size_t size) {
    // The C runtime has no positioned write: the position goes there and back.
    const __int64 at = _lseeki64(file, 0, SEEK_CUR);
    if (at < 0 || _lseeki64(file, static_cast<__int64>(offset), SEEK_SET) < 0) return false;
    const bool written = WriteAll(file, data, size);
    const int error = errno;
    const bool back = _lseeki64(file, at, SEEK_SET) == at;
    errno = error;
    return written && back;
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

bool CloseAndRename(FileHandle file, const std::filesystem::path& from,
                    const std::filesystem::path& to) {
    // A file open without delete sharing cannot be renamed: close first.
    const bool closed = _close(file) == 0;
    if (closed && MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
        return true;
    DeleteFileW(SystemPath(from).c_str());
    return false;
}

void CloseAndRemove(FileHandle file, const std::filesystem::path& path) {
    _close(file);
    DeleteFileW(SystemPath(path).c_str());
}

bool MarkWrittenFile(FileHandle file, const std::filesystem::path& path) {
    // A file that a process has open, as CreateNewFile opens it, cannot be
    // deleted: being open marks it.
    (void)file;
    (void)path;
    return true;
}

bool RemoveIfAbandoned(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return false;
    return DeleteFileW(SystemPath(path).c_str()) != 0;
}

FileHandle OpenLockFile(const std::filesystem::path& path, std::error_code& error) {
    // Deleted by the system once its last handle is closed: a lock file
    // never outlives its users, and no name check is needed.
    const HANDLE handle = CreateFileW(
        SystemPath(path).c_str(), GENERIC_READ | DELETE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
        return kNoFile;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        CloseHandle(handle);
        error = std::make_error_code(std::errc::invalid_argument);
        return kNoFile;
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY);
    if (fd < 0) {
        CloseHandle(handle);
        error = std::make_error_code(std::errc::too_many_files_open);
        return kNoFile;
    }
    return fd;
}

TLockTry TryLockFile(FileHandle file, std::error_code& error) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file));
    OVERLAPPED at = {};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return TLockTry::Locked;
    const DWORD code = GetLastError();
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return TLockTry::Busy;
    error = std::error_code(static_cast<int>(code), std::system_category());
    return TLockTry::Failed;
}

bool IsFileAtPath(FileHandle file, const std::filesystem::path& path) {
    // Deleted only once no handle is left open, so an open one is still there.
    (void)file;
    (void)path;
    return true;
}

void ReleaseLockFile(FileHandle file, const std::filesystem::path& path) {
    (void)path;  // the last close deletes it
    _close(file);
}

bool SyncFolder(const std::filesystem::path& folder) {
    (void)folder;  // MOVEFILE_WRITE_THROUGH has flushed the rename already
    return true;
}

FileHandle OpenToAppend(const std::filesystem::path& path) {
    int fd = kNoFile;
    if (_wsopen_s(&fd, SystemPath(path).c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY,
                  _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0)
        return kNoFile;
    return fd;
}

bool SizeOfFile(FileHandle file, std::uint64_t& size) {
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(_get_osfhandle(file)), &bytes)) return false;
    size = static_cast<std::uint64_t>(bytes.QuadPart);
    return true;
}

namespace {

extern "C" void RememberStopSignal(int number) {
    // The C library puts the default back before each call: a second
    // Ctrl+C would end the process at once instead of between two rows.
    std::signal(number, RememberStopSignal);
    NoteStopSignal(number);
}

}  // namespace

namespace {

// The volume's serial number and the file's 128-bit id (FileIdInfo), which
// stays unique on ReFS as well; GetFileInformationByHandle would also ask for
// the volume's whole description on every call.
TFileId IdOfHandle(HANDLE handle) {
    TFileId id;
    FILE_ID_INFO info;
    if (handle == INVALID_HANDLE_VALUE ||
        !GetFileInformationByHandleEx(handle, FileIdInfo, &info, sizeof info))
        return id;
    std::memcpy(&id.Index, info.FileId.Identifier, 8);
    std::memcpy(&id.IndexHigh, info.FileId.Identifier + 8, 8);
    id.Device = info.VolumeSerialNumber;
    id.Known = true;
    return id;
}

}  // namespace

TFileId IdOfPath(const std::filesystem::path& path) {
    // No access rights asked: this works on folders and on files open elsewhere.
    const HANDLE handle = CreateFileW(SystemPath(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const TFileId id = IdOfHandle(handle);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return id;
}

TFileId IdOfFile(FileHandle file) {
    return IdOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(file)));
}

bool ChangeStampOf(const std::filesystem::path& path, TChangeStamp& stamp) {
    const HANDLE handle = CreateFileW(SystemPath(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    FILE_BASIC_INFO basic;
    FILE_STANDARD_INFO standard;
    const bool got =
        GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
        GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard);
    if (got) {
        stamp.Size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
        stamp.Time = static_cast<std::uint64_t>(basic.LastWriteTime.QuadPart);
        stamp.Id = IdOfHandle(handle);
    }
    CloseHandle(handle);
    return got;
}

FileHandle OpenForReading(const std::filesystem::path& path, bool regularOnly, int& error,
                          TOpenedFile& opened) {
    int fd = kNoFile;
    error = OpenError(
        path, _wsopen_s(&fd, SystemPath(path).c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, 0));
    if (error != 0) {
        // A folder cannot be opened as a file; the CRT says "Permission denied".
        const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
        if (error == EACCES && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            error = EISDIR;
        return kNoFile;
    }
    // Kind and size from the handle (_fstat64 would also work out local file
    // times for every file).
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    FILE_STANDARD_INFO info;
    if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info)) {
        error = EIO;
        _close(fd);
        return kNoFile;
    }
    const bool regular = !info.Directory && GetFileType(handle) == FILE_TYPE_DISK;
    if (regularOnly && !regular) {
        error = info.Directory ? EISDIR : kErrorNotRegularFile;
        _close(fd);
        return kNoFile;
    }
    opened.Id = IdOfHandle(handle);
    opened.Size = regular ? static_cast<std::uint64_t>(info.EndOfFile.QuadPart) : 0;
    return fd;
}

long long ReadSome(FileHandle file, char* data, std::size_t size) {
    const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    return _read(file, data, chunk);
}

FileHandle CreateOrEmpty(const std::filesystem::path& path) {
    int fd = kNoFile;
    if (_wsopen_s(&fd, SystemPath(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                  _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0)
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

bool NextWriteOffset(FileHandle file, std::uint64_t& offset) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) return false;
    // The C runtime does not tell whether the file was opened to append
    // (_O_APPEND): such a file is written at its end, any other at its
    // position, which is its end too unless a program wrote inside the file
    // (then cutting at the end cuts nothing).
    LARGE_INTEGER size;
    const __int64 at = _lseeki64(file, 0, SEEK_CUR);
    if (at < 0 || !GetFileSizeEx(handle, &size)) return false;
    offset = static_cast<std::uint64_t>(std::max<__int64>(at, size.QuadPart));
    return true;
}

void ReportBrokenPipe() {
    // A write to a closed pipe fails with an error code here already.
}

void CatchStopSignals() {
    for (const int number : {SIGINT, SIGTERM, SIGBREAK})
        if (std::signal(number, RememberStopSignal) == SIG_IGN) std::signal(number, SIG_IGN);
}

}  // namespace quelt::os
