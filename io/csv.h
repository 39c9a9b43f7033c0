#pragma once
// The comma-separated result file: one function writes every cell, and the
// CSV writer puts whole rows of them into the file.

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

// Cells separated by commas, each row ended by CR LF and handed to the file
// at once (TOutStream), so a failed write shows right after its row.
class TCsvWriter final : public TResultWriter {
  public:
    // Creates the file, or empties it when it exists.
    bool Open(const std::filesystem::path& path);

    void Header(std::span<const std::string_view> cells) override;
    void Row(std::span<const std::string_view> cells) override;
    void ErrorRow(std::string_view text) override;
    bool Failed() const override;
    bool Close() override;

  private:
    TOutStream out_;
};

}  // namespace quelt
