#pragma once
// The result formats in one place: the writer of each, their names on the
// command line and in the settings, the format a result file's name asks
// for, and where a format's file may go. Adding a format: a value of
// TResultFormat (io/result_writer.h), its writer class, one case in
// MakeResultWriter and one row of kFormatNames.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "io/result_writer.h"

namespace quelt {

// Makes the writer of `format` and creates its file at `path`, or empties
// it when it exists (a workbook makes a temporary file beside it instead,
// put in place when it is closed). Null when it cannot be opened.
std::unique_ptr<TResultWriter> MakeResultWriter(TResultFormat format,
                                                const std::filesystem::path& path);

// The file at `path` may be replaced as an earlier result of some format:
// empty, a CSV result (io's IsResultFile), a decimal-comma CSV result, or a
// workbook whose first sheet is the "Results" sheet.
bool IsResultOfSomeFormat(const std::filesystem::path& path);

// This build writes `format` (the workbook needs libxlsxwriter).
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
