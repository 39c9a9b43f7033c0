#include "io/csv.h"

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

}  // namespace quelt
