#pragma once
// Result files for the results tests: parsed from text, and a table written
// out as text to compare whole tables.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "results/reader.h"
#include "results/table.h"

namespace quelt::results::testing_support {

// The table of a result file's bytes; fails the test when they are none.
inline TTable Parse(std::string_view bytes) {
    TTable table;
    TReadError error;
    EXPECT_TRUE(ParseResult(bytes, table, error)) << bytes;
    return table;
}

// Every row of the table as a line: its kind, its cells found, its name,
// then each cell as kind:text.
inline std::string Dump(const TTable& table) {
    static constexpr const char* kCellKinds[] = {"N", "E", "B", "T", "M"};
    std::string out;
    for (const TColumn& column : table.Columns())
        out += "[" + column.Title + "|" + std::string(KindName(column.Kind)) + "|" +
               std::to_string(column.Feature) + "]";
    out += "\n";
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        out += table.IsErrorRow(row) ? "error " : "data ";
        out +=
            std::to_string(table.RowCellsFound(row)) + " <" + std::string(table.RowName(row)) + ">";
        for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
            out += " ";
            out += kCellKinds[static_cast<int>(table.KindAt(row, c))];
            out += ":" + table.CellText(row, c);
        }
        out += "\n";
    }
    return out;
}

}  // namespace quelt::results::testing_support
