#include "results/table.h"

#include <algorithm>

#include "results/number.h"

namespace quelt::results {

namespace {

constexpr std::string_view kKindNames[kKinds] = {"ACT", "NOM", "UTOL", "LTOL", "DEV", "EXC"};

}  // namespace

std::string_view KindName(TKind kind) {
    const auto k = static_cast<int>(kind);
    return k < kKinds ? kKindNames[k] : std::string_view();
}

bool TFeature::Has(TKind kind) const {
    return ColumnOf(kind) >= 0;
}

std::int32_t TFeature::ColumnOf(TKind kind) const {
    const auto k = static_cast<int>(kind);
    return k < kKinds ? Columns[static_cast<std::size_t>(k)] : -1;
}

std::string TFeature::Name() const {
    return "ADR:" + Address + " SY:" + SY;
}

std::string_view TTable::RowName(std::size_t row) const {
    const std::size_t from = row == 0 ? 0 : nameEnds_[row - 1];
    return std::string_view(names_).substr(from, nameEnds_[row] - from);
}

TCellKind TTable::KindAt(std::size_t row, std::size_t column) const {
    const std::uint8_t tag = Tag(row, column);
    if (tag <= kTextBase + kMaxDecimals) return TCellKind::Number;
    switch (tag) {
        case kTagEmpty:
            return TCellKind::Empty;
        case kTagNotInFile:
            return TCellKind::NotInFile;
        case kTagText:
            return TCellKind::Text;
        default:
            return TCellKind::Missing;
    }
}

std::string_view TTable::TextOf(std::uint64_t cell) const {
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
        if (Tag(row, column) >= kTextBase) cell.Text = TextOf(CellId(row, column));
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
    blockShift_ = 8;
    while (blockShift_ > 0 && (std::size_t{1} << blockShift_) * columns_.size() > kBlockCells)
        --blockShift_;
}

void TTable::StartRow(double*& numbers, std::uint8_t*& tags) {
    const std::size_t row = RowCount();
    const std::size_t columns = columns_.size();
    if ((row >> blockShift_) >= blocks_.size()) {
        const std::size_t cells = (std::size_t{1} << blockShift_) * columns;
        TBlock block;
        block.Numbers = std::make_unique_for_overwrite<double[]>(cells);
        block.Tags = std::make_unique_for_overwrite<std::uint8_t[]>(cells);
        blocks_.push_back(std::move(block));
    }
    const std::size_t offset = Offset(row, 0);
    numbers = blocks_[row >> blockShift_].Numbers.get() + offset;
    tags = blocks_[row >> blockShift_].Tags.get() + offset;
    std::fill(numbers, numbers + columns, 0.0);
    std::fill(tags, tags + columns, kTagMissing);
}

std::uint32_t TTable::Intern(std::string_view text) {
    const auto it = textIndex_.find(text);
    if (it != textIndex_.end()) return it->second;
    const auto id = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back(text);
    textIndex_.emplace(texts_.back(), id);
    return id;
}

}  // namespace quelt::results
