#pragma once
// Where the rows of a result file go. The engine hands over whole cells: the
// header's titles, and per data file its name followed by one value text per
// title. How cells are separated, quoted and ended, and how the file is
// finished, is the writer's business.
//
// Every writer lives in formats/, which also chooses one for a format
// (formats/result_format.h); the engine sees this interface alone.

#include <span>
#include <string_view>

namespace quelt {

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

}  // namespace quelt
