#pragma once
// The result file as an .xlsx workbook, streamed: each row is deflated into
// the zip as soon as it is complete (zip_writer.h), so memory does not grow
// with the rows. The same rows give the same bytes on every system.
//
// Sheet "Results": the header row in bold, frozen with the file-name column;
// a value cell that is a decimal number as a number, with a number format of
// the decimals it was written with ("25.010" shows as 25.010); a value the
// data file does not hold and a blank field as empty cells; names, titles,
// error rows and other text as text. Each value out of tolerance (the rules
// of results/verdict.h, judged as the row is written: the ACT, DEV and EXC
// values of a feature found out) has a red fill; the one whose rule gave the
// verdict also a comment with its limits and excess, for the first
// kMaxComments verdicts, beyond which the fill alone marks them. Sheet
// "Summary": the figures of quelt-report's summary.
//
// The workbook is written under a temporary name beside the result file and
// renamed over it by Close, so a file of that name is always whole: the one
// before the run until the run has ended well, then the new one.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "io/result_writer.h"

namespace quelt {

// Comments wait, deflated, in memory until the file is closed, after the
// sheet; past this many the values out of tolerance keep only their fill.
inline constexpr std::size_t kMaxComments = 10000;

class TWorkbookWriter final : public TResultWriter {
  public:
    TWorkbookWriter();
    ~TWorkbookWriter() override;  // without Close: nothing is put in place
    TWorkbookWriter(const TWorkbookWriter&) = delete;
    TWorkbookWriter& operator=(const TWorkbookWriter&) = delete;

    // Makes the temporary file beside `path`. False when `path` may not be
    // replaced (a folder, a file that may not be written) or nothing can be
    // made beside it.
    bool Open(const std::filesystem::path& path);

    void Header(std::span<const std::string_view> cells) override;
    void Row(std::span<const std::string_view> cells) override;
    void ErrorRow(std::string_view text) override;
    // A write of the file failed, or a row or column lies beyond what a
    // sheet holds (1,048,576 rows, 16,384 columns).
    bool Failed() const override;
    // The reason of the first failure: the failed write's error code, or
    // os::kErrorBeyondSheet; 0 when unknown.
    int Error() const override;
    // Adds the Summary sheet, finishes the workbook and puts it in place.
    // After a failure the temporary file goes and the old file stays.
    bool Close() override;

  private:
    struct TBook;
    std::unique_ptr<TBook> book_;
};

// The file at `path` is a workbook whose first sheet is a Results sheet as
// TWorkbookWriter writes it: named "Results", with "File Name" in A1. Reads
// only the few parts of the file that tell.
bool LooksLikeWorkbookResult(const std::filesystem::path& path);

}  // namespace quelt
