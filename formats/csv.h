#pragma once
// The comma-separated result file: the CSV writer puts whole rows of cells
// (io/csv_cell.h) into a new file or standard output, in either style; the
// append writer adds rows to a file that exists, after reading what it
// holds. Both write through TWholeRowFile. Also the reading of such files
// that the append writer and the watch share, and the checks that tell a
// result file of either style.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/result_format.h"
#include "formats/whole_row_file.h"
#include "io/result_writer.h"

namespace quelt {

// `text` is a decimal number as the C locale writes it: an optional sign,
// digits with at most one decimal point (at least one digit), an optional
// exponent ("e-3"), blanks around it allowed.
bool IsDecimalNumber(std::string_view text);

// How a CSV result file is written.
enum class TCsvStyle {
    // Commas between cells, decimal points, a single blank for a value the
    // data file does not hold: the bytes quelt has always written.
    Comma,
    // For spreadsheets set to a decimal comma (German, French, Italian):
    // a UTF-8 byte-order mark first, semicolons between cells, a decimal
    // comma in every value cell that is a decimal number, an empty cell for
    // a value the data file does not hold. Names and titles stay as they are.
    DecimalComma,
};

// The file at `path` begins as a result file of the DecimalComma style does:
// the byte-order mark, then the "File Name" cell.
bool LooksLikeDecimalCommaResult(const std::filesystem::path& path);

// True when the file at `path` may be replaced as an earlier result: it is
// empty, or its first line is the header row of a result file of some
// format (for CSV: it begins with the cell "File Name"). False for any other
// file, and for one that cannot be read. Only a regular file is looked at;
// a FIFO or a device is never waited for (false).
bool IsResultFile(const std::filesystem::path& path);

// Reads comma-separated text as the writers write it, and as spreadsheets do
// (RFC 4180): cells in double quotes may hold commas, line ends and doubled
// quotes; a row ends at a line feed outside quotes, a CR before it dropped.
// Fills `held` with the cells of the first row and the first cell of every
// other whole row; text after the last line end is an unfinished row.
void ReadCsvRows(std::string_view text, TResultHeld& held);
// The offset just past each whole row of such text, the header row first.
std::vector<std::size_t> CsvRowEnds(std::string_view text);

// Cells separated by commas, each row ended by CR LF. A row is put together
// in memory and handed to the file whole (TWholeRowFile).
class TCsvWriter final : public TResultWriter {
  public:
    explicit TCsvWriter(TCsvStyle style = TCsvStyle::Comma) : style_(style) {}
    ~TCsvWriter() override = default;
    TCsvWriter(const TCsvWriter&) = delete;
    TCsvWriter& operator=(const TCsvWriter&) = delete;

    // Creates the file, or empties it when it exists; false with the reason
    // in errno.
    bool Open(const std::filesystem::path& path);
    // Writes to standard output, which Close leaves open.
    void OpenStandardOutput();

    void Header(std::span<const std::string_view> cells) override;
    void Row(std::span<const std::string_view> cells) override;
    void ErrorRow(std::string_view text) override;
    bool Failed() const override { return file_.Failed(); }
    int Error() const override { return file_.Error(); }
    bool Close() override { return file_.Close(); }

  private:
    // Writes row_ as one whole row.
    void Put();
    void DecimalCommaRow(std::span<const std::string_view> cells, bool values);

    TCsvStyle style_;
    TWholeRowFile file_;
    std::string row_;  // kept from row to row
};

// Adds rows to an existing result file (MakeAppendingResultWriter): each
// row is gathered whole and handed to the file in one write at its end; a
// write that fails is cut back off (TWholeRowFile), as in TCsvWriter.
class TCsvAppendWriter final : public TResultWriter {
  public:
    TCsvAppendWriter() = default;
    ~TCsvAppendWriter() override = default;
    TCsvAppendWriter(const TCsvAppendWriter&) = delete;
    TCsvAppendWriter& operator=(const TCsvAppendWriter&) = delete;

    // Opens the file at its end (creating it when missing) and reads what it
    // holds into `held`; changes nothing.
    bool Open(const std::filesystem::path& path, TResultHeld& held);

    void Header(std::span<const std::string_view> cells) override;
    void Row(std::span<const std::string_view> cells) override;
    void ErrorRow(std::string_view text) override;
    bool Failed() const override { return file_.Failed(); }
    int Error() const override { return file_.Error(); }
    bool Close() override { return file_.Close(); }

  private:
    bool Prepared();  // the unfinished last row is cut off before the first write
    void PutRow();    // row_ and its line end, in one write

    TWholeRowFile file_;
    std::vector<std::string> header_;  // the header row the file holds
    std::uint64_t readBytes_ = 0;      // size of the file as it was read
    std::uint64_t wholeBytes_ = 0;     // bytes up to the end of its last whole row
    bool prepared_ = false;
    std::string row_;
};

}  // namespace quelt
