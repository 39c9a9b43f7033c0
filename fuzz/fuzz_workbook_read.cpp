// Arbitrary bytes as a workbook: the Results sheet read back into CSV rows
// through libzip and expat, then parsed as a result file. Seeds: a quelt
// workbook and the same one saved again by a spreadsheet.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "results/reader.h"
#include "results/workbook_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelt::results;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TTable table;
    TParser parser(table);
    TReadError error;
    const auto take = [&parser](std::string_view rows, bool last) {
        return parser.Take(rows, last);
    };
    if (ReadWorkbookRows(
            bytes, 1 << 12, take, [&parser] { return parser.Failed(); }, error))
        parser.Finish();
    return 0;
}
