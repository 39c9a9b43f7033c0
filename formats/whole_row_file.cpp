#include "formats/whole_row_file.h"

#include <cerrno>
#include <cstdint>

namespace quelt {

bool TWholeRowFile::Take(os::FileHandle file, bool owned) {
    file_ = file;
    owned_ = owned && file != os::kNoFile;
    failed_ = false;
    error_ = 0;
    return file_ != os::kNoFile;
}

bool TWholeRowFile::Create(const std::filesystem::path& path) {
    Close();
    return Take(os::CreateOrEmpty(path), true);
}

bool TWholeRowFile::OpenToAppend(const std::filesystem::path& path) {
    Close();
    return Take(os::OpenToAppend(path), true);
}

void TWholeRowFile::UseStandardOutput() {
    Close();
    Take(os::StandardOutput(), false);
}

// Where the row begins is asked of the file each time: standard output may
// be a file that held lines before, or one opened to append.
bool TWholeRowFile::Put(std::string_view row) {
    if (failed_ || file_ == os::kNoFile) {
        failed_ = true;
        return false;
    }
    std::uint64_t start = 0;
    const bool canCut = os::NextWriteOffset(file_, start);
    errno = 0;
    if (os::WriteAll(file_, row.data(), row.size())) return true;
    failed_ = true;
    error_ = errno != 0 ? errno : ENOSPC;  // a write of nothing: the disk is full
    // Part of the row may have been written: cut it off again. A pipe or a
    // device cannot be cut, and has taken what it took.
    if (canCut) os::TruncateFile(file_, start);
    return false;
}

void TWholeRowFile::Fail(int error) {
    if (!failed_) error_ = error;
    failed_ = true;
}

bool TWholeRowFile::Close() {
    if (file_ == os::kNoFile) return !failed_;
    errno = 0;
    if (owned_ && !os::CloseFile(file_)) Fail(errno);
    file_ = os::kNoFile;
    owned_ = false;
    return !failed_;
}

}  // namespace quelt
