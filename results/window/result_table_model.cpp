/*
 * Answers the table control's questions about a result file one cell at a time, reading the shared
 * table on each call. Data comes in two steps: SetData puts in a table and drops the old figures,
 * then SetFigures adds the verdicts worked out from that same table. In between, StateOf answers
 * None, so the cells show their text without tolerance colours. Cell and CellToolTip both split
 * off column 0, the file name, and shift the other columns down by one to reach the table's own
 * value columns.
 */
#include "results/window/result_table_model.h"

#include <vector>

#include "results/number.h"

namespace quelt {

namespace {

using results::TCellKind;
using results::TRule;
using results::TState;

constexpr int kOutFeaturesNamed = 8;  // in a file name's tooltip

std::string Fixed(double value, int decimals) {
    return results::FormatFixed(value, decimals);
}

// Only a value above zero gets a sign added; a negative one brings its own minus.
std::string Signed(double value, int decimals) {
    return (value > 0 ? "+" : "") + Fixed(value, decimals);
}

std::string Joined(const std::vector<std::string>& parts, std::string_view between) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += between;
        out += parts[i];
    }
    return out;
}

// VerdictText calls this for verdicts other than EXC; a one-sided tolerance names just the limit
// it has.
std::string LimitsLine(const results::TVerdict& v) {
    if (v.HasLower && v.HasUpper)
        return "Limits " + Fixed(v.Lower, v.Decimals) + " to " + Fixed(v.Upper, v.Decimals);
    if (v.HasUpper) return "Upper limit " + Fixed(v.Upper, v.Decimals);
    return "Lower limit " + Fixed(v.Lower, v.Decimals);
}

// Missing is the one kind that leaves the switch: the row ends before this column, so the line
// tells how many cells the row does hold.
std::string CellLine(const results::TTable& table, std::size_t row, std::size_t column) {
    switch (table.KindAt(row, column)) {
        case TCellKind::Number:
        case TCellKind::Text:
            return "Value " + std::string(table.CellText(row, column));
        case TCellKind::Empty:
            return "Empty: the field is blank in the data file";
        case TCellKind::NotInFile:
            return "Not in the data file";
        case TCellKind::Missing:
            break;
    }
    return "No such cell: the row holds " + std::to_string(table.RowCellsFound(row)) + " cells";
}

}  // namespace

// Judges the cell's feature afresh from the table, so it needs no figures; the answer is empty
// when there is no verdict. An ACT of 25.032 against limits 24.980 and 25.020 gives three lines:
// the verdict with the value, the limits, and "Excess +0.012 above the upper limit". In tolerance,
// the third line is left out.
std::string VerdictText(const results::TTable& table, std::size_t row, std::size_t feature) {
    const results::TVerdict v = results::Judge(table, row, feature);
    if (v.State == TState::None) return {};
    const bool out = v.State == TState::Out;
    const std::string verdict = out ? "Out of tolerance" : "In tolerance";
    const std::string rule(results::RuleName(v.Rule));
    std::string value = Fixed(v.Value, v.Decimals);
    // An EXC verdict ends here, without the lines on limits and excess.
    if (v.Rule == TRule::Exc) {
        const auto c =
            static_cast<std::size_t>(table.Feature(feature).ColumnOf(results::TKind::Exc));
        // A blank EXC field has no number to show, so the word takes the place of the formatted
        // value.
        if (table.KindAt(row, c) == TCellKind::Empty) value = "empty";
        return verdict + " (EXC " + value + ")";
    }
    std::vector<std::string> lines{verdict + " (" + rule + " " + value + ")", LimitsLine(v)};
    if (out)
        lines.push_back("Excess " + Signed(v.Excess, v.Decimals) + " " +
                        (v.Excess > 0 ? "above the upper limit" : "below the lower limit"));
    return Joined(lines, "\n");
}

void TResultTableModel::SetData(std::shared_ptr<const TResultData> data) {
    data_ = std::move(data);
    // Verdicts are looked up by row and feature index, so old ones would colour the wrong cells of
    // the new table.
    figures_.reset();
}

bool TResultTableModel::SetFigures(std::shared_ptr<const TResultFigures> figures) {
    // Compares the object, not the path: figures of an earlier read of the same file are refused
    // too, as its rows may differ. A refusal leaves the present figures in place.
    if (!figures || !data_ || figures->Source != data_) return false;
    figures_ = std::move(figures);
    return true;
}

results::TState TResultTableModel::StateOf(std::size_t row, std::size_t feature) const {
    return figures_ ? figures_->Verdicts.StateOf(row, feature) : TState::None;
}

int TResultTableModel::RowCount() const {
    return data_ ? static_cast<int>(data_->Table.RowCount()) : 0;
}

int TResultTableModel::ColumnCount() const {
    // The extra column is the file name; without data there are no columns at all, not one.
    return data_ ? static_cast<int>(data_->Table.ColumnCount()) + 1 : 0;
}

TTableCell TResultTableModel::Cell(int row, int column) const {
    if (!data_) return {};
    const auto r = static_cast<std::size_t>(row);
    // Must come before the cast below: ValueColumn(0) is -1, which would turn into a huge index.
    if (column == 0) return NameCell(r);
    return ValueCell(r, static_cast<std::size_t>(ValueColumn(column)));
}

std::string TResultTableModel::CellToolTip(int row, int column) const {
    if (!data_) return {};
    const auto r = static_cast<std::size_t>(row);
    if (column == 0) return NameTip(r);
    return CellTip(r, static_cast<std::size_t>(ValueColumn(column)));
}

TTableCell TResultTableModel::NameCell(std::size_t row) const {
    const results::TTable& table = data_->Table;
    const bool error = table.IsErrorRow(row);
    TTableCell cell;
    cell.Text = table.RowName(row);
    cell.Italic = error;
    cell.Bold = RowOut(row);
    // The error colour goes before the out-of-tolerance colour.
    if (error)
        cell.Foreground = kErrorTextColor;
    else if (cell.Bold)
        cell.Foreground = kOutNameColor;
    return cell;
}

bool TResultTableModel::RowOut(std::size_t row) const {
    // Spares the walk over the features for each name cell when the whole table is in tolerance.
    if (!figures_ || figures_->Verdicts.OutRows() == 0) return false;
    for (std::size_t f = 0; f < data_->Table.FeatureCount(); ++f)
        if (StateOf(row, f) == TState::Out) return true;
    return false;
}

TTableCell TResultTableModel::ValueCell(std::size_t row, std::size_t column) const {
    const results::TTable& table = data_->Table;
    TTableCell cell;
    // Error rows return early, so they get no background; value columns after the first stay
    // blank.
    if (table.IsErrorRow(row)) {
        if (column == 0)
            cell.Text = std::string(results::kErrorRowText) + std::string(table.RowName(row));
        cell.Foreground = kErrorTextColor;
        cell.Italic = true;
        return cell;
    }
    cell.Text = table.CellText(row, column);
    if (table.KindAt(row, column) == TCellKind::Number) cell.Align = TAlign::Right;
    cell.Background = CellBackground(row, column);
    return cell;
}

std::optional<TColor> TResultTableModel::CellBackground(std::size_t row, std::size_t column) const {
    const results::TTable& table = data_->Table;
    // Tested first, so a cell not in the file stays grey even where its feature is out of
    // tolerance.
    if (table.KindAt(row, column) == TCellKind::NotInFile) return kNotInFileColor;
    const results::TColumn& c = table.Column(column);
    // A column of no feature has a negative index, which must not reach the cast below.
    if (c.Feature < 0) return {};
    const auto feature = static_cast<std::size_t>(c.Feature);
    if (StateOf(row, feature) != TState::Out) return {};
    // As the charts and the report mark them: every value a rule judges, not
    // only the one whose rule gave the verdict; nominal and tolerances pale.
    const bool judged = c.Kind == results::TKind::Act || c.Kind == results::TKind::Dev ||
                        c.Kind == results::TKind::Exc;
    // With ACT out of tolerance, a number under DEV turns red as well, while NOM and a blank EXC
    // turn pale.
    return judged && table.IsNumberAt(row, column) ? kOutColor : kOutFeatureColor;
}

std::string TResultTableModel::CellTip(std::size_t row, std::size_t column) const {
    const results::TTable& table = data_->Table;
    std::vector<std::string> lines{std::string(table.RowName(row)), table.Column(column).Title};
    if (table.IsErrorRow(row)) {
        lines.push_back(std::string(results::kErrorRowText) + std::string(table.RowName(row)));
        return Joined(lines, "\n");
    }
    lines.push_back(CellLine(table, row, column));
    const std::int32_t feature = table.Column(column).Feature;
    // VerdictText could answer without figures; waiting for them keeps the tooltip in step with
    // the colours.
    if (feature >= 0 && figures_) {
        std::string verdict = VerdictText(table, row, static_cast<std::size_t>(feature));
        if (!verdict.empty()) lines.push_back(std::move(verdict));
    }
    return Joined(lines, "\n");
}

std::string TResultTableModel::NameTip(std::size_t row) const {
    const results::TTable& table = data_->Table;
    std::vector<std::string> lines{std::string(table.RowName(row))};
    if (table.IsErrorRow(row)) {
        lines.push_back(std::string(results::kErrorRowText) + std::string(table.RowName(row)));
        return Joined(lines, "\n");
    }
    std::vector<std::string> out;
    // Counts the features past the named ones: with 10 out of tolerance, eight are named and " and
    // 2 more" follows.
    std::size_t more = 0;
    for (std::size_t f = 0; f < table.FeatureCount(); ++f) {
        if (StateOf(row, f) != TState::Out) continue;
        if (out.size() < kOutFeaturesNamed)
            out.push_back(table.Feature(f).Name());
        else
            ++more;
    }
    // Also the way out while there are no figures yet, as StateOf then finds nothing out.
    if (out.empty()) return Joined(lines, "\n");
    std::string named = Joined(out, ", ");
    if (more > 0) named += " and " + std::to_string(more) + " more";
    lines.push_back("Out of tolerance: " + named);
    return Joined(lines, "\n");
}

TTableColumn TResultTableModel::Column(int column) const {
    const std::string fileName(results::kFileNameTitle);
    if (column == 0) return {fileName, fileName, TCheck::None};
    // An index equal to ColumnCount is valid because of the shift by one: with 15 value columns,
    // model column 15 is value column 14.
    if (!data_ || column < 0 || column > static_cast<int>(data_->Table.ColumnCount())) return {};
    const results::TColumn& c = data_->Table.Column(static_cast<std::size_t>(ValueColumn(column)));
    if (c.Feature < 0) return {c.Title, c.Title, TCheck::None};
    // Two short lines keep the columns narrow.
    return {data_->Table.Feature(static_cast<std::size_t>(c.Feature)).Name() + "\n" +
                std::string(results::KindName(c.Kind)),
            c.Title, TCheck::None};
}

}  // namespace quelt
