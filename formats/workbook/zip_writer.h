#pragma once
// The zip container of a workbook, written straight into an open file over
// zlib's raw deflate and crc32. Debian ships zlib for mingw-w64 as well, but
// no library that writes zip files, so the container is written here: local
// headers, deflated data, the central directory, nothing else (no zip64: a
// part or the file beyond 4 GiB fails with EFBIG).
//
// Each part is deflated as its text comes, through a buffer of bounded size,
// so a part of any length costs no more memory than a short one. A part may
// begin with a head kept as it is (a stored block of the deflate stream),
// which can be changed in place, at the same length, until the part ends:
// for what is known only once the rest is written. Every byte is fixed by
// the content: no time of the run in the file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "io/os.h"

namespace quelt::workbook {

// One raw deflate stream with the CRC-32 and length of what went in. Ended
// with `last` false, its bytes may be followed by those of another stream,
// and the two inflate as one.
class TDeflater {
  public:
    explicit TDeflater(int level);
    ~TDeflater();
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    // Deflates `text` onto the end of `out`.
    void Add(std::string_view text, std::string& out);
    void End(bool last, std::string& out);

    std::uint32_t Crc() const { return crc_; }
    std::uint64_t Length() const { return length_; }
    bool Ok() const { return ok_; }

  private:
    void Run(int flush, std::string& out);

    z_stream z_{};
    std::uint32_t crc_ = 0;
    std::uint64_t length_ = 0;
    bool ok_ = false;
};

// A part deflated ahead into memory, to be put into the zip in one piece:
// pieces deflated apart and joined, their CRCs combined.
struct TDeflatedPart {
    std::string Bytes;
    std::uint32_t Crc = 0;
    std::uint64_t Length = 0;
};

// Appends an ended stream, of `length` bytes before deflating, to `part`.
void Join(TDeflatedPart& part, const std::string& bytes, std::uint32_t crc, std::uint64_t length);

class TZipWriter {
  public:
    // Writes to `file` from where it stands (an empty file).
    explicit TZipWriter(os::FileHandle file, int level);
    ~TZipWriter();
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    // Begins the part `name`, its first bytes `head` (at most 65,535) kept
    // as they are for PatchHead.
    void Begin(std::string_view name, std::string_view head = {});
    void Add(std::string_view text);
    // Replaces the head of the part being written by `head` of its length.
    void PatchHead(std::string_view head);
    void End();
    // A whole part deflated ahead.
    void AddDeflated(std::string_view name, const TDeflatedPart& part);
    // Writes the central directory and whatever is still buffered.
    void Finish();

    // A write failed, or the file grew beyond what a zip without zip64
    // holds; Error() tells why (an errno value).
    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; }

  private:
    struct TEntry {
        std::string Name;
        std::uint32_t Crc = 0;
        std::uint64_t Packed = 0;
        std::uint64_t Length = 0;
        std::uint64_t Offset = 0;
    };
    void LocalHeader(std::string_view name);
    void EndEntry(std::uint32_t crc, std::uint64_t length);
    void Flush(bool whole);
    void Fail(int error);
    void WriteAt(std::uint64_t offset, std::string_view bytes);
    std::uint64_t Position() const { return written_ + buffer_.size(); }

    os::FileHandle file_;
    int level_;
    std::string buffer_;         // bytes not yet handed to the system
    std::uint64_t written_ = 0;  // bytes handed to it
    std::vector<TEntry> entries_;
    // The part being written.
    std::unique_ptr<TDeflater> deflater_;
    std::string head_;
    std::uint64_t headAt_ = 0;  // where the head's bytes lie in the file
    int error_ = 0;
};

}  // namespace quelt::workbook
