#pragma once
// The comma-separated result file: one function writes every cell, and the
// CSV writer puts whole rows of them into the file. The append writer adds
// rows to a file that exists, after reading what it holds.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/os.h"
#include "io/result_writer.h"
#include "io/text_stream.h"

namespace quelt {

// Writes one cell. A cell that holds a comma, a double quote, CR or LF is
// written in double quotes with inner quotes doubled, so that it stays one
// cell in a spreadsheet; every other cell is written as it stands (a single
// blank stays a single blank).
void WriteCell(std::string& row, std::string_view cell);
void WriteCell(TOutStream& out, std::string_view cell);

// The same for cells separated by semicolons: quoted when the cell holds a
// semicolon, a double quote, CR or LF.
void WriteSemicolonCell(std::string& row, std::string_view cell);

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

// The first bytes of a file in the DecimalComma style.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The file at `path` begins as a result file of the DecimalComma style does:
// the byte-order mark, then the "File Name" cell.
bool LooksLikeDecimalCommaResult(const std::filesystem::path& path);
// The same cell added to the end of `row`.
inline void AppendCell(std::string& row, std::string_view cell) {
    WriteCell(row, cell);
}

// Reads comma-separated text as the writers write it, and as spreadsheets do
// (RFC 4180): cells in double quotes may hold commas, line ends and doubled
// quotes; a row ends at a line feed outside quotes, a CR before it dropped.
// Fills `held` with the cells of the first row and the first cell of every
// other whole row; text after the last line end is an unfinished row.
void ReadCsvRows(std::string_view text, TResultHeld& held);
// The offset just past each whole row of such text, the header row first.
std::vector<std::size_t> CsvRowEnds(std::string_view text);

// Cells separated by commas, each row ended by CR LF. A row is put together
// in memory and handed to the file in one write, so the file holds whole
// rows only: a signal that ends the program between two rows leaves none
// cut, and when a write fails (a full disk) the file is cut back to the end
// of its last whole row.
class TCsvWriter final : public TResultWriter {
  public:
    explicit TCsvWriter(TCsvStyle style = TCsvStyle::Comma) : style_(style) {}
    ~TCsvWriter() override;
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
    bool Failed() const override { return failed_; }
    int Error() const override { return error_; }
    bool Close() override;

  private:
    // Writes row_ as one whole row.
    void Put();
    void DecimalCommaRow(std::span<const std::string_view> cells, bool values);

    TCsvStyle style_;
    os::FileHandle file_ = os::kNoFile;
    bool ownsFile_ = false;
    bool failed_ = false;
    int error_ = 0;
    std::string row_;  // kept from row to row
};

// Adds rows to an existing result file (MakeAppendingResultWriter): each
// row is gathered whole and handed to the file in one write at its end; a
// write that fails is cut back off, as in TCsvWriter.
class TCsvAppendWriter final : public TResultWriter {
  public:
    TCsvAppendWriter() = default;
    ~TCsvAppendWriter() override;
    TCsvAppendWriter(const TCsvAppendWriter&) = delete;
    TCsvAppendWriter& operator=(const TCsvAppendWriter&) = delete;

    // Opens the file at its end (creating it when missing) and reads what it
    // holds into `held`; changes nothing.
    bool Open(const std::filesystem::path& path, TResultHeld& held);

    void Header(std::span<const std::string_view> cells) override;
    void Row(std::span<const std::string_view> cells) override;
    void ErrorRow(std::string_view text) override;
    bool Failed() const override;
    int Error() const override { return error_; }
    bool Close() override;

  private:
    bool Prepared();  // the unfinished last row is cut off before the first write
    void PutRow();    // row_ and its line end, in one write

    os::FileHandle file_ = os::kNoFile;
    std::vector<std::string> header_;  // the header row the file holds
    std::uint64_t readBytes_ = 0;      // size of the file as it was read
    std::uint64_t wholeBytes_ = 0;     // bytes up to the end of its last whole row
    bool prepared_ = false;
    bool failed_ = false;
    int error_ = 0;
    std::string row_;
};

}  // namespace quelt
