#pragma once
// The file under every CSV writer: each row is handed over whole and goes
// to the file in one write, so the file holds whole rows only. A signal that
// ends the program between two rows leaves none cut, and when a write fails
// (a full disk, a file size limit) the file is cut back to where that row
// began. The first failure stays, with its reason.

#include <filesystem>
#include <string_view>

#include "io/os.h"

namespace quelt {

class TWholeRowFile {
  public:
    TWholeRowFile() = default;
    ~TWholeRowFile() { Close(); }
    TWholeRowFile(const TWholeRowFile&) = delete;
    TWholeRowFile& operator=(const TWholeRowFile&) = delete;

    // Creates the file, or empties it when it exists.
    bool Create(const std::filesystem::path& path);
    // Opens the file at its end, creating it when missing.
    bool OpenToAppend(const std::filesystem::path& path);
    // Standard output, which Close leaves open.
    void UseStandardOutput();
    // Each of them closes what was open and forgets an earlier failure; false
    // with the reason in errno.

    // Writes `row` in one write. After a failed write, and without a file,
    // nothing more is written (false), so that the file ends with its last
    // whole row.
    bool Put(std::string_view row);
    // A failure found by the writer itself; `error` is kept as the reason
    // unless an earlier failure gave one.
    void Fail(int error = 0);

    bool Failed() const { return failed_; }
    // Why the first failure happened (an error code of io/os.h), 0 when
    // unknown.
    int Error() const { return error_; }
    // The file, kNoFile when none is open.
    os::FileHandle Handle() const { return file_; }
    // Closes the file unless it is standard output; false when that or an
    // earlier write failed.
    bool Close();

  private:
    bool Take(os::FileHandle file, bool owned);

    os::FileHandle file_ = os::kNoFile;
    bool owned_ = false;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace quelt
