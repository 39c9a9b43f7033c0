#include "io/safe_save.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <thread>
#include <vector>

#include "io/os.h"

namespace quelt {

namespace {

namespace fs = std::filesystem;

// Follows a chain of symbolic links to the file it ends at, which need not
// exist yet. False for a loop or a link that cannot be read.
bool ResolveLinks(fs::path path, fs::path& resolved) {
    constexpr int kMaxLinks = 40;
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(path, ec);
        if (st.type() == fs::file_type::not_found) break;
        if (ec) return false;
        if (st.type() != fs::file_type::symlink) break;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) return false;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) return false;
    resolved = path;
    return true;
}

// Names of files kept beside `target` while it is saved, named after it
// when that leaves the name within the usual 255-byte limit of a file name.
std::string BesideName(const fs::path& target, std::string_view kind) {
    constexpr std::size_t kLongestNamed = 200;
    const std::string filename = os::BytesFromPath(target.filename());
    return (filename.size() <= kLongestNamed ? "." + filename : std::string(".quelt")) + "." +
           std::string(kind);
}

// The temporary files of a save: ".NAME.save" followed by a number and '~'.
std::string TempBase(const fs::path& target) {
    return BesideName(target, "save");
}

template <class Name>
bool IsTempName(const Name& name, const Name& base) {
    if (name.size() < base.size() + 2 || name.compare(0, base.size(), base) != 0 ||
        name.back() != '~')
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size()), name.end() - 1,
                       [](auto c) { return c >= '0' && c <= '9'; });
}

// Removes the temporary files beside `target` that saves of it left when
// they were killed; those of a save still being written stay.
void RemoveLeftovers(const fs::path& target) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const fs::path::string_type base = os::PathFromBytes(TempBase(target)).native();
    std::vector<fs::path> leftovers;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (IsTempName(it->path().filename().native(), base)) leftovers.push_back(it->path());
    for (const fs::path& leftover : leftovers) os::RemoveIfAbandoned(leftover);
}

// Creates a new file beside `target`, named after it, that no one else uses.
os::FileHandle CreateBeside(const fs::path& target, fs::path& created) {
    constexpr int kTries = 1000;
    const std::string base = TempBase(target);
    for (int i = 0; i < kTries; ++i) {
        const fs::path name =
            target.parent_path() / os::PathFromBytes(base + std::to_string(i) + "~");
        std::error_code ec;
        if (fs::symlink_status(name, ec).type() != fs::file_type::not_found) continue;
        const os::FileHandle file = os::CreateNewFile(name);
        const int error = errno;
        if (file != os::kNoFile) {
            if (os::MarkWrittenFile(file, name)) {
                created = name;
                return file;
            }
            // Taken for a leftover by another save just now: it goes.
            os::CloseFile(file);
            continue;
        }
        // Created by someone else in the meantime: try the next name;
        // anything else (no such folder, no permission) will not get better.
        if (fs::symlink_status(name, ec).type() == fs::file_type::not_found) {
            errno = error;  // the creation's reason, not the look's
            return os::kNoFile;
        }
    }
    return os::kNoFile;
}

void StatFile(const fs::path& path, TFileState& state) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    state.Exists = st.type() != fs::file_type::not_found && st.type() != fs::file_type::none;
    state.Size = fs::is_regular_file(st) ? fs::file_size(path, ec) : 0;
    if (ec) state.Size = 0;
    state.Time = fs::last_write_time(path, ec);
    if (ec) state.Time = {};
}

enum class TAttempt { Locked, Busy, Retry, NoFolder, Failed };

// One try at the lock file `lockPath`.
TAttempt TryLock(const fs::path& lockPath, os::FileHandle& file, std::error_code& error) {
    file = os::OpenLockFile(lockPath, error);
    if (file == os::kNoFile) {
        // It was not there, and could not be made: the folder takes no new file.
        std::error_code ec;
        if (fs::symlink_status(lockPath, ec).type() == fs::file_type::not_found)
            return TAttempt::NoFolder;
        return TAttempt::Retry;  // e.g. being removed by its last user
    }
    switch (os::TryLockFile(file, error)) {
        case os::TLockTry::Locked:
            if (os::IsFileAtPath(file, lockPath)) return TAttempt::Locked;
            break;  // its holder removed it meanwhile: take the new one
        case os::TLockTry::Busy:
            os::CloseFile(file);
            return TAttempt::Busy;
        case os::TLockTry::Failed:
            os::CloseFile(file);
            return TAttempt::Failed;
    }
    os::CloseFile(file);
    return TAttempt::Retry;
}

std::string WaitText(std::chrono::milliseconds wait) {
    const auto ms = wait.count();
    if (ms % 1000 != 0) return std::to_string(ms) + " ms";
    return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
}

}  // namespace

TSaveBeside::~TSaveBeside() {
    Discard();
}

bool TSaveBeside::Begin(const fs::path& path, TLinks links, const fs::path& likeFile) {
    Discard();
    fs::path target = path;
    if (links == TLinks::Follow && !ResolveLinks(path, target)) return false;

    std::error_code ec;
    const fs::file_status old = fs::symlink_status(target, ec);
    const bool exists = old.type() != fs::file_type::not_found;
    const bool link = exists && old.type() == fs::file_type::symlink;
    if (exists && !link && fs::is_directory(old)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !link && (ec || !fs::is_regular_file(old) || !os::IsWritable(target)))
        return false;

    // Whose permissions, owner and group the new file takes.
    model_ = !likeFile.empty() ? likeFile : exists && !link ? target : fs::path();
    std::error_code modelError;
    const fs::file_status modelStatus =
        model_.empty() ? fs::file_status() : fs::status(model_, modelError);
    modelled_ = !modelError && fs::is_regular_file(modelStatus);
    perms_ = modelStatus.permissions();

    RemoveLeftovers(target);
    file_ = CreateBeside(target, temp_);
    if (file_ == os::kNoFile) return false;
    target_ = target;
    return true;
}

bool TSaveBeside::Commit() {
    if (file_ == os::kNoFile) return false;
    bool ok = true;
    if (modelled_) {
        os::CopyOwnership(file_, model_);
        ok = os::SetFilePermissions(file_, perms_);
    }
    if (ok) ok = os::SyncFile(file_);
    if (!ok) {
        Discard();
        return false;
    }
    const os::FileHandle file = file_;
    file_ = os::kNoFile;
    if (!os::CloseAndRename(file, temp_, target_)) return false;
    // The new content is in place once renamed; a folder that cannot be
    // synced does not make the save undone.
    os::SyncFolder(target_.parent_path());
    return true;
}

void TSaveBeside::Discard() {
    if (file_ == os::kNoFile) return;
    os::CloseAndRemove(file_, temp_);
    file_ = os::kNoFile;
}

bool SafeSave(const fs::path& path, std::string_view content, TLinks links,
              const fs::path& likeFile) {
    TSaveBeside save;
    // errno keeps the reason of the step that failed, not of the clean-up.
    const auto failed = [&save] {
        const int error = errno;
        save.Discard();
        errno = error;
        return false;
    };
    errno = 0;
    if (!save.Begin(path, links, likeFile)) return failed();
    if (!os::WriteAll(save.Handle(), content.data(), content.size())) return failed();
    return save.Commit() || failed();
}

bool ReadFileBytes(const fs::path& path, std::string& bytes) {
    bytes.clear();
    errno = 0;
    std::FILE* file = os::OpenStream(path, "rb");
    if (file == nullptr) return false;
    char buffer[8192];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    const bool ok = std::ferror(file) == 0;
    if (std::fclose(file) != 0 || !ok) {
        bytes.clear();
        return false;
    }
    return true;
}

bool ReadFileState(const fs::path& path, TFileState& state) {
    // A save renames a whole new file into place: when the size or time
    // differ after the read, the bytes may be of either file, so read again.
    constexpr int kTries = 3;
    for (int i = 0;; ++i) {
        state = TFileState{};
        StatFile(path, state);
        if (!state.Exists) return true;
        state.Readable = ReadFileBytes(path, state.Bytes);
        TFileState after;
        StatFile(path, after);
        const bool steady = after.Exists && after.Size == state.Size && after.Time == state.Time &&
                            (!state.Readable || state.Bytes.size() == state.Size);
        if (steady || i + 1 == kTries) return state.Readable;
    }
}

bool TSaveLock::Acquire(const fs::path& path, std::chrono::milliseconds wait, std::string& reason,
                        std::string_view busy) {
    constexpr std::chrono::milliseconds kPoll{20};
    Release();
    fs::path target;
    if (!ResolveLinks(path, target)) target = path;
    const fs::path lockPath = target.parent_path() / os::PathFromBytes(BesideName(target, "lock~"));
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        os::FileHandle file = os::kNoFile;
        std::error_code error;
        const TAttempt attempt = TryLock(lockPath, file, error);
        if (attempt == TAttempt::Locked) {
            file_ = file;
            lockPath_ = lockPath;
            return true;
        }
        if (attempt == TAttempt::NoFolder) return true;
        const auto now = std::chrono::steady_clock::now();
        if (attempt == TAttempt::Failed || now >= deadline) {
            reason = attempt == TAttempt::Busy || !error
                         ? std::string(busy) + " (waited " + WaitText(wait) + ")"
                         : os::BytesFromPath(lockPath.filename()) + ": " + error.message();
            return false;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kPoll, deadline - now));
    }
}

void TSaveLock::Release() {
    if (file_ == os::kNoFile) return;
    os::ReleaseLockFile(file_, lockPath_);
    file_ = os::kNoFile;
    lockPath_.clear();
}

}  // namespace quelt
