#pragma once
// The extraction engine: loads a config file into a table of entries, hands
// the header row to the result writer, finds the header line of each data
// file and scans its feature lines into one data row.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/result_writer.h"
#include "io/text_stream.h"
#include "vocabulary/value_kind.h"

namespace quelt {

// One row of the entry table: an entry line's address, SY and flags, and the
// values a data file gave it, each by value kind.
struct TExtractEntry {
    char Address[4];  // right-justified with leading blanks, no terminator
    char SY[2];       // left-justified; SY[0] == '\0' for an entry without SY

    std::int16_t Captured;

    // 1 when the entry line asks for the kind's value, else 0.
    std::int16_t& Wanted(int kind) { return wanted_[kind]; }
    std::int16_t Wanted(int kind) const { return wanted_[kind]; }
    // The kind's value text, terminated; room for kMaxValueWidth characters.
    char* Value(int kind) { return values_[kind]; }
    const char* Value(int kind) const { return values_[kind]; }
    // The SY text compared with a line's: two characters, or empty.
    std::string_view SYText() const;

  private:
    std::int16_t wanted_[kValueKinds];
    char values_[kValueKinds][kMaxValueWidth + 1];
};

class TExtract {
  public:
    // Most entries a count line of four characters can ask for.
    static constexpr int kMaxEntries = 9999;
    // Bytes of the longest config file the format allows: a description of
    // 79 characters, a count of four digits, and kMaxEntries entry lines of
    // their longest form (address of four, TAB, SY of two, six flags each
    // after a TAB), every line ended by CR LF. A longer file is no config.
    static constexpr std::size_t kMaxConfigBytes =
        (79 + 2) + (4 + 2) + std::size_t{kMaxEntries} * (4 + 1 + 2 + 6 * 2 + 2);

    TExtract();
    ~TExtract();
    TExtract(const TExtract&) = delete;
    TExtract& operator=(const TExtract&) = delete;

    // ---- The entry table -----------------------------------------------
    bool LoadEntries(TInStream& config);
    // A table of one entry, address and SY left empty, that wants every
    // kind: CaptureValues(0) then takes all values of the line held (the
    // features of a data file). False when the memory cannot be had.
    bool LoadEveryKindEntry();
    void FreeEntries();
    bool HasEntries() const { return entries_ != nullptr; }
    int EntryCount() const { return entryCount_; }
    const TExtractEntry& Entry(int index) const { return entries_[index]; }

    // ---- A run: the header row, then per data file its row -------------
    // "File Name", then "ADR:<address> SY:<SY> <kind>" per wanted value, the
    // address and SY without blanks.
    void WriteHeader(TResultWriter& result);
    bool FindHeader(TInStream& data);
    // Scans the rest of the data file and writes its row: `name`, then the
    // wanted values of every entry. When reading the file failed on the way
    // (data.ReadFailed()), no row is written and the result is false.
    bool ScanFile(TInStream& data, std::string_view name, TResultWriter& result);

    // ---- Line by line, for a caller that picks the lines itself ---------
    // Reads the next feature line, at most kFeatureLineLength characters; a
    // line of five characters or more whose address is not blank sets the
    // current address.
    void ReadLine(TInStream& data);
    // The line held, terminated; LineLength() characters were stored (a NUL
    // byte is one of them), LineTaken() taken, a line end included.
    const char* Line() const { return line_; }
    std::size_t LineLength() const { return lineLength_; }
    std::size_t LineTaken() const { return lineTaken_; }
    // The address the line held belongs to: four characters, no terminator.
    const char* CurrentAddress() const { return currentAddress_; }
    // Takes the wanted values of entry `index` from the line held.
    void CaptureValues(int index);

    // Right-justifies the first `n` characters of `text` in a field of
    // `width`, padded with blanks and terminated (the address of an entry
    // line).
    static void RightJustify(char* text, std::size_t width, std::size_t n);

  private:
    bool AllocEntries(int count);
    void BuildIndex();
    void ExamineLine();
    // Writes the row of `name` and the wanted values of the first `count`
    // entries, then makes every value a single blank again.
    void WriteRow(int count, std::string_view name, TResultWriter& result);
    // Makes the values of the first `count` entries single blanks again and
    // none captured, ready for the next data file.
    void ClearValues(int count);
    // Removes the blanks of the first `n` characters of `text` (up to its
    // terminator), and terminates what is left.
    static void StripBlanks(char* text, std::size_t n);

    std::int16_t entryCount_ = 0;
    char blankAddress_[4];
    char currentAddress_[4];
    char flagText_[2 + 1];
    char line_[kFeatureLineLength + 1];
    std::size_t lineLength_ = 0;  // characters stored in line_ (a NUL byte is one of them)
    std::size_t lineTaken_ = 0;   // characters the last ReadLine took, a line end included

    std::unique_ptr<TExtractEntry[]> entries_;
    int allocated_ = 0;

    // Entries looked up by address and SY text, so that examining a line costs
    // one lookup however long the table is. Open addressing over a power-of-two
    // number of slots; entries with the same key are chained in table order.
    // Built by LoadEntries; ScanFile rebuilds it when the table was allocated
    // anew or the entry count changed since.
    struct IndexSlot {
        std::uint64_t Key;   // 0: empty slot
        std::int32_t First;  // first entry of the slot's chain
    };
    std::vector<IndexSlot> index_;
    std::vector<std::int32_t> indexNext_;  // next entry with the same key, or -1
    int indexShift_ = 64;
    int indexedCount_ = -1;  // entry count the index was built for; -1: none

    std::vector<std::string_view> rowCells_;  // kept from row to row
};

}  // namespace quelt
