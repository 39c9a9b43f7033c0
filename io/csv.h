#pragma once
// The comma-separated result file: one function writes every cell, and the
// CSV writer puts whole rows of them into the file.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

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

// Cells separated by commas, each row ended by CR LF. A row is put together
// in memory and handed to the file in one write, so the file holds whole
// rows only: a signal that ends the program between two rows leaves none
// cut, and when a write fails (a full disk) the file is cut back to the end
// of its last whole row.
class TCsvWriter final : public TResultWriter {
  public:
    TCsvWriter() = default;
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

    os::FileHandle file_ = os::kNoFile;
    bool ownsFile_ = false;
    bool failed_ = false;
    int error_ = 0;
    std::uint64_t wholeEnd_ = 0;  // offset just past the last whole row
    std::string row_;             // kept from row to row
};

}  // namespace quelt
