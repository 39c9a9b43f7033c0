#pragma once
// The result formats in one place: the writer of each, their names on the
// command line and in the settings, the format a result file's name asks
// for, and where a format's file may go. Adding a format: a value of
// TResultFormat, its writer class in formats/, one case in MakeResultWriter
// (and in MakeStandardOutputWriter and MakeAppendingResultWriter where its
// rows may go there) and one row of kFormatNames.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/result_writer.h"

namespace quelt {

enum class TResultFormat {
    Csv,              // comma-separated text, CR LF line ends (formats/csv.h)
    CsvDecimalComma,  // the same for decimal-comma spreadsheets: semicolons (formats/csv.h)
    Workbook,         // an .xlsx workbook (formats/workbook/workbook_writer.h)
};

// Makes the writer of `format` and creates its file at `path`, or empties
// it when it exists (a workbook makes a temporary file beside it instead,
// put in place when it is closed). Null when it cannot be opened.
std::unique_ptr<TResultWriter> MakeResultWriter(TResultFormat format,
                                                const std::filesystem::path& path);

// The result in `format` on the process's standard output; null for a
// format that cannot stream (the workbook).
std::unique_ptr<TResultWriter> MakeStandardOutputWriter(TResultFormat format);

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

// The file at `path` may be replaced as an earlier result of some format:
// empty, a CSV result (IsResultFile of formats/csv.h), a decimal-comma CSV
// result, or a workbook whose first sheet is the "Results" sheet.
bool IsResultOfSomeFormat(const std::filesystem::path& path);

// This build writes `format` (the workbook only with QUELT_WITH_WORKBOOK).
bool FormatBuilt(TResultFormat format);

// The name of a format in quelt-extract --format and in the settings file:
// "csv", "csv-decimal-comma", "xlsx".
std::string_view FormatName(TResultFormat format);
std::optional<TResultFormat> FormatFromName(std::string_view name);
// Every format's name, in the order of TResultFormat, separated by `|`.
std::string FormatNames();

// The format for the result file `name` when none is given: the workbook for
// a name ending in ".xlsx" (letters of any case), else `otherwise`, the CSV
// style chosen.
TResultFormat FormatForName(std::string_view name, TResultFormat otherwise = TResultFormat::Csv);

// Where rows go other than into a file made anew.
enum class TResultTarget {
    NewFile,
    StandardOutput,  // RESULT "-"
    Append,          // rows added to an existing result file
};

// Why rows of `format` cannot go to `target`; empty when they can. A
// workbook is written whole under a temporary name and renamed into place,
// so it can neither stream to standard output nor take rows added later.
std::string_view RefusalOf(TResultFormat format, TResultTarget target);

}  // namespace quelt
