#pragma once
// Where the rows of a result file go. The engine hands over whole cells: the
// header's titles, and per data file its name followed by one value text per
// title. How cells are separated, quoted and ended, and how the file is
// finished, is the writer's business.
//
// A new format is one more value of TResultFormat, one more writer class and
// one more case in MakeResultWriter (formats/result_format.cpp), which sees
// every writer.

#include <span>
#include <string_view>

namespace quelt {

enum class TResultFormat {
    Csv,              // comma-separated text, CR LF line ends (io/csv.h)
    CsvDecimalComma,  // the same for decimal-comma spreadsheets: semicolons (io/csv.h)
    Workbook,         // an .xlsx workbook (workbook/workbook_writer.h)
};

class TResultWriter {
  public:
    virtual ~TResultWriter() = default;

    // The header row: "File Name", then one title per wanted value.
    virtual void Header(std::span<const std::string_view> cells) = 0;
    // One data row: the data file's bare name, then one value text per
    // title (a single blank for a value the data file does not hold, empty
    // for a value field that is blank). The cells are only borrowed.
    virtual void Row(std::span<const std::string_view> cells) = 0;
    // The row of a data file that gave no values: one cell of text.
    virtual void ErrorRow(std::string_view text) = 0;

    // A write has failed; stays so. Looked at after every row, so that a
    // full disk stops the run at the row it lost.
    virtual bool Failed() const = 0;
    // Finishes the file with every row written so far; false when that or
    // an earlier write failed.
    virtual bool Close() = 0;
};

}  // namespace quelt
