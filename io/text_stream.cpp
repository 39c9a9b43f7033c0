#include "io/text_stream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <system_error>

#include "io/os.h"

namespace quelt {

namespace {

constexpr char kCtrlZ = 26;

bool IsIntSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

bool TInStream::Open(const std::filesystem::path& path) {
    Close();
    std::FILE* file = std::fopen(os::BytesFromPath(path).c_str(), "rb");
    if (file == nullptr) return false;

    // A regular file is read in one go into a buffer of its size; anything
    // else (a pipe, a device) grows the buffer as it comes.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::size_t used = 0;
    text_.resize(!ec && size > 0 ? static_cast<std::size_t>(size) : std::size_t{4096});
    bool ok = true;
    for (;;) {
        if (used == text_.size()) {
            // The buffer is full: grow it only when the file has more.
            char probe;
            if (std::fread(&probe, 1, 1, file) != 1) break;
            text_.resize(text_.size() * 2);
            text_[used++] = probe;
        }
        const std::size_t got = std::fread(text_.data() + used, 1, text_.size() - used, file);
        used += got;
        if (got == 0) break;
    }
    if (std::ferror(file)) ok = false;  // a folder opens but cannot be read
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        text_.clear();
        return false;
    }
    text_.resize(used);
    Load();
    return true;
}

void TInStream::OpenText(std::string_view text) {
    Close();
    text_.assign(text.data(), text.size());
    Load();
}

void TInStream::Load() {
    if (const void* z = std::memchr(text_.data(), kCtrlZ, text_.size()))
        text_.resize(static_cast<std::size_t>(static_cast<const char*>(z) - text_.data()));
    // Drop CR bytes, moving the runs between them down in one piece each.
    char* const base = text_.data();
    const std::size_t size = text_.size();
    const void* cr = std::memchr(base, '\r', size);
    if (cr != nullptr) {
        std::size_t out = static_cast<std::size_t>(static_cast<const char*>(cr) - base);
        std::size_t in = out + 1;
        while (in < size) {
            const void* next = std::memchr(base + in, '\r', size - in);
            const std::size_t end =
                next != nullptr ? static_cast<std::size_t>(static_cast<const char*>(next) - base)
                                : size;
            std::memmove(base + out, base + in, end - in);
            out += end - in;
            in = end + 1;
        }
        text_.resize(out);
    }
    pos_ = 0;
    lastStored_ = 0;
    open_ = true;
    eof_ = false;
    failed_ = false;
}

void TInStream::Close() {
    text_.clear();  // keeps the capacity for the next file
    lastStored_ = 0;
    pos_ = 0;
    open_ = false;
    eof_ = false;
    failed_ = true;
}

std::size_t TInStream::ReadBounded(char* dest, std::size_t limit, char delim) {
    dest[0] = '\0';
    lastStored_ = 0;
    if (!open_ || eof_) {
        failed_ = true;
        return 0;
    }
    const std::size_t left = text_.size() - pos_;
    const char* from = text_.data() + pos_;
    const std::size_t span = std::min(limit, left);
    const void* hit = span > 0 ? std::memchr(from, delim, span) : nullptr;
    if (hit != nullptr) {
        const auto stored = static_cast<std::size_t>(static_cast<const char*>(hit) - from);
        std::memcpy(dest, from, stored);
        dest[stored] = '\0';
        lastStored_ = stored;
        pos_ += stored + 1;
        return stored + 1;
    }
    std::memcpy(dest, from, span);
    dest[span] = '\0';
    lastStored_ = span;
    pos_ += span;
    // The limit was stored: stop here, the delimiter stays unread.
    if (span == limit) return span;
    // The file ended before the delimiter or the limit.
    eof_ = true;
    if (span == 0) failed_ = true;
    return span;
}

std::size_t TInStream::ReadLineHead(char* dest, std::size_t limit) {
    dest[0] = '\0';
    lastStored_ = 0;
    if (!open_ || eof_) {
        failed_ = true;
        return 0;
    }
    const std::size_t length = NextLineLength();
    const std::size_t stored = std::min(limit, length);
    std::memcpy(dest, text_.data() + pos_, stored);
    dest[stored] = '\0';
    lastStored_ = stored;
    if (length < text_.size() - pos_) {  // an LF ends the line
        pos_ += length + 1;
        return length + 1;
    }
    pos_ += length;
    eof_ = true;
    if (length == 0) failed_ = true;
    return length;
}

std::size_t TInStream::NextLineLength() const {
    const std::size_t left = text_.size() - pos_;
    const char* from = text_.data() + pos_;
    const void* hit = left > 0 ? std::memchr(from, '\n', left) : nullptr;
    return hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - from) : left;
}

bool TInStream::ReadInt(long long& value) {
    if (!open_ || eof_) {
        failed_ = true;
        return false;
    }
    const std::size_t size = text_.size();
    while (pos_ < size && IsIntSpace(text_[pos_])) ++pos_;
    bool negative = false;
    if (pos_ < size && (text_[pos_] == '+' || text_[pos_] == '-')) {
        negative = text_[pos_] == '-';
        ++pos_;
    }
    if (pos_ == size) {
        eof_ = true;
        failed_ = true;
        return false;
    }
    if (text_[pos_] < '0' || text_[pos_] > '9') {
        failed_ = true;
        return false;
    }
    // Accumulate towards the sign so that LLONG_MIN is reachable.
    long long result = 0;
    bool saturated = false;
    while (pos_ < size && text_[pos_] >= '0' && text_[pos_] <= '9') {
        const int digit = text_[pos_] - '0';
        if (!saturated) {
            if (negative) {
                if (result < (LLONG_MIN + digit) / 10) {
                    saturated = true;
                    result = LLONG_MIN;
                } else {
                    result = result * 10 - digit;
                }
            } else {
                if (result > (LLONG_MAX - digit) / 10) {
                    saturated = true;
                    result = LLONG_MAX;
                } else {
                    result = result * 10 + digit;
                }
            }
        }
        ++pos_;
    }
    if (pos_ == size) eof_ = true;
    value = result;
    return true;
}

TOutStream::~TOutStream() {
    Close();
}

bool TOutStream::Open(const std::filesystem::path& path) {
    Close();
    failed_ = false;
    pending_.clear();
    file_ = std::fopen(os::BytesFromPath(path).c_str(), "wb");
    if (file_ == nullptr) {
        failed_ = true;
        return false;
    }
    return true;
}

bool TOutStream::Close() {
    if (file_ == nullptr) return !failed_;
    Drain();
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
    Write("\r\n");
    if (file_ == nullptr) return;
    Drain();
    if (!failed_ && std::fflush(file_) != 0) failed_ = true;
}

}  // namespace quelt
