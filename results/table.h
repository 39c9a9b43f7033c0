#pragma once
// A result file in memory: one row per data file, one column per value, the
// columns grouped by feature (address and SY). Numbers are kept as numbers
// (a double and the count of decimals they were written with), so memory
// goes with the count of cells, not with their text; only cells that are no
// number keep their text, each distinct text once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "results/number.h"
#include "vocabulary/value_kind.h"

namespace quelt::results {

// The kind of a value column: its kind's row of the value-kind table
// (vocabulary/value_kind.h), and Other for a column whose title names none.
// The kinds that the verdicts and statistics read by their meaning have
// names here; any other kind of the table is a column of its feature too.
enum class TKind : std::uint8_t {
    Act = KindNamed("ACT"),
    Nom = KindNamed("NOM"),
    Utol = KindNamed("UTOL"),
    Ltol = KindNamed("LTOL"),
    Dev = KindNamed("DEV"),
    Exc = KindNamed("EXC"),
    Other = kValueKinds,
};
inline constexpr int kKinds = kValueKinds;

// The kind's name in the table ("ACT", ...); "" for Other.
std::string_view KindName(TKind kind);

// The column of each kind of a feature, -1 for each.
inline constexpr std::array<std::int32_t, kKinds> kNoColumns = [] {
    std::array<std::int32_t, kKinds> none{};
    none.fill(-1);
    return none;
}();

// What a cell holds.
enum class TCellKind : std::uint8_t {
    Number,     // a decimal number
    Empty,      // an empty cell: the field was blank in the data file
    NotInFile,  // a single blank: the data file does not hold the feature
    Text,       // anything else
    Missing,    // the row has no such cell (error rows, short rows)
};

// One value column: its title as written and what it holds.
struct TColumn {
    std::string Title;
    TKind Kind = TKind::Other;
    std::int32_t Feature = -1;  // index of its feature; -1 for Other columns
};

// The columns of one feature. A config file may list a feature twice; each
// listing is a feature of its own.
struct TFeature {
    std::string Address;  // as in the title, e.g. "10"
    std::string SY;       // e.g. "X"; may be empty
    std::array<std::int32_t, kKinds> Columns = kNoColumns;

    bool Has(TKind kind) const;
    std::int32_t ColumnOf(TKind kind) const;
    // "ADR:10 SY:X", the title of its columns without the kind.
    std::string Name() const;
};

// One cell as a value.
struct TCell {
    TCellKind Kind = TCellKind::Missing;
    double Number = 0;      // Number cells, else 0
    int Decimals = 0;       // Number cells: the decimals the number was written with
    std::string_view Text;  // Text cells, and Number cells written unusually ("+1.5")
};

enum class TRowKind : std::uint8_t {
    Data,   // a data file's row
    Error,  // "Error in processing header for NAME": no values
};

// How the table keeps a cell. A number is kept exactly as the decimal it was
// written as, a whole count of units of its last decimal (-12.345 is -12345
// with 3 decimals), where that count stays below kMaxUnits and the decimals
// at most kMaxScale; any other number as a double. One byte per cell, its tag, says which
// and how many decimals: 0..kMaxDecimals units written plainly, kTextBase + d
// units whose text is kept as well ("+1.5", "1.5e-3"), kDoubleBase + d a
// double (text kept), then the kinds that are no number.
namespace tag {
inline constexpr std::uint8_t kMaxDecimals = 99;
inline constexpr std::uint8_t kTextBase = 100;
inline constexpr std::uint8_t kDoubleBase = 200;
inline constexpr std::uint8_t kMaxDoubleDecimals = 39;
inline constexpr std::uint8_t kLastNumber = kDoubleBase + kMaxDoubleDecimals;
inline constexpr std::uint8_t kEmpty = 250;
inline constexpr std::uint8_t kNotInFile = 251;
inline constexpr std::uint8_t kText = 252;
inline constexpr std::uint8_t kMissing = 253;

inline bool IsNumber(std::uint8_t t) {
    return t <= kLastNumber;
}
inline bool IsUnits(std::uint8_t t) {
    return t < kDoubleBase;
}
inline int Decimals(std::uint8_t t) {
    if (t <= kMaxDecimals) return t;
    if (t < kDoubleBase) return t - kTextBase;
    return t <= kLastNumber ? t - kDoubleBase : 0;
}
// The double of a cell's value: units over a power of ten, both exact, so
// the quotient is the double nearest the decimal, as reading the text gives.
double Number(std::int64_t value, std::uint8_t t);
// How the table keeps the cell `text`: its value and tag. True when the text
// must be kept as well (text cells, numbers written unusually).
bool OfText(std::string_view text, std::int64_t& value, std::uint8_t& t);
}  // namespace tag

// The cells of one row at once, for loops over many of them.
class TRowCells {
  public:
    bool IsNumber(std::size_t column) const { return tag::IsNumber(tags_[column]); }
    bool IsEmpty(std::size_t column) const { return tags_[column] == tag::kEmpty; }
    double Number(std::size_t column) const {
        const std::uint8_t t = tags_[column];
        return tag::IsUnits(t) ? static_cast<double>(values_[column]) / kPow10[tag::Decimals(t)]
                               : tag::Number(values_[column], t);
    }
    int Decimals(std::size_t column) const { return tag::Decimals(tags_[column]); }
    // The number as units of its last decimal (Number() * 10^Decimals()),
    // exact; false for cells kept as a double and for cells of no number.
    bool Units(std::size_t column, std::int64_t& units) const {
        units = values_[column];
        return tag::IsUnits(tags_[column]);
    }
    // Both cells hold the same thing, written the same way.
    bool Same(std::size_t column, const TRowCells& other, std::size_t otherColumn) const {
        return tags_[column] == other.tags_[otherColumn] &&
               values_[column] == other.values_[otherColumn];
    }
    // What a cell holds and how it was written, to compare with a cell of a
    // row whose storage may be gone by then.
    struct TKey {
        std::int64_t Value = 0;
        std::uint8_t Tag = tag::kMissing;
        bool operator==(const TKey&) const = default;
    };
    TKey Key(std::size_t column) const { return {values_[column], tags_[column]}; }

  private:
    friend class TTable;
    friend class TRowJudge;
    TRowCells(const std::int64_t* values, const std::uint8_t* tags)
        : values_(values), tags_(tags) {}
    const std::int64_t* values_;
    const std::uint8_t* tags_;
};

class TParser;

class TTable {
  public:
    TTable() = default;
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;
    TTable(TTable&&) = default;
    TTable& operator=(TTable&&) = default;

    std::size_t RowCount() const { return rowKinds_.size(); }
    // Value columns; the file name column is not one of them.
    std::size_t ColumnCount() const { return columns_.size(); }
    std::size_t FeatureCount() const { return features_.size(); }

    const TColumn& Column(std::size_t column) const { return columns_[column]; }
    const TFeature& Feature(std::size_t feature) const { return features_[feature]; }
    const std::vector<TColumn>& Columns() const { return columns_; }
    const std::vector<TFeature>& Features() const { return features_; }

    // The data file's name: the first cell of a data row, NAME of an error row.
    std::string_view RowName(std::size_t row) const;
    TRowKind RowKind(std::size_t row) const { return static_cast<TRowKind>(rowKinds_[row]); }
    bool IsErrorRow(std::size_t row) const { return RowKind(row) == TRowKind::Error; }
    // Cells the row held in the file, its first included. A data row that
    // holds other than ColumnCount() + 1 cells is malformed: missing cells
    // are Missing, extra ones are dropped.
    std::size_t RowCellsFound(std::size_t row) const { return rowCells_[row]; }
    std::size_t ErrorRowCount() const { return errorRows_; }
    std::size_t MalformedRowCount() const { return malformedRows_; }
    // The input ended in a row without line end: a row cut off in its
    // writing, which the table leaves out. Its first cell as far as it goes.
    bool HasUnfinishedRow() const { return unfinished_; }
    std::string_view UnfinishedRowName() const { return unfinishedName_; }

    TCellKind KindAt(std::size_t row, std::size_t column) const;
    bool IsNumberAt(std::size_t row, std::size_t column) const {
        return tag::IsNumber(Tag(row, column));
    }
    // The number of a Number cell; 0 for any other cell.
    double NumberAt(std::size_t row, std::size_t column) const {
        return RowCells(row).Number(column);
    }
    // The decimals of a Number cell; 0 for any other cell.
    int DecimalsAt(std::size_t row, std::size_t column) const {
        return tag::Decimals(Tag(row, column));
    }
    TRowCells RowCells(std::size_t row) const { return rows_[row]; }
    TCell CellAt(std::size_t row, std::size_t column) const;
    // The cell's text as the file holds it (numbers in their written form;
    // an empty text for Empty and Missing cells, " " for NotInFile).
    std::string CellText(std::size_t row, std::size_t column) const;

    // Adds the rows of `part`, a table of the same columns read from the
    // bytes that follow (TParser for a part); its cells stay where they are,
    // so the views of its rows stay good. `part` is left empty.
    void Append(TTable&& part);

  private:
    friend class TParser;
    friend class TRowJudge;

    struct TTextCell {
        std::uint64_t Cell;  // row * ColumnCount() + column
        std::uint32_t Text;  // index into texts_
    };

    // The cells are kept in blocks of rows, so that a growing table never
    // holds its cells twice while it moves them; each row knows where its
    // cells lie, so tables read in parts join without moving cells. A block
    // holds about kBlockCells cells, at least one row.
    static constexpr std::size_t kBlockCells = std::size_t{1} << 14;
    struct TBlock {
        std::unique_ptr<std::int64_t[]> Values;  // units, or the bits of a double
        std::unique_ptr<std::uint8_t[]> Tags;
    };

    std::uint8_t Tag(std::size_t row, std::size_t column) const { return rows_[row].tags_[column]; }
    std::uint64_t CellId(std::size_t row, std::size_t column) const {
        return std::uint64_t{row} * columns_.size() + column;
    }
    std::string_view TextOf(std::uint64_t cell) const;
    std::uint32_t Intern(std::string_view text);
    // Takes the value columns; before the first row.
    void SetColumns(std::vector<TColumn> columns, std::vector<TFeature> features);
    // The cells of row RowCount(), the one being read; the reader writes
    // each of them, then the row is added.
    void StartRow(std::int64_t*& values, std::uint8_t*& tags);
    void AddRow(std::int64_t* values, std::uint8_t* tags, TRowKind kind, std::size_t cells);
    // Makes the cells of the row from `from` on Missing.
    void ClearCells(std::int64_t* values, std::uint8_t* tags, std::size_t from) const;

    std::vector<TColumn> columns_;
    std::vector<TFeature> features_;

    std::vector<TBlock> blocks_;
    std::size_t blockRows_ = 1;         // rows a block holds
    std::size_t blockUsed_ = 0;         // rows of the last block in use
    std::vector<TRowCells> rows_;       // where each row's cells lie
    std::vector<TTextCell> textCells_;  // ascending by Cell
    std::deque<std::string> texts_;     // each distinct text once
    std::unordered_map<std::string_view, std::uint32_t> textIndex_;

    std::string names_;                    // the row names, one after the other
    std::vector<std::uint64_t> nameEnds_;  // end of each row's name in names_
    std::vector<std::uint8_t> rowKinds_;
    std::vector<std::uint32_t> rowCells_;
    std::size_t errorRows_ = 0;
    std::size_t malformedRows_ = 0;
    bool unfinished_ = false;
    std::string unfinishedName_;
};

}  // namespace quelt::results
