#include "io/safe_save.h"

#include <cstdio>
#include <system_error>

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

// Creates a new file beside `target`, named after it, that no one else uses.
os::FileHandle CreateBeside(const fs::path& target, fs::path& created) {
    constexpr int kTries = 1000;
    // Named after the target when that leaves the name within the usual
    // 255-byte limit of a file name.
    constexpr std::size_t kLongestNamed = 200;
    const std::string filename = os::BytesFromPath(target.filename());
    const std::string base =
        filename.size() <= kLongestNamed ? "." + filename + ".save" : std::string(".quelt.save");
    for (int i = 0; i < kTries; ++i) {
        const fs::path name =
            target.parent_path() / os::PathFromBytes(base + std::to_string(i) + "~");
        std::error_code ec;
        if (fs::symlink_status(name, ec).type() != fs::file_type::not_found) continue;
        const os::FileHandle file = os::CreateNewFile(name);
        if (file != os::kNoFile) {
            created = name;
            return file;
        }
        // Created by someone else in the meantime: try the next name;
        // anything else (no such folder, no permission) will not get better.
        if (fs::symlink_status(name, ec).type() == fs::file_type::not_found) return os::kNoFile;
    }
    return os::kNoFile;
}

}  // namespace

bool SafeSave(const fs::path& path, std::string_view content, TLinks links,
              const fs::path& likeFile) {
    fs::path target = path;
    if (links == TLinks::Follow && !ResolveLinks(path, target)) return false;

    std::error_code ec;
    const fs::file_status old = fs::symlink_status(target, ec);
    const bool exists = old.type() != fs::file_type::not_found;
    const bool link = exists && old.type() == fs::file_type::symlink;
    if (exists && !link && (ec || !fs::is_regular_file(old) || !os::IsWritable(target)))
        return false;

    // Whose permissions, owner and group the new file takes.
    const fs::path model = !likeFile.empty() ? likeFile : exists && !link ? target : fs::path();
    std::error_code modelError;
    const fs::file_status modelStatus =
        model.empty() ? fs::file_status() : fs::status(model, modelError);
    const bool modelled = !modelError && fs::is_regular_file(modelStatus);

    fs::path temp;
    const os::FileHandle file = CreateBeside(target, temp);
    if (file == os::kNoFile) return false;

    bool ok = os::WriteAll(file, content.data(), content.size());
    if (ok && modelled) {
        os::CopyOwnership(file, model);
        ok = os::SetFilePermissions(file, modelStatus.permissions());
    }
    if (ok) ok = os::SyncFile(file);
    if (!os::CloseFile(file)) ok = false;
    if (ok) ok = os::RenameOver(temp, target);
    if (!ok) {
        fs::remove(temp, ec);
        return false;
    }
    // The new content is in place once renamed; a folder that cannot be
    // synced does not make the save undone.
    os::SyncFolder(target.parent_path());
    return true;
}

bool ReadFileBytes(const fs::path& path, std::string& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(os::BytesFromPath(path).c_str(), "rb");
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

}  // namespace quelt
