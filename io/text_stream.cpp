/*
 * Reads text from a file or from memory under one set of rules, and writes text through a buffer
 * that remembers failure. On input, raw bytes pass through Cook, which ends the text at byte 26
 * and drops CR, and the readers then consume the window between `pos_` and `end_`. Open fills that
 * window piece by piece through Refill, while OpenWhole and OpenText keep everything in `whole_`
 * and leave no file to refill from. The readers share `eof_` and `failed_`, and once `eof_` is set
 * further reads fail. On output, text gathers in `pending_` until Drain writes it, and a failure
 * sticks until the next Open.
 */
#include "io/text_stream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

#include "io/os.h"

namespace quelt {

namespace {

constexpr char kCtrlZ = 26;

// CR needs no case here, because Cook has removed it before a reader sees the text.
bool IsIntSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Applies the reading rules to raw bytes in place: cuts them at the first
// byte 26 (`ended` then turns true) and drops CR bytes, moving the runs
// between them down in one piece each. Gives the size left.
std::size_t Cook(char* base, std::size_t size, bool& ended) {
    if (const void* z = std::memchr(base, kCtrlZ, size)) {
        size = static_cast<std::size_t>(static_cast<const char*>(z) - base);
        ended = true;
    }
    // For "a\r\nb\r\nc" the run "\nb" moves to offset 1 and "\nc" to offset 3, which leaves the 5
    // bytes "a\nb\nc".
    const void* cr = std::memchr(base, '\r', size);
    if (cr == nullptr) return size;
    std::size_t out = static_cast<std::size_t>(static_cast<const char*>(cr) - base);
    std::size_t in = out + 1;
    while (in < size) {
        const void* next = std::memchr(base + in, '\r', size - in);
        const std::size_t end =
            next != nullptr ? static_cast<std::size_t>(static_cast<const char*>(next) - base)
                            : size;
        // Source and destination may overlap, as a run often moves down by fewer bytes than it
        // holds; memcpy would not do.
        std::memmove(base + out, base + in, end - in);
        out += end - in;
        in = end + 1;
    }
    return out;
}

}  // namespace

TInStream::~TInStream() {
    CloseFile();
}

void TInStream::CloseFile() {
    // The window is left alone: Refill closes the file on byte 26 while the bytes before it are
    // still to be read.
    if (file_ != os::kNoFile) os::CloseFile(file_);
    file_ = os::kNoFile;
    fileLeft_ = 0;
}

bool TInStream::Open(const std::filesystem::path& path) {
    Close();
    os::TOpenedFile opened;
    file_ = os::OpenForReading(path, true, error_, opened);
    if (file_ == os::kNoFile) {
        errno = error_;
        return false;
    }
    // Allocated on the first Open and kept by Close, so reopening the stream reuses it.
    if (buffer_ == nullptr) buffer_ = std::make_unique<char[]>(kBufferSize);
    fileId_ = opened.Id;
    fileLeft_ = opened.Size;
    // An empty window makes the first reader call Refill.
    Begin(buffer_.get(), 0);
    return true;
}

bool TInStream::OpenWhole(const std::filesystem::path& path, std::size_t maxBytes) {
    Close();
    os::TOpenedFile opened;
    const os::FileHandle file = os::OpenForReading(path, false, error_, opened);
    if (file == os::kNoFile) {
        errno = error_;
        return false;
    }
    fileId_ = opened.Id;
    // The handle stays local and `file_` stays unset, so Refill reports the end once `whole_` is
    // used up.
    const bool read = ReadWhole(file, maxBytes);
    os::CloseFile(file);
    if (!read) {
        whole_.clear();
        errno = error_;
        return false;
    }
    Begin(whole_.data(), whole_.size());
    return true;
}

// Reads up to the first byte 26 or the end of the file, with the reading
// rules applied piece by piece; false when the text is too long or a read
// fails.
bool TInStream::ReadWhole(os::FileHandle file, std::size_t maxBytes) {
    std::size_t raw = 0;  // bytes before the first byte 26
    bool ended = false;
    while (!ended) {
        const std::size_t used = whole_.size();
        // `raw` never exceeds `maxBytes` here, so this cannot wrap. With a limit of 10 and 10
        // bytes read, one more byte is requested: getting none, or byte 26, means the text fits,
        // anything else makes it too long.
        const std::size_t room = maxBytes - raw;  // one byte more tells a longer text
        const std::size_t want = room >= kBufferSize ? kBufferSize : room + 1;
        whole_.resize(used + want);
        char* const piece = whole_.data() + used;
        const long long got = os::ReadSome(file, piece, want);
        if (got < 0) {
            error_ = errno;
            return false;
        }
        const auto size = static_cast<std::size_t>(got);
        // Must come before Cook, which moves the bytes. CR bytes therefore count towards the limit
        // although they are not kept.
        const void* z = std::memchr(piece, kCtrlZ, size);
        raw += z != nullptr ? static_cast<std::size_t>(static_cast<const char*>(z) - piece) : size;
        if (raw > maxBytes) {
            error_ = EFBIG;
            return false;
        }
        // Cuts off the unused room as well as the dropped bytes; at the end of the file this
        // removes the whole added piece.
        whole_.resize(used + Cook(piece, size, ended));
        if (size == 0) break;
    }
    return true;
}

void TInStream::OpenText(std::string_view text) {
    Close();
    whole_.assign(text.data(), text.size());
    bool ended = false;
    whole_.resize(Cook(whole_.data(), whole_.size(), ended));
    Begin(whole_.data(), whole_.size());
}

void TInStream::Begin(const char* text, std::size_t size) {
    text_ = text;
    pos_ = 0;
    end_ = size;
    lastStored_ = 0;
    open_ = true;
    eof_ = false;
    failed_ = false;
}

void TInStream::Close() {
    CloseFile();
    whole_.clear();  // keeps the capacity for the next file
    text_ = nullptr;
    pos_ = 0;
    end_ = 0;
    fileId_ = {};
    lastStored_ = 0;
    error_ = 0;
    open_ = false;
    eof_ = false;
    // With `open_` false and `failed_` true a closed stream counts as failed. The error of the
    // previous file is lost here, so it has to be looked at before closing or reopening.
    failed_ = true;
    readFailed_ = false;
}

bool TInStream::Refill() {
    // Call this only when `pos_ == end_`, because the read overwrites the buffer. A read error
    // ends the text just as the end of the file does; `readFailed_` and `error_` tell the two
    // apart.
    while (file_ != os::kNoFile) {
        const long long got = os::ReadSome(file_, buffer_.get(), kBufferSize);
        if (got <= 0) {
            if (got < 0) {
                error_ = errno;
                readFailed_ = true;
            }
            CloseFile();
            break;
        }
        const auto size = static_cast<std::size_t>(got);
        // Bounded so that a file that grew after Open cannot wrap the count below zero.
        fileLeft_ -= std::min<std::uint64_t>(fileLeft_, size);
        bool ended = false;
        const std::size_t kept = Cook(buffer_.get(), size, ended);
        if (ended) CloseFile();
        if (kept == 0) continue;  // a piece of CR bytes only
        text_ = buffer_.get();
        pos_ = 0;
        end_ = kept;
        return true;
    }
    pos_ = end_;
    return false;
}

int TInStream::Peek() {
    if (pos_ == end_ && !Refill()) return -1;
    // The cast keeps byte 0xFF at 255, distinct from the -1 that means the end.
    return static_cast<unsigned char>(text_[pos_]);
}

std::size_t TInStream::Remaining() const {
    // The part still in the file is counted raw, so it includes CR bytes and anything after byte
    // 26 that readers will not get.
    return end_ - pos_ + static_cast<std::size_t>(fileLeft_);
}

std::size_t TInStream::ReadBounded(char* dest, std::size_t limit, char delim) {
    // `dest` needs room for `limit` + 1 bytes, as the terminator comes on top. The result counts
    // the delimiter, but `lastStored_` does not: "ab\ncd" with limit 5 gives 3 and stores 2. With
    // limit 2 it gives 2, and the next call returns 1 with an empty text.
    dest[0] = '\0';
    lastStored_ = 0;
    if (!open_ || eof_) {
        failed_ = true;
        return 0;
    }
    std::size_t stored = 0;
    for (;;) {
        // The limit was stored: stop here, the delimiter stays unread.
        if (stored == limit) break;
        if (pos_ == end_ && !Refill()) {
            // The file ended before the delimiter or the limit.
            eof_ = true;
            // A last piece without a delimiter is still a success; the call after it fails.
            if (stored == 0) failed_ = true;
            break;
        }
        const char* from = text_ + pos_;
        const std::size_t span = std::min(limit - stored, end_ - pos_);
        if (const void* hit = std::memchr(from, delim, span)) {
            const auto before = static_cast<std::size_t>(static_cast<const char*>(hit) - from);
            std::memcpy(dest + stored, from, before);
            stored += before;
            pos_ += before + 1;
            dest[stored] = '\0';
            lastStored_ = stored;
            return stored + 1;
        }
        std::memcpy(dest + stored, from, span);
        stored += span;
        pos_ += span;
    }
    dest[stored] = '\0';
    lastStored_ = stored;
    return stored;
}

std::size_t TInStream::ReadLineHead(char* dest, std::size_t limit) {
    // Unlike ReadBounded, this consumes the line to its end however little fits: "abcdef\n" with
    // limit 3 stores "abc" and returns 7. `dest` again needs `limit` + 1 bytes.
    dest[0] = '\0';
    lastStored_ = 0;
    if (!open_ || eof_) {
        failed_ = true;
        return 0;
    }
    std::size_t taken = 0;
    std::size_t stored = 0;
    for (;;) {
        if (pos_ == end_ && !Refill()) {
            eof_ = true;
            if (taken == 0) failed_ = true;
            break;
        }
        const char* from = text_ + pos_;
        const void* hit = std::memchr(from, '\n', end_ - pos_);
        const std::size_t length =
            hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - from)
                           : end_ - pos_;
        // Becomes 0 once `dest` is full, so the rest of the line is passed over without being
        // copied.
        const std::size_t room = std::min(limit - stored, length);
        std::memcpy(dest + stored, from, room);
        stored += room;
        taken += length;
        pos_ += length;
        if (hit != nullptr) {
            ++pos_;
            ++taken;
            break;
        }
    }
    dest[stored] = '\0';
    lastStored_ = stored;
    return taken;
}

std::size_t TInStream::NextLineLength() const {
    // Looks only at the current window and never refills. For a file read in pieces the result may
    // thus be just the part of the line buffered so far; for text held whole it is exact.
    const std::size_t left = end_ - pos_;
    const char* from = text_ + pos_;
    const void* hit = left > 0 ? std::memchr(from, '\n', left) : nullptr;
    return hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - from) : left;
}

bool TInStream::ReadInt(long long& value) {
    if (!open_ || eof_) {
        failed_ = true;
        return false;
    }
    // Newlines count as space, so the number may stand on a later line. On failure `value` is
    // untouched, but the skipped space and a sign stay consumed.
    int c = Peek();
    while (c >= 0 && IsIntSpace(static_cast<char>(c))) {
        ++pos_;
        c = Peek();
    }
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        ++pos_;
        c = Peek();
    }
    if (c < 0) {
        eof_ = true;
        failed_ = true;
        return false;
    }
    if (c < '0' || c > '9') {
        failed_ = true;
        return false;
    }
    // Accumulate towards the sign so that LLONG_MIN is reachable.
    long long result = 0;
    bool saturated = false;
    while (c >= '0' && c <= '9') {
        const int digit = c - '0';
        if (!saturated) {
            // Tests before multiplying, so nothing overflows. After 922337203685477580 a 7 still
            // fits and gives LLONG_MAX, while an 8 lowers the bound to 922337203685477579 and
            // saturates.
            if (negative ? result < (LLONG_MIN + digit) / 10 : result > (LLONG_MAX - digit) / 10) {
                saturated = true;
                result = negative ? LLONG_MIN : LLONG_MAX;
            } else {
                result = negative ? result * 10 - digit : result * 10 + digit;
            }
        }
        // Digits past the limit are consumed too, so the next read does not start inside this
        // number.
        ++pos_;
        c = Peek();
    }
    // A number that ends the text is a success, yet any read after it fails.
    if (c < 0) eof_ = true;
    value = result;
    return true;
}

TOutStream::~TOutStream() {
    // The result is lost here; call Close directly to learn whether everything was written.
    Close();
}

bool TOutStream::Open(const std::filesystem::path& path) {
    Close();
    failed_ = false;
    pending_.clear();
    file_ = os::OpenStream(path, "wb");
    if (file_ == nullptr) {
        failed_ = true;
        return false;
    }
    return true;
}

bool TOutStream::Close() {
    // Closing again repeats the outcome of the earlier Close.
    if (file_ == nullptr) return !failed_;
    Drain();
    // Buffered bytes may fail to reach the file only at the flush or the close, so both results
    // count. The file is closed even after a failure.
    if (std::fflush(file_) != 0) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    pending_.clear();
    return !failed_;
}

void TOutStream::Drain() {
    // After a failed write nothing more is written, so that a full disk
    // leaves no mix of kept and lost pieces behind the first loss.
    if (!failed_ && !pending_.empty() &&
        std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size())
        failed_ = true;
    pending_.clear();
}

void TOutStream::WriteSlow(std::string_view text) {
    if (file_ == nullptr) {
        failed_ = true;
        return;
    }
    if (failed_) return;
    pending_.append(text);
    if (pending_.size() >= kDrainAt) Drain();
}

void TOutStream::EndLine() {
    // The file is opened in binary mode, so the CR is written explicitly; TInStream drops it again
    // on reading.
    Write("\r\n");
    if (file_ == nullptr) return;
    // Drain hands the text to stdio and the flush passes it on to the system, so each finished
    // line leaves the program's buffers at once.
    Drain();
    if (!failed_ && std::fflush(file_) != 0) failed_ = true;
}

}  // namespace quelt
