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

}  // namespace quelt
