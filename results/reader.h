#pragma once
// Reads result files into a TTable in one pass: the header row as quelt
// writes it ("File Name,ADR:10 SY:X ACT,..."), cells quoted as RFC 4180 has
// it or, in older files, not at all; CR LF or LF line ends; error rows
// "Error in processing header for NAME". The decimal-comma style is read as
// well: a byte-order mark, semicolons between cells ("File Name;ADR:..."),
// decimal commas in the values. Text after the last line end is a row cut
// off in its writing: it is kept out of the table, which only notes it. The
// bytes may come in pieces of any size, from any source; a workbook (.xlsx)
// is read through its Results sheet (results/workbook_reader.h).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/table.h"
#include "vocabulary/result_layout.h"

namespace quelt::results {

enum class TReadFailure {
    None,
    OpenFailed,  // "Error Opening Result File"
    ReadFailed,  // "Error Reading Result File"
    NotAResult,  // "Not a Result File": the first cell is not "File Name"
};

struct TReadError {
    TReadFailure Failure = TReadFailure::None;
    std::string Reason;  // the system's reason, when it gave one
};

// The message of a failure, e.g. "Error Opening Result File".
std::string_view FailureText(TReadFailure failure);

// The first cell of a result file, and the text of an error row before NAME
// (vocabulary/result_layout.h).
using quelt::kFileNameTitle;
inline constexpr std::string_view kErrorRowText = kErrorRowPrefix;

// The value columns of a header row's titles (its cells after "File Name"),
// grouped into features as the reader groups them.
void LayOutColumns(std::span<const std::string_view> titles, std::vector<TColumn>& columns,
                   std::vector<TFeature>& features);

class TParser {
  public:
    // Fills `table`, which it empties first.
    explicit TParser(TTable& table);
    // Fills `part` with rows of the columns of `header`, a table whose header
    // row was read: for the rows of a file read in parts at once.
    // `separator` is that of the header's parser (Separator()).
    TParser(TTable& part, const TTable& header, char separator = ',');

    // Takes the next bytes; complete rows go into the table at once, the
    // unfinished last one is kept for the next call. False as soon as the
    // bytes are known not to be a result file; later calls do nothing then.
    bool Feed(std::string_view bytes);
    // The end of the input: takes the last row, which may lack its line end.
    // False when the input is not a result file (an empty one included).
    bool Finish();

    // The lower layer of Feed, for a caller that keeps the bytes itself:
    // takes the complete rows at the front of `bytes` and gives how many
    // bytes they took. The caller hands the rest in again, followed by more;
    // with `last` everything is taken. Check Failed() afterwards.
    std::size_t Take(std::string_view bytes, bool last);

    bool Failed() const { return failed_; }
    bool HeaderRead() const { return header_; }
    // The cell separator the header row showed: ',' or ';' (decimal commas).
    char Separator() const { return separator_; }
    // Like Take, but takes the header row only.
    std::size_t TakeHeaderRow(std::string_view bytes, bool last);

    // After the header row: takes the rows that begin before `stopAt` in
    // `bytes` (the last of them may run on past it) and gives where they
    // end. A row cut off by the end of `bytes` is left, unless `last`.
    std::size_t TakeRows(std::string_view bytes, std::size_t stopAt, bool last);

  private:
    std::size_t TakeSome(std::string_view bytes, bool last, bool headerOnly);
    const char* TakeHeader(const char* p, const char* end, bool last);
    const char* TakeRow(const char* p, const char* end, bool last);
    const char* ScanCell(const char* p, const char* end, bool last, std::string_view& text);
    void SetHeader();
    bool SeparatorKnown(const char* p, const char* end, bool last);
    void StoreCell(std::int64_t& value, std::uint8_t& kind, std::uint64_t cell,
                   std::string_view text);
    void EndRow(std::string_view line, std::size_t cells, std::size_t textMark,
                std::size_t nameMark, std::int64_t* values, std::uint8_t* tags);

    TTable& table_;
    bool header_ = false;
    bool failed_ = false;
    bool started_ = false;     // the byte order mark, if any, is behind us
    bool malformed_ = false;   // the current row broke the quoting rules
    char separator_ = ',';     // ';' in the decimal-comma style
    std::string point_;        // a decimal-comma value with its decimal point
    std::string pending_;      // Feed's unfinished row
    std::size_t retryAt_ = 0;  // Feed parses again once pending_ is this long
    std::string scratch_;      // a quoted cell's text
    std::vector<std::string> headerCells_;
};

// The whole input at once.
bool ParseResult(std::string_view bytes, TTable& table, TReadError& error);

// Opens the file at `path` for reading; a folder is no file to open.
bool OpenResultFile(const std::filesystem::path& path, std::ifstream& in, TReadError& error);

// What ReadInChunks and ReadResultInChunks hand the bytes to.
using TTake = std::function<std::size_t(std::string_view, bool)>;

// Reads the open file `in` to its end, handing it on in chunks: `take`
// gets the bytes held and whether they are the last, and gives back how many
// it used; the rest comes again at the front of the next chunk. The buffer
// starts at `chunk` bytes and doubles when what is left fills half of it, so
// a row longer than a chunk still arrives whole. Ends early once `failed`
// is true. False, with ReadFailed in `error`, when reading fails.
bool ReadInChunks(std::istream& in, std::size_t chunk, const TTake& take,
                  const std::function<bool()>& failed, TReadError& error);

// The same for a result of any format: CSV bytes as they are, a workbook
// (told by its first bytes) as the CSV rows of its Results sheet. False, with
// the failure in `error`, when reading fails or a workbook cannot be read.
bool ReadResultInChunks(std::istream& in, std::size_t chunk, const TTake& take,
                        const std::function<bool()>& failed, TReadError& error);

// Reads the file at `path`. On failure `table` holds what was read before.
bool ReadResultFile(const std::filesystem::path& path, TTable& table, TReadError& error);

// Standard input as a stream of its bytes, read as they come.
class TStandardInput {
  public:
    TStandardInput();
    ~TStandardInput();
    TStandardInput(const TStandardInput&) = delete;
    TStandardInput& operator=(const TStandardInput&) = delete;
    std::istream& Stream();

  private:
    struct TBuffer;
    std::unique_ptr<TBuffer> buffer_;
    std::unique_ptr<std::istream> stream_;
};

}  // namespace quelt::results
