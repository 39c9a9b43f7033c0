#pragma once
// Text streams of the file formats: every line written ends with CR LF; on
// reading, CR bytes are dropped and a byte 26 (Ctrl-Z) ends the file. Bytes
// are never translated: whatever 8-bit character set a file uses comes back
// unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "io/os.h"

namespace quelt {

// Input stream over a file or a text. A file opened with Open is read
// through one buffer of fixed size, so a data file of any size takes the
// same memory; OpenWhole and OpenText hold the whole text. The buffer is
// kept from one Open to the next.
class TInStream {
  public:
    // Bytes a file opened with Open is read by at a time.
    static constexpr std::size_t kBufferSize = 64 * 1024;

    TInStream() = default;
    ~TInStream();
    TInStream(const TInStream&) = delete;
    TInStream& operator=(const TInStream&) = delete;

    // Opens a regular file to be read through the buffer, without waiting
    // for a FIFO or a device: any other kind of file is refused. On failure
    // the stream is not open and has failed, and Error() tells why.
    bool Open(const std::filesystem::path& path);
    // Reads a file of any kind whole, up to its first byte 26. One of more
    // than `maxBytes` bytes up to there is refused with EFBIG in Error(),
    // after reading no more than one byte past the limit.
    bool OpenWhole(const std::filesystem::path& path, std::size_t maxBytes);
    // Same rules over text held in memory (tests, fuzzing).
    void OpenText(std::string_view text);
    void Close();

    bool IsOpen() const { return open_; }
    // The end of the file has been met by a read.
    bool Eof() const { return eof_; }
    // The stream did not open, a read met the end of the file without storing
    // anything, a read was tried after the end of the file had been met, or an
    // integer read found no digit. Once set it stays set until the next Open;
    // it does not stop later reads, which go on from where the stream stands.
    bool Failed() const { return failed_; }
    // Reading the file failed after it had opened: the text ended there, and
    // Error() tells why.
    bool ReadFailed() const { return readFailed_; }
    // Why Open, OpenWhole or a read failed (an error code of io/os.h, also
    // left in errno by a failed Open or OpenWhole); 0 when nothing failed.
    int Error() const { return error_; }
    // The identity of the file Open or OpenWhole opened.
    const os::TFileId& FileId() const { return fileId_; }

    // Bounded line read: stores at most `limit` characters into dest (which
    // has room for limit + 1) up to `delim`, and ends them with a terminator.
    // A delimiter that is met is consumed and not stored. When the limit is
    // reached first, the read stops there and the delimiter stays unread, even
    // when it is the very next character. Returns the characters taken from
    // the file, a consumed delimiter included.
    std::size_t ReadBounded(char* dest, std::size_t limit, char delim);

    // Reads one whole line up to and including its LF, however long, and
    // stores only its first `limit` characters (dest has room for limit + 1).
    // End-of-file and failed states follow the bounded read's rules. Returns
    // the characters taken, the LF included.
    std::size_t ReadLineHead(char* dest, std::size_t limit);

    // Decimal integer read: skips white space (blanks, TABs, line ends), takes
    // an optional sign, then decimal digits up to the first other character,
    // which stays unread. With no digit the read fails and `value` keeps what
    // it held; what was skipped stays consumed. Values beyond the range of
    // long long saturate.
    bool ReadInt(long long& value);

    // Characters the last ReadBounded or ReadLineHead stored; with NUL bytes
    // in the text this is not the terminated length.
    std::size_t LastStored() const { return lastStored_; }

    // Characters left unread. For a file opened with Open, where the rest
    // is not read yet, this is an upper bound: the bytes left in the file
    // count, CR bytes and what follows a byte 26 included.
    std::size_t Remaining() const;

    // Characters from here to the next LF (not counted), or to the end of
    // the text when no LF follows. For text held whole (OpenWhole,
    // OpenText); with Open only the buffered part is looked at.
    std::size_t NextLineLength() const;

  private:
    void Begin(const char* text, std::size_t size);
    // The next piece of the file into the buffer once everything before is
    // read; false at the end of the text.
    bool Refill();
    // The next character without taking it, or -1 at the end of the text.
    int Peek();
    void CloseFile();
    bool ReadWhole(os::FileHandle file, std::size_t maxBytes);

    // The characters not yet read are text_[pos_, end_): in whole_, or in
    // buffer_ for a file read piece by piece.
    const char* text_ = nullptr;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::string whole_;
    std::unique_ptr<char[]> buffer_;
    os::FileHandle file_ = os::kNoFile;  // open while more of the file may come
    std::uint64_t fileLeft_ = 0;         // bytes of the file not yet in the buffer
    os::TFileId fileId_;
    std::size_t lastStored_ = 0;
    int error_ = 0;
    bool open_ = false;
    bool eof_ = false;
    bool failed_ = true;
    bool readFailed_ = false;
};

// Output stream that writes CR LF line ends and flushes at each line end.
// Text is gathered in memory and handed to the file at each line end (or
// when much has gathered), so a failed write shows in Failed() after the
// EndLine or Close that wrote it at the latest. Once a write has failed,
// Failed() stays true until the next Open.
class TOutStream {
  public:
    TOutStream() = default;
    ~TOutStream();
    TOutStream(const TOutStream&) = delete;
    TOutStream& operator=(const TOutStream&) = delete;

    // Creates the file, or empties it when it exists.
    bool Open(const std::filesystem::path& path);
    // Closes the file; false when closing (the last flush) failed.
    bool Close();

    bool IsOpen() const { return file_ != nullptr; }
    bool Failed() const { return failed_; }

    void Write(std::string_view text) {
        if (file_ != nullptr && !failed_ && pending_.size() + text.size() < kDrainAt)
            pending_.append(text);
        else
            WriteSlow(text);
    }
    // Writes CR LF, then flushes to the file.
    void EndLine();

  private:
    static constexpr std::size_t kDrainAt = 64 * 1024;

    void WriteSlow(std::string_view text);
    void Drain();  // hands the gathered text to the file

    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::string pending_;
};

}  // namespace quelt
