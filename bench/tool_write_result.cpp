// Writes the rows of result_gen.h straight through a result writer, without
// data files, to measure a format's own time and memory:
//
//   tool_write_result FORMAT FILE [ROWS=20000] [COLUMNS=60] [OUT=1]
//
// FORMAT is one of quelt-extract's --format names. With OUT 1, about one ACT
// in 40 lies out of tolerance, so a workbook gets fills and comments; with
// OUT 0 none does.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/result_format.h"
#include "result_gen.h"

namespace {

// The cells of one line of the generator, which quotes none.
void SplitCells(std::string_view line, std::vector<std::string_view>& cells) {
    cells.clear();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    for (std::size_t from = 0;;) {
        const std::size_t comma = line.find(',', from);
        cells.push_back(line.substr(from, comma - from));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || !quelt::FormatFromName(argv[1])) {
        std::fprintf(stderr, "usage: %s %s FILE [ROWS=20000] [COLUMNS=60] [OUT=1]\n", argv[0],
                     quelt::FormatNames().c_str());
        return 2;
    }
    const long rows = argc > 3 ? std::atol(argv[3]) : 20000;
    const long columns = argc > 4 ? std::atol(argv[4]) : 60;
    const bool out = argc > 5 ? std::atoi(argv[5]) != 0 : true;
    const std::unique_ptr<quelt::TResultWriter> writer =
        quelt::MakeResultWriter(*quelt::FormatFromName(argv[1]), argv[2]);
    if (writer == nullptr) return 1;
    quelt::bench::TResultGenerator generator(columns, out);
    std::string line;
    std::vector<std::string_view> cells;
    generator.AppendHeader(line);
    SplitCells(line, cells);
    writer->Header(cells);
    constexpr std::string_view kErrorRow = "Error in processing header for ";
    for (long r = 0; r < rows && !writer->Failed(); ++r) {
        line.clear();
        generator.AppendRow(line, r);
        if (line.starts_with(kErrorRow)) {
            writer->ErrorRow(line.substr(0, line.find('\r')));
            continue;
        }
        SplitCells(line, cells);
        writer->Row(cells);
    }
    return writer->Close() ? 0 : 1;
}
