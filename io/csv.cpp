#include "io/csv.h"

namespace quelt {

void WriteCell(TOutStream& out, std::string_view cell) {
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.Write(cell);
        return;
    }
    out.Write("\"");
    std::size_t from = 0;
    for (std::size_t quote = cell.find('"'); quote != std::string_view::npos;
         quote = cell.find('"', from)) {
        out.Write(cell.substr(from, quote + 1 - from));  // up to and with the quote
        out.Write("\"");                                 // doubled
        from = quote + 1;
    }
    out.Write(cell.substr(from));
    out.Write("\"");
}

bool TCsvWriter::Open(const std::filesystem::path& path) {
    return out_.Open(path);
}

void TCsvWriter::Header(std::span<const std::string_view> cells) {
    Row(cells);
}

void TCsvWriter::Row(std::span<const std::string_view> cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out_.Write(",");
        WriteCell(out_, cells[i]);
    }
    out_.EndLine();
}

void TCsvWriter::ErrorRow(std::string_view text) {
    WriteCell(out_, text);
    out_.EndLine();
}

bool TCsvWriter::Failed() const {
    return out_.Failed();
}

bool TCsvWriter::Close() {
    return out_.Close();
}

}  // namespace quelt
