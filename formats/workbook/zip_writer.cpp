/*
 * Builds a zip as a stream of parts. Each part gets a local header with zeroed CRC and sizes, then
 * its deflated bytes, then the true figures written over the zeros. Bytes gather in one buffer,
 * handed to the file once it reaches 64 KiB, so a place to patch may lie in the file, in the
 * buffer or across both. A part goes through Begin, Add and End, or in one piece through
 * AddDeflated; Finish then writes the directory from the entries noted on the way. The first error
 * is kept and stops later writes.
 */
#include "formats/workbook/zip_writer.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace quelt::workbook {

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint16_t kVersion = 20;  // 2.0: deflate
constexpr std::uint16_t kDeflate = 8;
// Every part is dated 1980-01-01 00:00, the first time a zip can hold, so
// that the same content gives the same bytes on every machine.
constexpr std::uint16_t kTime = 0;
constexpr std::uint16_t kDate = (0 << 9) | (1 << 5) | 1;
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kMaxHead = 65535;  // what one stored block holds
constexpr std::size_t kBuffered = std::size_t{1} << 16;
// 4 bytes of signature and five 2-byte fields come before them: 4 + 5 * 2 = 14.
constexpr std::size_t kLengthsAt = 14;  // CRC and sizes in a local header

// Lowest byte first, whatever the machine's own order: 0x04034b50 in 4 bytes gives 50 4b 03 04.
// Higher bytes are dropped, so callers check the range themselves.
void Le(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Lengths(std::uint32_t crc, std::uint64_t packed, std::uint64_t length) {
    std::string out;
    Le(out, crc, 4);
    Le(out, packed, 4);
    Le(out, length, 4);
    return out;
}

// The head of a stored block, not the last one: its header bits on a byte
// of their own, the length and its complement.
std::string StoredBlockHeader(std::size_t length) {
    // The zero byte says "not last, stored" and pads to the byte boundary. A length of 5 gives 00
    // 05 00 fa ff.
    std::string out(1, '\0');
    Le(out, length, 2);
    Le(out, ~length & 0xFFFF, 2);
    return out;
}

}  // namespace

TDeflater::TDeflater(int level) {
    // Raw deflate (negative window bits): the zip has its own CRC.
    ok_ = deflateInit2(&z_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    crc_ = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
}

TDeflater::~TDeflater() {
    if (ok_) deflateEnd(&z_);
}

// Deflates what z_ has been given as input, growing `out` by a bounded step and trimming the
// unused end after each call. A completely filled step may mean that more output is pending, so
// the loop goes on even when no input is left.
void TDeflater::Run(int flush, std::string& out) {
    do {
        const std::size_t at = out.size();
        const std::size_t room =
            std::min<std::size_t>(deflateBound(&z_, z_.avail_in), std::size_t{1} << 16) + 64;
        out.resize(at + room);
        z_.next_out = reinterpret_cast<Bytef*>(out.data() + at);
        z_.avail_out = static_cast<uInt>(room);
        const int rc = deflate(&z_, flush);
        out.resize(out.size() - z_.avail_out);
        // Z_BUF_ERROR is no failure here: it only says that a further call found nothing to do, as
        // after output that just filled its room.
        if (rc == Z_STREAM_ERROR) {
            ok_ = false;
            return;
        }
    } while (z_.avail_in > 0 || z_.avail_out == 0);
}

void TDeflater::Add(std::string_view text, std::string& out) {
    if (!ok_ || text.empty()) return;
    crc_ = static_cast<std::uint32_t>(
        crc32_z(crc_, reinterpret_cast<const Bytef*>(text.data()), text.size()));
    length_ += text.size();
    while (!text.empty()) {
        // zlib counts its input in a uInt, so a longer text goes in by pieces of at most 1 GiB.
        const std::size_t take = std::min<std::size_t>(text.size(), 1u << 30);
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z_.avail_in = static_cast<uInt>(take);
        Run(Z_NO_FLUSH, out);
        text.remove_prefix(take);
    }
}

void TDeflater::End(bool last, std::string& out) {
    if (!ok_) return;
    z_.next_in = nullptr;
    z_.avail_in = 0;
    // A sync flush ends on a byte boundary without a last block, so that
    // another stream can follow.
    Run(last ? Z_FINISH : Z_SYNC_FLUSH, out);
}

// Pieces must come in the order of their text, each but the final one ended with `last` false. The
// combined CRC needs only the length of the appended piece, not its text; an empty part starts
// from CRC 0 and length 0.
void Join(TDeflatedPart& part, const std::string& bytes, std::uint32_t crc, std::uint64_t length) {
    part.Bytes += bytes;
    part.Crc =
        static_cast<std::uint32_t>(crc32_combine(part.Crc, crc, static_cast<z_off_t>(length)));
    part.Length += length;
}

TZipWriter::TZipWriter(os::FileHandle file, int level) : file_(file), level_(level) {
    // A quarter more than the flush mark, since the buffer passes the mark before it is emptied.
    buffer_.reserve(kBuffered + kBuffered / 4);
}

TZipWriter::~TZipWriter() = default;

void TZipWriter::Fail(int error) {
    // Later errors don't replace the first one, and a failure that left errno at 0 still counts,
    // as EIO.
    if (error_ == 0) error_ = error != 0 ? error : EIO;
}

void TZipWriter::Flush(bool whole) {
    if (Failed() || (!whole && buffer_.size() < kBuffered)) return;
    errno = 0;
    if (!os::WriteAll(file_, buffer_.data(), buffer_.size())) {
        Fail(errno);
        return;
    }
    written_ += buffer_.size();
    buffer_.clear();
    if (written_ > kMax32) Fail(EFBIG);
}

// Overwrites bytes already produced, without moving Position(). With 100 bytes written, 4 bytes at
// offset 98 are split: the last two change buffer_[0] and buffer_[1], the first two go to the
// file.
void TZipWriter::WriteAt(std::uint64_t offset, std::string_view bytes) {
    if (Failed()) return;
    // What is still buffered changes there; the rest in the file.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (offset + i >= written_) buffer_[offset + i - written_] = bytes[i];
    if (offset >= written_) return;
    const auto inFile =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), written_ - offset));
    errno = 0;
    if (!os::WriteAllAt(file_, offset, bytes.data(), inFile)) Fail(errno);
}

void TZipWriter::LocalHeader(std::string_view name) {
    TEntry& entry = entries_.emplace_back();
    entry.Name = name;
    // Taken before any header byte is appended: the directory entry must point at the signature.
    entry.Offset = Position();
    if (entry.Offset > kMax32) Fail(EFBIG);
    Le(buffer_, kLocalHeader, 4);
    Le(buffer_, kVersion, 2);
    Le(buffer_, 0, 2);  // flags
    Le(buffer_, kDeflate, 2);
    Le(buffer_, kTime, 2);
    Le(buffer_, kDate, 2);
    buffer_ += Lengths(0, 0, 0);  // put right by EndEntry
    Le(buffer_, name.size(), 2);
    Le(buffer_, 0, 2);  // extra field
    buffer_ += name;
}

void TZipWriter::EndEntry(std::uint32_t crc, std::uint64_t length) {
    TEntry& entry = entries_.back();
    entry.Crc = crc;
    entry.Length = length;
    // 30 is the fixed size of a local header; what remains after it and the name is the part's
    // data, a stored head with its block header included.
    entry.Packed = Position() - entry.Offset - 30 - entry.Name.size();
    if (entry.Packed > kMax32 || entry.Length > kMax32) Fail(EFBIG);
    WriteAt(entry.Offset + kLengthsAt, Lengths(crc, entry.Packed, entry.Length));
}

void TZipWriter::Begin(std::string_view name, std::string_view head) {
    LocalHeader(name);
    head_ = head.substr(0, kMaxHead);
    if (!head_.empty()) {
        // The head bypasses the deflater, so its bytes stay readable in place; the deflater's
        // blocks follow it in the same stream.
        buffer_ += StoredBlockHeader(head_.size());
        headAt_ = Position();
        buffer_ += head_;
    }
    deflater_ = std::make_unique<TDeflater>(level_);
    if (!deflater_->Ok()) Fail(ENOMEM);
}

void TZipWriter::Add(std::string_view text) {
    if (Failed() || deflater_ == nullptr) return;
    deflater_->Add(text, buffer_);
    Flush(false);
}

void TZipWriter::PatchHead(std::string_view head) {
    // Another length would overwrite the data that follows or disagree with the stored block's
    // header.
    if (head.size() != head_.size()) return;
    head_ = head;
    WriteAt(headAt_, head_);
}

void TZipWriter::End() {
    if (deflater_ == nullptr) return;
    deflater_->End(true, buffer_);
    if (!deflater_->Ok()) Fail(ENOMEM);
    // Computed only now because PatchHead may have changed the head. The deflater's CRC covers
    // just the text after it, so the two are combined in that order.
    const auto headCrc = static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(head_.data()), head_.size()));
    const auto crc = static_cast<std::uint32_t>(
        crc32_combine(headCrc, deflater_->Crc(), static_cast<z_off_t>(deflater_->Length())));
    EndEntry(crc, head_.size() + deflater_->Length());
    // Without a deflater, Add and a second End do nothing until the next Begin.
    deflater_.reset();
    head_.clear();
    Flush(false);
}

void TZipWriter::AddDeflated(std::string_view name, const TDeflatedPart& part) {
    LocalHeader(name);
    buffer_ += part.Bytes;
    EndEntry(part.Crc, part.Length);
    Flush(false);
}

// Call it once, after the last part has ended: the entries' sizes and CRCs are copied from what
// EndEntry noted.
void TZipWriter::Finish() {
    const std::uint64_t start = Position();
    for (const TEntry& entry : entries_) {
        Le(buffer_, kDirectoryEntry, 4);
        Le(buffer_, kVersion, 2);  // made by: MS-DOS attributes, version 2.0
        Le(buffer_, kVersion, 2);
        Le(buffer_, 0, 2);
        Le(buffer_, kDeflate, 2);
        Le(buffer_, kTime, 2);
        Le(buffer_, kDate, 2);
        buffer_ += Lengths(entry.Crc, entry.Packed, entry.Length);
        Le(buffer_, entry.Name.size(), 2);
        Le(buffer_, 0, 2);  // extra field
        Le(buffer_, 0, 2);  // comment
        Le(buffer_, 0, 2);  // disk
        Le(buffer_, 0, 2);  // internal attributes
        Le(buffer_, 0, 4);  // external attributes
        Le(buffer_, entry.Offset, 4);
        buffer_ += entry.Name;
    }
    // Measured before the end record is appended, which is not part of the directory's size.
    const std::uint64_t size = Position() - start;
    // The end record holds the number of entries in 2 bytes and the directory's start in 4.
    if (start > kMax32 || entries_.size() > 0xFFFF) Fail(EFBIG);
    Le(buffer_, kEndOfDirectory, 4);
    Le(buffer_, 0, 2);
    Le(buffer_, 0, 2);
    Le(buffer_, entries_.size(), 2);
    Le(buffer_, entries_.size(), 2);
    Le(buffer_, size, 4);
    Le(buffer_, start, 4);
    Le(buffer_, 0, 2);  // comment
    Flush(true);
}

}  // namespace quelt::workbook
