/*
 * Stores the cells of a result file as a 64-bit value and a one-byte tag each, and turns them back
 * into numbers, kinds and text. The columns are set first; then each row gets storage from
 * StartRow, is filled by the reader and is recorded by AddRow. Tables read from consecutive parts
 * are joined with Append. Texts that a number cannot reproduce lie apart, in a list sorted by cell
 * id that points into a pool of distinct strings, and the tag tells whether that list needs
 * searching.
 */
#include "results/table.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "results/number.h"
#include "vocabulary/result_layout.h"

namespace quelt::results {

double tag::Number(std::int64_t value, std::uint8_t t) {
    if (IsUnits(t)) return static_cast<double>(value) / kPow10[Decimals(t)];
    return IsNumber(t) ? std::bit_cast<double>(value) : 0.0;
}

// "12.50" becomes value 1250 with tag 2 and needs no text; "+1.5" becomes 15 with tag 101 and
// does. Cells that are no number keep the value 0.
bool tag::OfText(std::string_view text, std::int64_t& value, std::uint8_t& t) {
    value = 0;
    if (text.empty()) {
        t = kEmpty;
        return false;
    }
    if (text.find_first_not_of(' ') == std::string_view::npos) {
        t = kNotInFile;
        return false;
    }
    TNumberText read;
    if (!ReadNumber(text, read)) {
        t = kText;
        return true;
    }
    if (ToUnits(read.Value, read.Decimals, value)) {
        t = static_cast<std::uint8_t>(read.Decimals);
        // "-0.000" keeps its text, which the units cannot tell from "0.000".
        if (read.Plain && !(value == 0 && std::signbit(read.Value))) return false;
        t = static_cast<std::uint8_t>(kTextBase + read.Decimals);
    } else {
        value = std::bit_cast<std::int64_t>(read.Value);
        // The decimals are capped so that the tag stays within the number range and cannot run
        // into the tags of the other kinds.
        t = static_cast<std::uint8_t>(kDoubleBase +
                                      std::min<int>(read.Decimals, kMaxDoubleDecimals));
    }
    return true;
}

std::string_view KindName(TKind kind) {
    const auto k = static_cast<int>(kind);
    return k < kKinds ? KindInfo(k).Name : std::string_view();
}

bool TFeature::Has(TKind kind) const {
    return ColumnOf(kind) >= 0;
}

std::int32_t TFeature::ColumnOf(TKind kind) const {
    const auto k = static_cast<int>(kind);
    // Other equals kKinds and would index one past the array.
    return k < kKinds ? Columns[static_cast<std::size_t>(k)] : -1;
}

std::string TFeature::Name() const {
    return FeatureTitle(Address, SY);
}

std::string_view TTable::RowName(std::size_t row) const {
    // Each name starts where the one before ends: "ab" and "cde" are kept as "abcde" with ends 2
    // and 5. The view points into names_, so adding a name may invalidate it.
    const std::size_t from = row == 0 ? 0 : nameEnds_[row - 1];
    return std::string_view(names_).substr(from, nameEnds_[row] - from);
}

TCellKind TTable::KindAt(std::size_t row, std::size_t column) const {
    const std::uint8_t t = Tag(row, column);
    if (tag::IsNumber(t)) return TCellKind::Number;
    switch (t) {
        case tag::kEmpty:
            return TCellKind::Empty;
        case tag::kNotInFile:
            return TCellKind::NotInFile;
        case tag::kText:
            return TCellKind::Text;
        default:
            return TCellKind::Missing;
    }
}

std::string_view TTable::TextOf(std::uint64_t cell) const {
    // The binary search depends on textCells_ being ascending by cell id.
    const auto it = std::lower_bound(
        textCells_.begin(), textCells_.end(), cell,
        [](const TTextCell& text, std::uint64_t wanted) { return text.Cell < wanted; });
    if (it == textCells_.end() || it->Cell != cell) return {};
    return texts_[it->Text];
}

TCell TTable::CellAt(std::size_t row, std::size_t column) const {
    TCell cell;
    cell.Kind = KindAt(row, column);
    if (cell.Kind == TCellKind::Number) {
        cell.Number = NumberAt(row, column);
        cell.Decimals = DecimalsAt(row, column);
        // Tags below kTextBase are plainly written numbers with no text kept, so the search is
        // spared for them.
        if (Tag(row, column) >= tag::kTextBase) cell.Text = TextOf(CellId(row, column));
    } else if (cell.Kind == TCellKind::Text) {
        cell.Text = TextOf(CellId(row, column));
    } else if (cell.Kind == TCellKind::NotInFile) {
        cell.Text = " ";
    }
    return cell;
}

std::string TTable::CellText(std::size_t row, std::size_t column) const {
    const TCell cell = CellAt(row, column);
    if (cell.Kind == TCellKind::Number && cell.Text.empty())
        return FormatFixed(cell.Number, cell.Decimals);
    return std::string(cell.Text);
}

void TTable::SetColumns(std::vector<TColumn> columns, std::vector<TFeature> features) {
    columns_ = std::move(columns);
    features_ = std::move(features);
    // 100 columns give 16384 / 100 = 163 rows a block. The inner maximum avoids dividing by zero
    // without columns, the outer one gives very wide rows a block each.
    blockRows_ = std::max<std::size_t>(1, kBlockCells / std::max<std::size_t>(1, columns_.size()));
}

void TTable::StartRow(std::int64_t*& values, std::uint8_t*& tags) {
    const std::size_t columns = columns_.size();
    if (blocks_.empty() || blockUsed_ == blockRows_) {
        TBlock block;
        // The arrays start uninitialised: every cell of a row has to be written, or cleared with
        // ClearCells, before it is read.
        block.Values = std::make_unique_for_overwrite<std::int64_t[]>(blockRows_ * columns);
        block.Tags = std::make_unique_for_overwrite<std::uint8_t[]>(blockRows_ * columns);
        blocks_.push_back(std::move(block));
        blockUsed_ = 0;
    }
    // The slot is not claimed yet; until AddRow raises blockUsed_, another call returns the same
    // storage.
    values = blocks_.back().Values.get() + blockUsed_ * columns;
    tags = blocks_.back().Tags.get() + blockUsed_ * columns;
}

void TTable::AddRow(std::int64_t* values, std::uint8_t* tags, TRowKind kind, std::size_t cells) {
    rows_.push_back(TRowCells(values, tags));
    rowKinds_.push_back(static_cast<std::uint8_t>(kind));
    rowCells_.push_back(static_cast<std::uint32_t>(std::min<std::size_t>(cells, UINT32_MAX)));
    ++blockUsed_;
}

void TTable::Append(TTable&& part) {
    // Must be taken before any rows are added. With 10 rows of 4 columns here, the part's cell 5
    // becomes 45, which is row 11, column 1. Shifted ids exceed those already held, so the list
    // stays sorted.
    const std::uint64_t cellBase = std::uint64_t{RowCount()} * columns_.size();
    if (!part.blocks_.empty()) {
        for (TBlock& block : part.blocks_) blocks_.push_back(std::move(block));
        // Filling goes on in the part's last block; rows still free in the previous last block
        // stay unused.
        blockUsed_ = part.blockUsed_;
    }
    rows_.insert(rows_.end(), part.rows_.begin(), part.rows_.end());
    rowKinds_.insert(rowKinds_.end(), part.rowKinds_.begin(), part.rowKinds_.end());
    rowCells_.insert(rowCells_.end(), part.rowCells_.begin(), part.rowCells_.end());
    const std::uint64_t nameBase = names_.size();
    names_ += part.names_;
    for (const std::uint64_t end : part.nameEnds_) nameEnds_.push_back(nameBase + end);
    for (const TTextCell& cell : part.textCells_)
        textCells_.push_back(TTextCell{cellBase + cell.Cell, Intern(part.texts_[cell.Text])});
    errorRows_ += part.errorRows_;
    malformedRows_ += part.malformedRows_;
    if (part.unfinished_) {
        unfinished_ = true;
        unfinishedName_ = std::move(part.unfinishedName_);
    }
    // The part's row pointers now lead into blocks owned here, so it is reset as a whole.
    part = TTable();
}

void TTable::ClearCells(std::int64_t* values, std::uint8_t* tags, std::size_t from) const {
    std::fill(values + from, values + columns_.size(), 0);
    std::fill(tags + from, tags + columns_.size(), tag::kMissing);
}

std::uint32_t TTable::Intern(std::string_view text) {
    const auto it = textIndex_.find(text);
    if (it != textIndex_.end()) return it->second;
    const auto id = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back(text);
    // The key must view the pooled string, not the caller's text, which may not outlive the call.
    // A deque keeps its elements in place when it grows at the end, so these views stay valid.
    textIndex_.emplace(texts_.back(), id);
    return id;
}

}  // namespace quelt::results
