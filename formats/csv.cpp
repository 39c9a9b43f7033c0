#include "formats/csv.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "io/csv_cell.h"
#include "io/os.h"
#include "vocabulary/result_layout.h"

namespace quelt {

namespace {

// The first bytes of a file in the DecimalComma style.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A value cell of the DecimalComma style.
void AppendDecimalCommaValue(std::string& row, std::string_view cell) {
    if (cell == " ") return;  // not in the data file: an empty cell
    const std::size_t point = cell.find('.');
    if (point == std::string_view::npos || !IsDecimalNumber(cell)) {
        WriteSemicolonCell(row, cell);
        return;
    }
    row.append(cell.substr(0, point));
    row += ',';
    row.append(cell.substr(point + 1));
}

// The cells of a row of the Comma style, commas between, added to `row`.
void AppendCommaCells(std::string& row, std::span<const std::string_view> cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) row += ',';
        WriteCell(row, cells[i]);
    }
}

// Bytes read from the start of a file to judge whether it is a result file.
constexpr std::size_t kHeadBytes = 256;

// Each format's test of the first bytes of a file; one more format is one
// more function in kResultHeads.
bool IsCsvHead(std::string_view head) {
    if (head.substr(0, kFileNameTitle.size()) != kFileNameTitle) return false;
    // The first cell ends there: another cell or the line end follows.
    return head.size() == kFileNameTitle.size() ||
           std::string_view(",\r\n").find(head[kFileNameTitle.size()]) != std::string_view::npos;
}

constexpr bool (*kResultHeads[])(std::string_view) = {IsCsvHead};

}  // namespace

bool IsDecimalNumber(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        const std::size_t first = i;
        while (i < s.size() && IsDigit(s[i])) ++i;
        if (i == first) return false;
    }
    return i == s.size();
}

bool LooksLikeDecimalCommaResult(const std::filesystem::path& path) {
    constexpr std::string_view kFileName = kFileNameTitle;
    std::FILE* file = os::OpenStream(path, "rb");
    if (file == nullptr) return false;
    char head[16] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    const std::string_view text(head, got);
    if (!text.starts_with(kUtf8ByteOrderMark)) return false;
    const std::string_view rest = text.substr(kUtf8ByteOrderMark.size());
    if (!rest.starts_with(kFileName)) return false;
    // The cell ends there: the next cell, the line end, or the end of the file.
    const std::string_view after = rest.substr(kFileName.size());
    return after.empty() || after[0] == ';' || after[0] == '\r' || after[0] == '\n';
}

bool IsResultFile(const std::filesystem::path& path) {
    int error = 0;
    os::TOpenedFile opened;
    const os::FileHandle file = os::OpenForReading(path, true, error, opened);
    if (file == os::kNoFile) return false;
    char head[kHeadBytes];
    std::size_t size = 0;
    long long got = 0;
    while (size < kHeadBytes && (got = os::ReadSome(file, head + size, kHeadBytes - size)) > 0)
        size += static_cast<std::size_t>(got);
    os::CloseFile(file);
    if (got < 0) return false;
    if (size == 0) return true;
    for (const auto isHead : kResultHeads)
        if (isHead(std::string_view(head, size))) return true;
    return false;
}

bool TCsvWriter::Open(const std::filesystem::path& path) {
    return file_.Create(path);
}

void TCsvWriter::OpenStandardOutput() {
    file_.UseStandardOutput();
}

void TCsvWriter::Header(std::span<const std::string_view> cells) {
    if (style_ == TCsvStyle::Comma) return Row(cells);
    row_.assign(kUtf8ByteOrderMark);
    DecimalCommaRow(cells, false);
}

void TCsvWriter::Row(std::span<const std::string_view> cells) {
    row_.clear();
    if (style_ == TCsvStyle::DecimalComma) return DecimalCommaRow(cells, true);
    AppendCommaCells(row_, cells);
    Put();
}

// Adds the row's cells to row_ (the byte-order mark may be there already).
void TCsvWriter::DecimalCommaRow(std::span<const std::string_view> cells, bool values) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i == 0) {
            WriteSemicolonCell(row_, cells[i]);  // the file name, or the first title
            continue;
        }
        row_ += ';';
        if (values)
            AppendDecimalCommaValue(row_, cells[i]);
        else
            WriteSemicolonCell(row_, cells[i]);
    }
    Put();
}

void TCsvWriter::ErrorRow(std::string_view text) {
    row_.clear();
    if (style_ == TCsvStyle::DecimalComma)
        WriteSemicolonCell(row_, text);
    else
        WriteCell(row_, text);
    Put();
}

void TCsvWriter::Put() {
    row_ += "\r\n";
    file_.Put(row_);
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
    std::FILE* file = os::OpenStream(path, "rb");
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

std::vector<std::size_t> CsvRowEnds(std::string_view text) {
    std::vector<std::size_t> ends;
    std::size_t pos = 0;
    while (pos < text.size()) {
        TCellEnd end;
        do end = ReadCell(text, pos, nullptr);
        while (end == TCellEnd::Comma);
        if (end == TCellEnd::TextEnd) break;
        ends.push_back(pos);
    }
    return ends;
}

bool TCsvAppendWriter::Open(const std::filesystem::path& path, TResultHeld& held) {
    prepared_ = false;
    if (!file_.OpenToAppend(path)) return false;
    // Only a regular file holds rows; a device or pipe (/dev/null, a FIFO)
    // would give endless or blocking reads.
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(path, ec);
    std::string text;
    if (regular && !ReadWholeFile(path, text)) {
        const int error = errno;  // the reading's reason, not the closing's
        file_.Close();
        errno = error;
        return false;
    }
    ReadCsvRows(text, held);
    header_ = held.Header;
    readBytes_ = text.size();
    wholeBytes_ = readBytes_ - held.UnfinishedBytes;
    return true;
}

bool TCsvAppendWriter::Prepared() {
    if (file_.Failed() || file_.Handle() == os::kNoFile) {
        file_.Fail();
        return false;
    }
    if (prepared_) return true;
    prepared_ = true;
    if (wholeBytes_ == readBytes_) return true;
    // Rows that another writer added since the file was read would go with
    // the cut: then nothing is cut, and nothing written.
    std::uint64_t size = 0;
    errno = 0;
    if (!os::SizeOfFile(file_.Handle(), size) || size != readBytes_ ||
        !os::TruncateFile(file_.Handle(), wholeBytes_))
        file_.Fail(errno);
    return !file_.Failed();
}

void TCsvAppendWriter::Header(std::span<const std::string_view> cells) {
    if (!header_.empty()) {
        const bool same = cells.size() == header_.size() &&
                          std::equal(cells.begin(), cells.end(), header_.begin());
        if (!same) {
            file_.Fail();  // other columns: refused before anything is cut or written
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
    AppendCommaCells(row_, cells);
    PutRow();
}

void TCsvAppendWriter::ErrorRow(std::string_view text) {
    if (!Prepared()) return;
    row_.clear();
    WriteCell(row_, text);
    PutRow();
}

void TCsvAppendWriter::PutRow() {
    row_ += "\r\n";
    file_.Put(row_);
}

}  // namespace quelt
