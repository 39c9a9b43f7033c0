#pragma once
// Everything that differs between operating systems lives behind these
// functions: os_posix.cpp and os_windows.cpp hold each system's own (CMake
// builds the one of the target), os_common.cpp what they share. The rest
// of the code uses std::filesystem only.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quelt::os {

// The separators that end the folder part of a path.
bool IsPathSeparator(char c);
inline constexpr char kPreferredSeparator =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

// The length of the folder part of `path`: up to and including its last
// separator; on Windows also a drive of its own ("D:" of "D:*.dat", which
// names the current folder of drive D). 0 when there is none.
std::size_t FolderPartLength(std::string_view path);

// `folder` (as FolderOfPath gives it, without a last separator except for a
// root) and the bare `name` joined: a separator comes between them unless
// `folder` ends in one or is a drive alone ("D:").
std::string JoinName(std::string_view folder, std::string_view name);

// Paths may begin with a drive: "D:" alone, or its root as in "D:\data".
// The shell expands wildcards in the arguments before a tool sees them
// (POSIX); Windows shells pass them through, and the tools expand them.
#ifdef _WIN32
inline constexpr bool kHasDrives = true;
inline constexpr bool kShellExpandsWildcards = false;
#else
inline constexpr bool kHasDrives = false;
inline constexpr bool kShellExpandsWildcards = true;
#endif

// `word` as the system's own shell takes it back as one word: as it is when
// it needs no quoting, else in single quotes for sh, in double quotes for
// cmd.exe (where no name holds a double quote).
std::string ShellWord(std::string_view word);

// A path from 8-bit text as the user or a file holds it, and back. On
// POSIX the bytes are the path; on Windows the text is UTF-8 (as the
// command line comes through TArguments), converted to and from the
// system's UTF-16 explicitly, whatever the code page.
std::filesystem::path PathFromBytes(std::string_view bytes);
std::string BytesFromPath(const std::filesystem::path& path);

// `path` as handed to the system's calls: on Windows a path that is, made
// absolute, too long for the old limit of 260 characters gets the "\\?\"
// form (absolute, backslashes, "." and ".." resolved), which has no limit;
// every other path, and every path elsewhere, is returned as it is. Names
// shown and written keep the user's form; only the calls get this one.
std::filesystem::path SystemPath(const std::filesystem::path& path);

// The names of the entries of `folder` ("." and ".." left out), as bytes,
// in the order the system gives them; false when it cannot be listed. On
// Windows also a folder whose path is beyond the old limit.
bool FolderNames(const std::filesystem::path& folder, std::vector<std::string>& names);

// The bare name of the entry at `path` as its folder stores it: on Windows,
// where "part1.dat" opens PART1.DAT, the stored "PART1.DAT"; `given`
// where names differ by case (POSIX) or the entry is not found.
std::string StoredName(const std::filesystem::path& path, std::string_view given);

// Opens `path` as the C library's fopen does with `mode` ("rb", "wb"), on
// Windows by its UTF-16 name.
std::FILE* OpenStream(const std::filesystem::path& path, const char* mode);

// The text two names of files in one folder are compared by, to tell
// whether they name the same file: the name itself where names differ by
// case (POSIX), the name with its letters made uppercase on Windows, where
// "a.dat" and "A.DAT" are one file.
std::string NameKey(std::string_view name);

// ---- The command line and the console of a tool ------------------------

// The program's arguments as UTF-8 text, for the option parser. On Windows
// they come from the UTF-16 command line (GetCommandLineW), so that names
// outside the code page survive, and a "/?" argument, the Windows habit,
// becomes "--help"; elsewhere they are argv as given.
class TArguments {
  public:
    TArguments(int argc, char** argv);
    TArguments(const TArguments&) = delete;
    TArguments& operator=(const TArguments&) = delete;

    int Count() const { return static_cast<int>(words_.size()); }
    const char* const* Values() const { return pointers_.data(); }
    const std::vector<std::string>& Words() const { return words_; }

  private:
    std::vector<std::string> words_;
    std::vector<const char*> pointers_;
};

// Sets the console up for the run, called once at start by each tool. On
// Windows a console shows the tools' UTF-8 text (its output code page is
// UTF-8 for the run) and takes the escape codes of a redrawn line where it
// can; both are given back as they were at exit, also after Ctrl+C or a
// closed window. Redirected output is bytes as they are either way. Does
// nothing elsewhere.
void PrepareConsole();

// Makes a write beyond the process's file size limit fail like any other
// failed write, which the program reports, instead of ending the process.
// Called once at start by each program.
void ReportFileSizeLimit();

// Sets standard output and error to write their bytes untranslated, so that
// the tools write the same bytes everywhere: text with LF, the CSV formats
// with their CR LF (not CR CR LF, as Windows' text mode would make them).
// Called once at start by each program that writes to them with stdio.
void KeepStandardStreamBytes();
// Sets standard input to give its bytes untranslated (Windows' text mode
// would drop the CR of CR LF and end the input at a Ctrl-Z byte, which a
// workbook holds), for a program that reads a result from it.
void ReadStandardInputBytes();

// True when `stream` is connected to a terminal (progress displays); on
// Windows a console, asked through GetConsoleMode (the NUL device is none).
bool IsTerminal(std::FILE* stream);
// True when the terminal of `stream` takes the escape codes of a redrawn
// line ("\033[K"): always on POSIX terminals; on Windows when PrepareConsole
// could turn on their processing for it.
bool TakesEscapeCodes(std::FILE* stream);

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
// Writes all of `size` bytes at `offset` of a regular file, over what is
// there; the next WriteAll still goes where it would have gone.
bool WriteAllAt(FileHandle file, std::uint64_t offset, const char* data, std::size_t size);
// Forces the file's content to the disk.
bool SyncFile(FileHandle file);
bool CloseFile(FileHandle file);
// Gives the open file the owner and group of the file at `from`, as far as
// this process may: the owner only with the right to give files away, the
// group when the user belongs to it.
void CopyOwnership(FileHandle file, const std::filesystem::path& from);
// Gives the open file the permission bits of `perms`.
bool SetFilePermissions(FileHandle file, std::filesystem::perms perms);
// Closes the file written under the name `from` and renames it to `to` in one
// step, replacing `to` when it exists; both lie in the same folder. Where an
// open file can be renamed, the rename comes first, so that the file is never
// closed under its temporary name. True when the rename was done; else the
// file at `from` is removed.
bool CloseAndRename(FileHandle file, const std::filesystem::path& from,
                    const std::filesystem::path& to);
// Removes the file at `path` that `file` has open, and closes `file`.
void CloseAndRemove(FileHandle file, const std::filesystem::path& path);
// Forces the folder's entries (a rename in it) to the disk. Does nothing
// where folders cannot be synced.
bool SyncFolder(const std::filesystem::path& folder);

// Temporary files of a save are marked while they are written, so that a
// save can tell the leftover of one that was killed from one in progress.
// Marks the new file `file`, created under `path`; false when it was removed
// in the meantime as a leftover, or is being looked at as one (then the
// caller closes it and takes another name).
bool MarkWrittenFile(FileHandle file, const std::filesystem::path& path);
// Removes the file at `path` when no process is writing it: a leftover of a
// save that ended before its rename. True when it was removed. Only plain
// files are removed, never a link under the name.
bool RemoveIfAbandoned(const std::filesystem::path& path);

// Locks between processes, on a lock file that stands for what it guards.
// Only code that takes the lock is held back; others may still read and
// write. Opens the lock file at `path`, creating it when missing; a link
// under the name is not followed. kNoFile, with `error`, when it cannot be
// opened or is not a plain file.
FileHandle OpenLockFile(const std::filesystem::path& path, std::error_code& error);
enum class TLockTry { Locked, Busy, Failed };
// Takes the exclusive lock on the open lock file without waiting: Busy when
// another open file holds it, also one of the same process.
TLockTry TryLockFile(FileHandle file, std::error_code& error);
// True when `file` is still the file named `path`: a lock taken on a lock
// file that its holder removed meanwhile guards nothing.
bool IsFileAtPath(FileHandle file, const std::filesystem::path& path);
// Gives up a lock taken through OpenLockFile and TryLockFile: removes the
// lock file (still locked, so that a waiter finds it gone) and closes it.
void ReleaseLockFile(FileHandle file, const std::filesystem::path& path);

// Adding rows to a result file that exists: its rows are never rewritten.
//
// Opens `path` for writing at its end: every write goes to the end of the
// file as it is at that moment, so a whole row handed over in one write lands
// whole after the rows already there. Creates the file (usual permissions)
// when it does not exist; the content of an existing one is kept.
FileHandle OpenToAppend(const std::filesystem::path& path);
// The size in bytes of the open file.
bool SizeOfFile(FileHandle file, std::uint64_t& size);

// ---- Data files, result files and stop signals of a batch run ----------

// What tells two names of one file apart from two files: the same
// identity means the same file, whatever name, symbolic or hard link led
// to it. Known is false when it could not be found out.
struct TFileId {
    std::uint64_t Device = 0;
    std::uint64_t Index = 0;
    std::uint64_t IndexHigh = 0;  // Windows file ids have 128 bits (ReFS)
    bool Known = false;
};
// Both identities are known and the same.
bool SameFile(const TFileId& a, const TFileId& b);
// The identity of the file at `path` (links followed), or of an open file.
TFileId IdOfPath(const std::filesystem::path& path);
TFileId IdOfFile(FileHandle file);

// What tells that a file has changed: its size, the time of its last change
// in the system's own steps (nanoseconds, or the 100 ns of Windows, where
// the standard library gives whole seconds only), and its identity. Times of
// two stamps compare as times.
struct TChangeStamp {
    std::uint64_t Size = 0;
    std::uint64_t Time = 0;
    TFileId Id;
    bool operator==(const TChangeStamp& other) const {
        return Size == other.Size && Time == other.Time && Id.Known == other.Id.Known &&
               (!Id.Known || SameFile(Id, other.Id));
    }
};
// The stamp of the file at `path` (links followed); false when it cannot be
// looked at (it has gone).
bool ChangeStampOf(const std::filesystem::path& path, TChangeStamp& stamp);

// Error codes are errno values, and these of the program's own.
inline constexpr int kErrorNotRegularFile = -1;
inline constexpr int kErrorBeyondSheet = -2;  // a workbook's sheet holds no more rows or columns
// The reason text of an error code: the system's text, or the program's own.
std::string ErrorText(int error);

// What OpenForReading found out about the file it opened.
struct TOpenedFile {
    TFileId Id;
    std::uint64_t Size = 0;  // bytes, for a regular file
};
// Opens `path` for reading without waiting: opening a FIFO or a device
// never blocks. With `regularOnly` anything but a regular file is refused
// (a folder with EISDIR, any other kind with kErrorNotRegularFile); without
// it, reads of the opened file wait for data as usual. kNoFile on failure,
// with the reason in `error`.
FileHandle OpenForReading(const std::filesystem::path& path, bool regularOnly, int& error,
                          TOpenedFile& opened);
// Reads up to `size` bytes: the count, 0 at the end of the file, -1 on
// failure with errno set. Goes on after an interrupting signal.
long long ReadSome(FileHandle file, char* data, std::size_t size);

// The error code of a failed open of `path`, `error` as the C library gave
// it. On Windows a name holding '*' or '?', which no file there can have,
// gives ENOENT (no such file), as on POSIX, not EINVAL: a pattern that
// matched nothing is reported as a missing file.
int OpenError(const std::filesystem::path& path, int error);

// Creates `path` for writing, or empties it when it exists; kNoFile on
// failure (errno tells why).
FileHandle CreateOrEmpty(const std::filesystem::path& path);
// The process's standard output, set to write bytes untranslated.
FileHandle StandardOutput();
// Cuts the open file back to `size` bytes; false where that cannot be done
// (a pipe, a device).
bool TruncateFile(FileHandle file, std::uint64_t size);
// Where the next write to the open file lands, for a file it can be cut
// back to: a regular file's end when it was opened to append (">>", as
// OpenToAppend opens), else its position. False for a pipe, a terminal or a
// device, which keep what a write gave them.
bool NextWriteOffset(FileHandle file, std::uint64_t& offset);

// Makes a write to a pipe whose reader has gone fail like any other failed
// write instead of ending the process. Called once at start.
void ReportBrokenPipe();
// From now on SIGINT, SIGTERM and SIGHUP (where they exist) no longer end
// the process: the first one is remembered for StopSignal. On Windows the
// console's Ctrl+C is SIGINT (2) and Ctrl+Break SIGBREAK (21). A signal that
// was ignored when the program started (nohup) stays ignored.
void CatchStopSignals();
// The number of the first stop signal caught, 0 while none came.
int StopSignal();
// Turns true with the first stop signal caught: for loops that wait.
const std::atomic<bool>& StopRequested();

}  // namespace quelt::os
