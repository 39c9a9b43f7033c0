#include "results/window/result_table_model.h"

#include <QFont>
#include <QStringList>

#include "results/number.h"

namespace quelt {

namespace {

using results::TCellKind;
using results::TRule;
using results::TState;

constexpr int kOutFeaturesNamed = 8;  // in a file name's tooltip

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Fixed(double value, int decimals) {
    return Q(results::FormatFixed(value, decimals));
}

QString Signed(double value, int decimals) {
    return (value > 0 ? QStringLiteral("+") : QString()) + Fixed(value, decimals);
}

QString LimitsLine(const results::TVerdict& v) {
    if (v.HasLower && v.HasUpper)
        return QStringLiteral("Limits %1 to %2")
            .arg(Fixed(v.Lower, v.Decimals), Fixed(v.Upper, v.Decimals));
    if (v.HasUpper) return QStringLiteral("Upper limit %1").arg(Fixed(v.Upper, v.Decimals));
    return QStringLiteral("Lower limit %1").arg(Fixed(v.Lower, v.Decimals));
}

QString CellLine(const results::TTable& table, std::size_t row, std::size_t column) {
    switch (table.KindAt(row, column)) {
        case TCellKind::Number:
        case TCellKind::Text:
            return QStringLiteral("Value %1").arg(Q(table.CellText(row, column)));
        case TCellKind::Empty:
            return QStringLiteral("Empty: the field is blank in the data file");
        case TCellKind::NotInFile:
            return QStringLiteral("Not in the data file");
        case TCellKind::Missing:
            break;
    }
    return QStringLiteral("No such cell: the row holds %1 cells").arg(table.RowCellsFound(row));
}

}  // namespace

QString VerdictText(const results::TTable& table, std::size_t row, std::size_t feature) {
    const results::TVerdict v = results::Judge(table, row, feature);
    if (v.State == TState::None) return {};
    const bool out = v.State == TState::Out;
    const QString rule = Q(results::RuleName(v.Rule));
    QString value = Fixed(v.Value, v.Decimals);
    if (v.Rule == TRule::Exc) {
        const auto c =
            static_cast<std::size_t>(table.Feature(feature).ColumnOf(results::TKind::Exc));
        if (table.KindAt(row, c) == TCellKind::Empty) value = QStringLiteral("empty");
        return QStringLiteral("%1 (EXC %2)").arg(out ? "Out of tolerance" : "In tolerance", value);
    }
    QStringList lines{
        QStringLiteral("%1 (%2 %3)").arg(out ? "Out of tolerance" : "In tolerance", rule, value),
        LimitsLine(v)};
    if (out)
        lines << QStringLiteral("Excess %1 %2")
                     .arg(Signed(v.Excess, v.Decimals),
                          v.Excess > 0 ? "above the upper limit" : "below the lower limit");
    return lines.join('\n');
}

TResultTableModel::TResultTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TResultTableModel::SetData(std::shared_ptr<const TResultData> data) {
    beginResetModel();
    data_ = std::move(data);
    figures_.reset();
    endResetModel();
}

void TResultTableModel::SetFigures(std::shared_ptr<const TResultFigures> figures) {
    if (!figures || !data_ || figures->Source != data_) return;
    figures_ = std::move(figures);
    if (rowCount() == 0) return;
    // Only the looks change; the view asks again for what it shows.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                     {Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole, Qt::ToolTipRole});
}

results::TState TResultTableModel::StateOf(std::size_t row, std::size_t feature) const {
    return figures_ ? figures_->Verdicts.StateOf(row, feature) : TState::None;
}

int TResultTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !data_) return 0;
    return static_cast<int>(data_->Table.RowCount());
}

int TResultTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !data_) return 0;
    return static_cast<int>(data_->Table.ColumnCount()) + 1;
}

QVariant TResultTableModel::data(const QModelIndex& index, int role) const {
    if (!data_ || !index.isValid()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (index.column() == 0) return NameData(row, role);
    return CellData(row, static_cast<std::size_t>(ValueColumn(index.column())), role);
}

QVariant TResultTableModel::NameData(std::size_t row, int role) const {
    const results::TTable& table = data_->Table;
    const bool error = table.IsErrorRow(row);
    switch (role) {
        case Qt::DisplayRole:
            return Q(table.RowName(row));
        case Qt::ToolTipRole:
            return NameTip(row);
        case Qt::FontRole: {
            QFont font;
            font.setItalic(error);
            font.setBold(RowOut(row));
            return font;
        }
        case Qt::ForegroundRole:
            if (error) return kErrorTextColor;
            return RowOut(row) ? QVariant(kOutNameColor) : QVariant();
        default:
            return {};
    }
}

bool TResultTableModel::RowOut(std::size_t row) const {
    if (!figures_ || figures_->Verdicts.OutRows() == 0) return false;
    for (std::size_t f = 0; f < data_->Table.FeatureCount(); ++f)
        if (StateOf(row, f) == TState::Out) return true;
    return false;
}

QVariant TResultTableModel::CellData(std::size_t row, std::size_t column, int role) const {
    const results::TTable& table = data_->Table;
    const bool error = table.IsErrorRow(row);
    switch (role) {
        case Qt::DisplayRole:
            if (error) return column == 0 ? Q(results::kErrorRowText) + Q(table.RowName(row)) : "";
            return Q(table.CellText(row, column));
        case Qt::TextAlignmentRole:
            if (error || table.KindAt(row, column) != TCellKind::Number)
                return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            return error ? QVariant() : CellBackground(row, column);
        case Qt::ForegroundRole:
            return error ? QVariant(kErrorTextColor) : QVariant();
        case Qt::FontRole: {
            if (!error) return {};
            QFont font;
            font.setItalic(true);
            return font;
        }
        case Qt::ToolTipRole:
            return CellTip(row, column);
        default:
            return {};
    }
}

QVariant TResultTableModel::CellBackground(std::size_t row, std::size_t column) const {
    const results::TTable& table = data_->Table;
    if (table.KindAt(row, column) == TCellKind::NotInFile) return kNotInFileColor;
    const results::TColumn& c = table.Column(column);
    if (c.Feature < 0) return {};
    const auto feature = static_cast<std::size_t>(c.Feature);
    if (StateOf(row, feature) != TState::Out) return {};
    // As the charts and the report mark them: every value a rule judges, not
    // only the one whose rule gave the verdict; nominal and tolerances pale.
    const bool judged = c.Kind == results::TKind::Act || c.Kind == results::TKind::Dev ||
                        c.Kind == results::TKind::Exc;
    return judged && table.IsNumberAt(row, column) ? kOutColor : kOutFeatureColor;
}

QString TResultTableModel::CellTip(std::size_t row, std::size_t column) const {
    const results::TTable& table = data_->Table;
    QStringList lines{Q(table.RowName(row)), Q(table.Column(column).Title)};
    if (table.IsErrorRow(row)) {
        lines << Q(results::kErrorRowText) + Q(table.RowName(row));
        return lines.join('\n');
    }
    lines << CellLine(table, row, column);
    const std::int32_t feature = table.Column(column).Feature;
    if (feature >= 0 && figures_) {
        const QString verdict = VerdictText(table, row, static_cast<std::size_t>(feature));
        if (!verdict.isEmpty()) lines << verdict;
    }
    return lines.join('\n');
}

QString TResultTableModel::NameTip(std::size_t row) const {
    const results::TTable& table = data_->Table;
    QStringList lines{Q(table.RowName(row))};
    if (table.IsErrorRow(row)) {
        lines << Q(results::kErrorRowText) + Q(table.RowName(row));
        return lines.join('\n');
    }
    QStringList out;
    std::size_t more = 0;
    for (std::size_t f = 0; f < table.FeatureCount(); ++f) {
        if (StateOf(row, f) != TState::Out) continue;
        if (out.size() < kOutFeaturesNamed)
            out << Q(table.Feature(f).Name());
        else
            ++more;
    }
    if (out.isEmpty()) return lines.join('\n');
    QString named = out.join(", ");
    if (more > 0) named += QStringLiteral(" and %1 more").arg(more);
    lines << QStringLiteral("Out of tolerance: %1").arg(named);
    return lines.join('\n');
}

QVariant TResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole) return section + 1;
        return {};
    }
    if (section == 0) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return Q(results::kFileNameTitle);
        return {};
    }
    if (!data_ || section < 0 || section > static_cast<int>(data_->Table.ColumnCount())) return {};
    const results::TColumn& c = data_->Table.Column(static_cast<std::size_t>(ValueColumn(section)));
    if (role == Qt::ToolTipRole) return Q(c.Title);
    if (role != Qt::DisplayRole) return {};
    if (c.Feature < 0) return Q(c.Title);
    // Two short lines keep the columns narrow.
    return Q(data_->Table.Feature(static_cast<std::size_t>(c.Feature)).Name()) + '\n' +
           Q(results::KindName(c.Kind));
}

}  // namespace quelt
