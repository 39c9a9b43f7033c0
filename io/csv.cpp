#include "io/csv.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <cerrno>

namespace quelt {

void WriteCell(std::string& row, std::string_view cell) {
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
        row.append(cell);
        return;
    }
    row += '"';
    std::size_t from = 0;
    for (std::size_t quote = cell.find('"'); quote != std::string_view::npos;
         quote = cell.find('"', from)) {
        row.append(cell.substr(from, quote + 1 - from));  // up to and with the quote
        row += '"';                                       // doubled
        from = quote + 1;
    }
    row.append(cell.substr(from));
    row += '"';
}

void WriteCell(TOutStream& out, std::string_view cell) {
    std::string text;
    WriteCell(text, cell);
    out.Write(text);
}

TCsvWriter::~TCsvWriter() {
    Close();
}

bool TCsvWriter::Open(const std::filesystem::path& path) {
    Close();
    file_ = os::CreateOrEmpty(path);
    if (file_ == os::kNoFile) return false;
    ownsFile_ = true;
    failed_ = false;
    error_ = 0;
    wholeEnd_ = 0;
    return true;
}

void TCsvWriter::OpenStandardOutput() {
    Close();
    file_ = os::StandardOutput();
    ownsFile_ = false;
    failed_ = false;
    error_ = 0;
    wholeEnd_ = 0;
}

void TCsvWriter::Header(std::span<const std::string_view> cells) {
    Row(cells);
}

void TCsvWriter::Row(std::span<const std::string_view> cells) {
    row_.clear();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) row_ += ',';
        WriteCell(row_, cells[i]);
    }
    Put();
}

void TCsvWriter::ErrorRow(std::string_view text) {
    row_.clear();
    WriteCell(row_, text);
    Put();
}

void TCsvWriter::Put() {
    row_ += "\r\n";
    // After a failed write nothing more is written, so that the file ends
    // with its last whole row.
    if (failed_ || file_ == os::kNoFile) {
        failed_ = true;
        return;
    }
    errno = 0;
    if (os::WriteAll(file_, row_.data(), row_.size())) {
        wholeEnd_ += row_.size();
        return;
    }
    failed_ = true;
    error_ = errno != 0 ? errno : ENOSPC;  // a write of nothing: the disk is full
    // Part of the row may have been written: cut it off again. A pipe or a
    // device cannot be cut, and has taken what it took.
    os::TruncateFile(file_, wholeEnd_);
}

bool TCsvWriter::Close() {
    if (file_ == os::kNoFile) return !failed_;
    if (ownsFile_ && !os::CloseFile(file_) && !failed_) {
        failed_ = true;
        error_ = errno;
    }
    file_ = os::kNoFile;
    ownsFile_ = false;
    return !failed_;
}

namespace {

enum class TCellEnd { Comma, LineEnd, TextEnd };

// Reads the cell that begins at `pos` into `cell` (skips it when null) and
// moves past the comma or line end after it.
TCellEnd ReadCell(std::string_view text, std::size_t& pos, std::string* cell) {
    const std::size_t size = text.size();
    bool quoted = pos < size && text[pos] == '"';
    if (quoted) ++pos;
    for (; pos < size; ++pos) {
        const char c = text[pos];
        if (quoted) {
            if (c == '"') {
                if (pos + 1 < size && text[pos + 1] == '"')
                    ++pos;  // a doubled quote stands for one
                else {
                    quoted = false;
                    continue;
                }
            }
        } else if (c == ',') {
            ++pos;
            return TCellEnd::Comma;
        } else if (c == '\n' || (c == '\r' && pos + 1 < size && text[pos + 1] == '\n')) {
            pos += c == '\r' ? 2 : 1;
            return TCellEnd::LineEnd;
        }
        if (cell != nullptr) cell->push_back(text[pos]);
    }
    return TCellEnd::TextEnd;
}

// The whole file as bytes; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text) {
    std::FILE* file = std::fopen(os::BytesFromPath(path).c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[64 * 1024];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    const bool ok = !std::ferror(file);
    return std::fclose(file) == 0 && ok;
}

}  // namespace

void ReadCsvRows(std::string_view text, TResultHeld& held) {
    held = {};
    std::size_t pos = 0;
    std::size_t whole = 0;
    std::vector<std::string> header;
    std::string first;
    while (pos < text.size()) {
        const bool isHeader = whole == 0;
        first.clear();
        TCellEnd end;
        bool firstOfRow = true;
        do {
            std::string* into = nullptr;
            if (isHeader)
                into = &header.emplace_back();
            else if (firstOfRow)
                into = &first;
            end = ReadCell(text, pos, into);
            firstOfRow = false;
        } while (end == TCellEnd::Comma);
        if (end == TCellEnd::TextEnd) break;  // no line end: unfinished
        whole = pos;
        if (isHeader)
            held.Header = std::move(header);
        else
            held.FirstCells.push_back(first);
    }
    held.UnfinishedBytes = text.size() - whole;
}

TCsvAppendWriter::~TCsvAppendWriter() {
    Close();
}

bool TCsvAppendWriter::Open(const std::filesystem::path& path, TResultHeld& held) {
    Close();
    failed_ = false;
    prepared_ = false;
    file_ = os::OpenToAppend(path);
    if (file_ == os::kNoFile) return false;
    // Only a regular file holds rows; a device or pipe (/dev/null, a FIFO)
    // would give endless or blocking reads.
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(path, ec);
    std::string text;
    if (regular && !ReadWholeFile(path, text)) {
        os::CloseFile(file_);
        file_ = os::kNoFile;
        return false;
    }
    ReadCsvRows(text, held);
    header_ = held.Header;
    readBytes_ = text.size();
    wholeBytes_ = readBytes_ - held.UnfinishedBytes;
    return true;
}

bool TCsvAppendWriter::Prepared() {
    if (failed_ || file_ == os::kNoFile) {
        failed_ = true;
        return false;
    }
    if (prepared_) return true;
    prepared_ = true;
    if (wholeBytes_ == readBytes_) return true;
    // Rows that another writer added since the file was read would go with
    // the cut: then nothing is cut, and nothing written.
    std::uint64_t size = 0;
    if (!os::SizeOfFile(file_, size) || size != readBytes_ || !os::TruncateFile(file_, wholeBytes_))
        failed_ = true;
    return !failed_;
}

void TCsvAppendWriter::Header(std::span<const std::string_view> cells) {
    if (!header_.empty()) {
        const bool same = cells.size() == header_.size() &&
                          std::equal(cells.begin(), cells.end(), header_.begin());
        if (!same) {
            failed_ = true;  // other columns: refused before anything is cut or written
            return;
        }
        Prepared();
        return;
    }
    Row(cells);
}

void TCsvAppendWriter::Row(std::span<const std::string_view> cells) {
    if (!Prepared()) return;
    row_.clear();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) row_ += ',';
        AppendCell(row_, cells[i]);
    }
    PutRow();
}

void TCsvAppendWriter::ErrorRow(std::string_view text) {
    if (!Prepared()) return;
    row_.clear();
    AppendCell(row_, text);
    PutRow();
}

void TCsvAppendWriter::PutRow() {
    row_ += "\r\n";
    if (!os::WriteAll(file_, row_.data(), row_.size())) failed_ = true;
}

bool TCsvAppendWriter::Failed() const {
    return failed_;
}

bool TCsvAppendWriter::Close() {
    if (file_ == os::kNoFile) return !failed_;
    if (!os::CloseFile(file_)) failed_ = true;
    file_ = os::kNoFile;
    return !failed_;
}

}  // namespace quelt
