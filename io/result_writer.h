#pragma once
// Where the rows of a result file go. The engine hands over whole cells: the
// header's titles, and per data file its name followed by one value text per
// title. How cells are separated, quoted and ended, and how the file is
// finished, is the writer's business.
//
// A new format is one more value of TResultFormat, one more writer class and
// one more case in MakeResultWriter (formats/result_format.cpp), which sees
// every writer (and in MakeAppendingResultWriter when rows may be added to an
// existing file of the format).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    // full disk stops the run at the row it lost. The file then ends with
    // the last row written whole, where the file can be cut back.
    virtual bool Failed() const = 0;
    // Why the first failed write or the finish failed (an error code of
    // io/os.h), 0 when unknown.
    virtual int Error() const { return 0; }
    // Finishes the file with every row written so far; false when that or
    // an earlier write failed.
    virtual bool Close() = 0;
};

// The result in `format` on the process's standard output; null for a
// format that cannot stream (the workbook). Files of every format are made
// by MakeResultWriter (formats/result_format.h).
std::unique_ptr<TResultWriter> MakeStandardOutputWriter(TResultFormat format);

// True when the file at `path` may be replaced as an earlier result: it is
// empty, or its first line is the header row of a result file of some
// format (for CSV: it begins with the cell "File Name"). False for any other
// file, and for one that cannot be read. Only a regular file is looked at;
// a FIFO or a device is never waited for (false).
bool IsResultFile(const std::filesystem::path& path);

// What a result file held when it was opened to add rows to it.
struct TResultHeld {
    // The cells of its header row; empty when the file is new or holds no
    // whole row.
    std::vector<std::string> Header;
    // The first cell of every whole row after the header, in file order.
    std::vector<std::string> FirstCells;
    // Bytes after the last whole row: a row whose writing was cut short.
    std::uint64_t UnfinishedBytes = 0;
};

// Opens the result file at `path` in `format` to add rows after the ones it
// holds, and reads those into `held`; creates the file when it does not
// exist. Opening changes nothing. The first write cuts an unfinished last row
// off; Header then writes the header row only into a file without one, and
// refuses (Failed, nothing written) cells other than `held.Header`. Each row
// goes to the file whole, in one write, and is flushed; a row whose write
// fails is cut off again, and Error gives the reason. Null when the file
// cannot be read or written.
std::unique_ptr<TResultWriter> MakeAppendingResultWriter(TResultFormat format,
                                                         const std::filesystem::path& path,
                                                         TResultHeld& held);

}  // namespace quelt
