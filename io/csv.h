#pragma once
// The comma-separated result file, and its form for spreadsheets that read a
// comma as the decimal mark: one function writes every cell of each form,
// and the CSV writer puts whole rows of them into the file.

#include <filesystem>
#include <span>
#include <string_view>

#include "io/result_writer.h"
#include "io/text_stream.h"

namespace quelt {

// Writes one cell. A cell that holds a comma, a double quote, CR or LF is
// written in double quotes with inner quotes doubled, so that it stays one
// cell in a spreadsheet; every other cell is written as it stands (a single
// blank stays a single blank).
void WriteCell(TOutStream& out, std::string_view cell);

// The same for cells separated by semicolons: quoted when the cell holds a
// semicolon, a double quote, CR or LF.
void WriteSemicolonCell(TOutStream& out, std::string_view cell);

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

// Cells separated as the style says, each row ended by CR LF and handed to
// the file at once (TOutStream), so a failed write shows right after its row.
class TCsvWriter final : public TResultWriter {
  public:
    explicit TCsvWriter(TCsvStyle style = TCsvStyle::Comma) : style_(style) {}

    // Creates the file, or empties it when it exists.
    bool Open(const std::filesystem::path& path);

    void Header(std::span<const std::string_view> cells) override;
    void Row(std::span<const std::string_view> cells) override;
    void ErrorRow(std::string_view text) override;
    bool Failed() const override;
    bool Close() override;

  private:
    void DecimalCommaRow(std::span<const std::string_view> cells, bool values);

    TCsvStyle style_;
    TOutStream out_;
};

// The file at `path` begins as a result file of the DecimalComma style does:
// the byte-order mark, then the "File Name" cell.
bool LooksLikeDecimalCommaResult(const std::filesystem::path& path);

}  // namespace quelt
