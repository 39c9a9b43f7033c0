#pragma once
// Saving a file so that a failure never costs its old content: the new
// content goes to a temporary file beside the old one, and only a complete,
// synced copy is renamed over it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "io/os.h"

namespace quelt {

// Replaces the content of the file at `path` with `content`, or creates the
// file. Temporary files that killed saves of the same name left behind are
// removed first (never one that a live save is writing). Every write is checked, the new file is
// synced, given the old file's permissions and renamed over the old one, then the folder is synced.
// When `path` is a symbolic link, the file it points to is replaced and the link stays. Returns
// false when the new content could not be put in place whole; the old file is then left byte for
// byte as it was, and no temporary file stays behind. A file that exists but may not be written is
// refused, as an open for writing would refuse it. After a failure errno
// holds the system's reason where one is known (0 else).
//
// With TLinks::ReplaceName a symbolic link at `path` is not followed: the
// link itself is replaced by the new file (for a copy kept under a fixed
// name beside another file, where a planted link must not send the content
// elsewhere). With `likeFile`, the new file takes that file's permissions,
// owner and group instead of those of the file it replaces. Owner and group
// are kept as far as the user may set them.
enum class TLinks { Follow, ReplaceName };
bool SafeSave(const std::filesystem::path& path, std::string_view content,
              TLinks links = TLinks::Follow, const std::filesystem::path& likeFile = {});

// The steps of SafeSave, for content written by other code, such as a
// library that writes a file by its name: Begin makes the new, empty file
// beside the target under a temporary name (TempPath, also open as Handle)
// after the checks and the removal of leftovers; the content goes into it;
// Commit puts it in place. Destroyed or discarded before a Commit that
// succeeds, it removes the temporary file and leaves the target as it was.
// While it lives, the temporary file is marked as being written, so that no
// other save takes it for a leftover.
class TSaveBeside {
  public:
    TSaveBeside() = default;
    ~TSaveBeside();
    TSaveBeside(const TSaveBeside&) = delete;
    TSaveBeside& operator=(const TSaveBeside&) = delete;

    // False, with nothing made, when the target may not be replaced (a
    // folder, a file that may not be written) or no file can be made beside it.
    bool Begin(const std::filesystem::path& path, TLinks links = TLinks::Follow,
               const std::filesystem::path& likeFile = {});
    const std::filesystem::path& TempPath() const { return temp_; }
    os::FileHandle Handle() const { return file_; }
    // Gives the new file its permissions, syncs it and renames it over the
    // target. False when the content could not be put in place whole.
    bool Commit();
    void Discard();

  private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::filesystem::path model_;
    std::filesystem::perms perms_ = std::filesystem::perms::none;
    bool modelled_ = false;
    os::FileHandle file_ = os::kNoFile;
};

// Reads the whole file, byte for byte. False when it cannot be read, with
// the system's reason in errno.
bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes);

// What a file held when it was read: whether it existed, could be read, its
// size, modification time and bytes. Two states are equal only when all of
// them are.
struct TFileState {
    bool Exists = false;
    bool Readable = false;
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Time{};
    std::string Bytes;
    bool operator==(const TFileState&) const = default;
};
// Reads the state of the file at `path` (through a symbolic link); the size
// and time are those of the bytes read, taken again when the file changed
// during the read. False when the file exists but cannot be read.
bool ReadFileState(const std::filesystem::path& path, TFileState& state);

// How long a save waits for another one of the same file to finish.
inline constexpr std::chrono::milliseconds kSaveLockWait{10000};

// An exclusive lock for saving one file: while one holds it for a file, no
// other TSaveLock, in this process or another, gets it for that file. Held
// over a whole read, check and write, it keeps two writers from losing one
// another's change. The lock is a hidden file beside the file saved
// (".part1.cfg.lock~"), there only while it is held; one left by a killed
// process holds nothing and is reused.
class TSaveLock {
  public:
    TSaveLock() = default;
    ~TSaveLock() { Release(); }
    TSaveLock(const TSaveLock&) = delete;
    TSaveLock& operator=(const TSaveLock&) = delete;

    // Takes the lock for the file at `path` (for the file a symbolic link
    // leads to), waiting up to `wait` while another holds it. False, with
    // `reason` for the user, when it was not taken: `busy` and the time
    // waited when another held it all along. Where the folder takes no new
    // file, no save can be made there by anyone: that returns true without a
    // lock, and the save itself then fails with its own message.
    bool Acquire(const std::filesystem::path& path, std::chrono::milliseconds wait,
                 std::string& reason, std::string_view busy = "another program is saving it");
    void Release();
    bool Held() const { return file_ != os::kNoFile; }

  private:
    os::FileHandle file_ = os::kNoFile;
    std::filesystem::path lockPath_;
};

}  // namespace quelt
