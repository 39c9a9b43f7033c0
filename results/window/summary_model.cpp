/*
 * Shows a result's finished figures as a table through one permutation, order_, which maps each
 * row on screen to a value column of the result. Cell texts stay in the shared figures and are
 * looked up when a view asks for them. New figures come in under a full model reset, while a
 * change of sort order only rebuilds the permutation and carries selections over. Both paths end
 * in Order, so order_ and data_ have to change together.
 */
#include "results/window/summary_model.h"

#include <algorithm>
#include <numeric>

#include "results/window/result_table_model.h"

namespace quelt {

namespace {

QString Q(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TSummaryModel::TSummaryModel(QObject* parent) : QAbstractTableModel(parent) {}

void TSummaryModel::SetData(std::shared_ptr<const TResultFigures> figures) {
    beginResetModel();
    data_ = std::move(figures);
    Order();
    endResetModel();
}

void TSummaryModel::SetOutOfToleranceFirst(bool first) {
    if (first == outFirst_) return;
    outFirst_ = first;
    // The rows move, none comes or goes.
    emit layoutAboutToBeChanged();
    // Taken only after layoutAboutToBeChanged, because selection models and views make their
    // persistent indexes in answer to that signal. The value columns are noted before Order runs,
    // since the old row numbers mean nothing afterwards.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> columns;
    for (const QModelIndex& index : before) columns.push_back(ValueColumnOf(index.row()));
    Order();
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(RowOf(columns[static_cast<std::size_t>(i)]), before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// Needs data_ to be set. A negative Feature means the column belongs to no feature and is tested
// before it can become an index.
bool TSummaryModel::FeatureOut(std::size_t column) const {
    const std::int32_t f = data_->Table().Column(column).Feature;
    return f >= 0 && data_->Summary.Features[static_cast<std::size_t>(f)].Out > 0;
}

void TSummaryModel::Order() {
    order_.clear();
    if (!data_) return;
    order_.resize(data_->SummaryText.Rows.size());
    std::iota(order_.begin(), order_.end(), 0);
    if (!outFirst_) return;
    // The count is the feature's, so all its columns tie. With columns 0 and 1 in a feature with 1
    // verdict out and columns 2 and 3 in one with 4, order_ becomes 2, 3, 0, 1.
    auto outCount = [this](int column) -> std::size_t {
        const auto c = static_cast<std::size_t>(column);
        if (!FeatureOut(c)) return 0;
        return data_->Summary.Features[static_cast<std::size_t>(data_->Table().Column(c).Feature)]
            .Out;
    };
    // A feature's lines stay together and in their order.
    std::stable_sort(order_.begin(), order_.end(),
                     [&](int a, int b) { return outCount(a) > outCount(b); });
}

int TSummaryModel::ValueColumnOf(int row) const {
    if (row < 0 || row >= static_cast<int>(order_.size())) return -1;
    return order_[static_cast<std::size_t>(row)];
}

// The inverse of ValueColumnOf by linear search: with order_ 2, 3, 0, 1, column 0 is in row 2.
int TSummaryModel::RowOf(int column) const {
    const auto it = std::find(order_.begin(), order_.end(), column);
    return it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

int TSummaryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int TSummaryModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !data_) return 0;
    return static_cast<int>(data_->SummaryText.Headings.size());
}

QVariant TSummaryModel::data(const QModelIndex& index, int role) const {
    // The row test also keeps ValueColumnOf from returning -1, which would turn into a huge index
    // in the cast below.
    if (!data_ || !index.isValid() || index.row() >= rowCount()) return {};
    const auto column = static_cast<std::size_t>(ValueColumnOf(index.row()));
    const auto cell = static_cast<std::size_t>(index.column());
    const results::TTextTable& text = data_->SummaryText;
    const std::string& heading = text.Headings[cell];
    switch (role) {
        case Qt::DisplayRole:
            return Q(text.Rows[column][cell]);
        case Qt::TextAlignmentRole:
            return text.RightAligned[cell] ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                           : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            // Colour needs a feature that is out; an empty count cell stays plain even then.
            if (!FeatureOut(column)) return {};
            if ((heading == "Out" || heading == "Out %") && !text.Rows[column][cell].empty())
                return TResultTableModel::kOutColor;
            return heading == "Feature" ? QVariant(TResultTableModel::kOutFeatureColor)
                                        : QVariant();
        case Qt::ToolTipRole:
            if (heading == "Feature" || heading == "Kind")
                return Q(data_->Table().Column(column).Title);
            return {};
        default:
            return {};
    }
}

QVariant TSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !data_) return {};
    // Numbers the places on screen, so the numbers stay put when the rows are reordered.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columnCount()) return {};
    return Q(data_->SummaryText.Headings[static_cast<std::size_t>(section)]);
}

}  // namespace quelt
