#pragma once
// Small helpers of the engine tests: data lines written field by field, and
// a scan of data text into a CSV result file.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "extract/extract.h"
#include "formats/csv.h"
#include "io/text_stream.h"
#include "tests/support/test_files.h"

namespace quelt::testing_util {

// Data text from lines of '~'-separated fields: address, columns 5-24, SY,
// then one field per value kind (ACT, NOM, UTOL, LTOL, DEV, EXC). Each field is padded with blanks
// to its width, except the last field of a line, so that the line ends right after it. A line
// without '~' is taken as it stands. Lines end with LF.
inline std::string Lines(std::string_view text) {
    static constexpr auto kWidths = [] {
        std::array<std::size_t, 3 + kValueKinds> widths{4, 20, 2};
        for (int kind = 0; kind < kValueKinds; ++kind) widths[3 + kind] = KindInfo(kind).Width;
        return widths;
    }();
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool hasEnd = end != std::string_view::npos;
        if (!hasEnd) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (line.find('~') == std::string_view::npos) {
            out.append(line);
        } else {
            std::size_t from = 0;
            for (std::size_t field = 0;; ++field) {
                const std::size_t bar = line.find('~', from);
                const std::string_view text = line.substr(from, bar - from);
                out.append(text);
                if (bar == std::string_view::npos) break;
                if (field < std::size(kWidths) && text.size() < kWidths[field])
                    out.append(kWidths[field] - text.size(), ' ');
                from = bar + 1;
            }
        }
        if (hasEnd) out.push_back('\n');
        start = end + 1;
    }
    return out;
}

// The row a CSV writer wrote for a data file of an empty name: the value
// cells, each after its comma, without the row's CR LF.
inline std::string ValueCells(const std::filesystem::path& resultPath) {
    std::string row = testing_support::ReadBytes(resultPath);
    EXPECT_TRUE(row.ends_with("\r\n")) << row;
    if (row.ends_with("\r\n")) row.resize(row.size() - 2);
    return row;
}

// Runs FindHeader and ScanFile over `data` into a CSV file and gives the
// value cells written, or "<no header>" when FindHeader gave false.
inline std::string ScanRow(TExtract& engine, const std::filesystem::path& resultPath,
                           std::string_view data) {
    TInStream in;
    in.OpenText(data);
    TCsvWriter out;
    EXPECT_TRUE(out.Open(resultPath));
    const bool found = engine.FindHeader(in);
    if (found) engine.ScanFile(in, "", out);
    EXPECT_TRUE(out.Close());
    return found ? ValueCells(resultPath) : std::string("<no header>");
}

inline bool Load(TExtract& engine, std::string_view config) {
    TInStream in;
    in.OpenText(config);
    return engine.LoadEntries(in);
}

}  // namespace quelt::testing_util
