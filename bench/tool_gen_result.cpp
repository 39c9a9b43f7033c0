// Writes a result file for timing the results core and quelt-report (see
// result_gen.h): ROWS data rows of COLUMNS value columns.
//
//   tool_gen_result FILE [ROWS=20000] [COLUMNS=600]

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "result_gen.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [ROWS=20000] [COLUMNS=600]\n", argv[0]);
        return 2;
    }
    const long rows = argc > 2 ? std::atol(argv[2]) : 20000;
    const long columns = argc > 3 ? std::atol(argv[3]) : 600;
    if (rows < 0 || columns < 0) {
        std::fprintf(stderr, "%s: ROWS and COLUMNS must be counts\n", argv[0]);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    quelt::bench::TResultGenerator generator(columns);
    std::string text;
    generator.AppendHeader(text);
    for (long r = 0; r < rows; ++r) {
        generator.AppendRow(text, r);
        if (text.size() < (1u << 20)) continue;
        out << text;
        text.clear();
    }
    out << text;
    return out ? 0 : 1;
}
