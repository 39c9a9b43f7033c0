#pragma once
// How one cell is written in comma- or semicolon-separated text: the one
// quoting rule of quelt's CSV. The result writers (formats/csv.h) use it,
// and so do the readers that turn other rows into such text: the workbook
// reader of results/ and the watch's comparison of rows in extract/.

#include <string>
#include <string_view>

namespace quelt {

namespace csv_cell {

// `cell` in double quotes, inner quotes doubled.
inline void AppendQuoted(std::string& row, std::string_view cell) {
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

}  // namespace csv_cell

// Adds one cell to the end of `row`. A cell that holds a comma, a double
// quote, CR or LF is written in double quotes with inner quotes doubled, so
// that it stays one cell in a spreadsheet; every other cell is written as it
// stands (a single blank stays a single blank).
inline void WriteCell(std::string& row, std::string_view cell) {
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
        row.append(cell);
        return;
    }
    csv_cell::AppendQuoted(row, cell);
}

// The same for cells separated by semicolons: quoted when the cell holds a
// semicolon, a double quote, CR or LF.
inline void WriteSemicolonCell(std::string& row, std::string_view cell) {
    if (cell.find_first_of(";\"\r\n") == std::string_view::npos) {
        row.append(cell);
        return;
    }
    csv_cell::AppendQuoted(row, cell);
}

}  // namespace quelt
