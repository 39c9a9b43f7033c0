#pragma once
// TSummaryModel: quelt-report's summary of a result file as a table model,
// one row per value column (feature and kind), in the file's order or with
// the features out of tolerance first (most verdicts out first).

#include <memory>
#include <vector>

#include <QAbstractTableModel>

#include "results/window/result_data.h"

namespace quelt {

class TSummaryModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TSummaryModel(QObject* parent = nullptr);

    void SetData(std::shared_ptr<const TResultFigures> figures);
    void SetOutOfToleranceFirst(bool first);
    bool OutOfToleranceFirst() const { return outFirst_; }

    // The result's value column shown in `row`; -1 for none.
    int ValueColumnOf(int row) const;
    // The row that shows value column `column`; -1 for none.
    int RowOf(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    void Order();
    bool FeatureOut(std::size_t column) const;

    std::shared_ptr<const TResultFigures> data_;
    bool outFirst_ = false;
    std::vector<int> order_;  // row -> value column
};

}  // namespace quelt
