/*
 * Turns rows of text cells into delimited lines, and recognises a file that begins the way the
 * semicolon style does. The writer passes cells one at a time to the cell functions, which write
 * straight to the output stream and quote only where the separator, a quote or a line end demands
 * it. The style held by the writer decides the separator and whether numbers change their decimal
 * point. Header has to come before the other rows, because in the semicolon style it also writes
 * the byte-order mark.
 */
#include "io/csv.h"

#include <cstdio>
#include <string>

#include "io/os.h"

namespace quelt {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Writes `cell` in double quotes, inner quotes doubled.
void WriteQuoted(TOutStream& out, std::string_view cell) {
    out.Write("\"");
    std::size_t from = 0;
    // Each pass copies the text through the next quote and adds one more, so a"b comes out as
    // "a""b". Without an inner quote the loop is skipped and the whole cell is written after it.
    for (std::size_t quote = cell.find('"'); quote != std::string_view::npos;
         quote = cell.find('"', from)) {
        out.Write(cell.substr(from, quote + 1 - from));  // up to and with the quote
        out.Write("\"");                                 // doubled
        from = quote + 1;
    }
    out.Write(cell.substr(from));
    out.Write("\"");
}

// A value cell of the DecimalComma style.
void WriteDecimalCommaValue(TOutStream& out, std::string_view cell) {
    if (cell == " ") return;  // not in the data file: an empty cell
    const std::size_t point = cell.find('.');
    // Both tests are needed: 12 has no point to replace, and a.b has one but is no number. 12.50
    // has its point at index 2 and becomes 12,50, which needs no quotes because the comma
    // separates nothing here.
    if (point == std::string_view::npos || !IsDecimalNumber(cell)) {
        WriteSemicolonCell(out, cell);
        return;
    }
    out.Write(cell.substr(0, point));
    out.Write(",");
    out.Write(cell.substr(point + 1));
}

}  // namespace

void WriteCell(TOutStream& out, std::string_view cell) {
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.Write(cell);
        return;
    }
    WriteQuoted(out, cell);
}

void WriteSemicolonCell(TOutStream& out, std::string_view cell) {
    if (cell.find_first_of(";\"\r\n") == std::string_view::npos) {
        out.Write(cell);
        return;
    }
    WriteQuoted(out, cell);
}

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
    // Digits on both sides of the point share one count, so "5." and ".5" pass, while a lone sign
    // or point and an empty or blank text fail.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        const std::size_t first = i;
        while (i < s.size() && IsDigit(s[i])) ++i;
        // The exponent needs a digit of its own: in "1e-" both first and i are 3, so the text is
        // refused.
        if (i == first) return false;
    }
    return i == s.size();
}

bool TCsvWriter::Open(const std::filesystem::path& path) {
    return out_.Open(path);
}

void TCsvWriter::Header(std::span<const std::string_view> cells) {
    if (style_ == TCsvStyle::Comma) return Row(cells);
    out_.Write(kUtf8ByteOrderMark);
    // With false, a title such as 0.5 keeps its point.
    DecimalCommaRow(cells, false);
}

void TCsvWriter::Row(std::span<const std::string_view> cells) {
    if (style_ == TCsvStyle::DecimalComma) return DecimalCommaRow(cells, true);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out_.Write(",");
        WriteCell(out_, cells[i]);
    }
    out_.EndLine();
}

void TCsvWriter::DecimalCommaRow(std::span<const std::string_view> cells, bool values) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i == 0) {
            WriteSemicolonCell(out_, cells[i]);  // the file name, or the first title
            continue;
        }
        out_.Write(";");
        if (values)
            WriteDecimalCommaValue(out_, cells[i]);
        else
            WriteSemicolonCell(out_, cells[i]);
    }
    out_.EndLine();
}

void TCsvWriter::ErrorRow(std::string_view text) {
    // The text is a row of one cell, so it is quoted by the rule of the current style; otherwise a
    // separator inside the message would split it.
    if (style_ == TCsvStyle::DecimalComma)
        WriteSemicolonCell(out_, text);
    else
        WriteCell(out_, text);
    out_.EndLine();
}

bool TCsvWriter::Failed() const {
    return out_.Failed();
}

bool TCsvWriter::Close() {
    return out_.Close();
}

bool LooksLikeDecimalCommaResult(const std::filesystem::path& path) {
    constexpr std::string_view kFileName = "File Name";
    std::FILE* file = std::fopen(os::BytesFromPath(path).c_str(), "rb");
    if (file == nullptr) return false;
    char head[16] = {};
    // Thirteen bytes decide the answer: 3 of the mark, 9 of the name and 1 after it. A shorter
    // file gives a smaller count, which keeps the tests below within the bytes read.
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

}  // namespace quelt
