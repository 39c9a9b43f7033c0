#pragma once
// TTableView: the Qt maker of the table control (platform/table.h). A
// QTableView over an adapter that asks the layer's TTableModel for the cells
// Qt paints, keeping the last cell asked for, since Qt asks one cell for each
// of its roles in a row. Column 0 stays in place when the template asks for
// it (TFrozenTableView).

#include <cstdint>
#include <functional>
#include <string_view>
#include <tuple>
#include <vector>

#include <QAbstractTableModel>

#include "platform/dialog_template.h"
#include "platform/qt/frozen_table_view.h"
#include "platform/table.h"

namespace quelt {

class TTableAdapter : public QAbstractTableModel {
  public:
    TTableAdapter(QWidget* view, QObject* parent);
    void SetModel(TTableModel* model);
    TTableModel* Model() const { return model_; }
    // What the view must ask anew.
    void Reset();
    void Changed();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const TTableCell& CellAt(int row, int column) const;

    QWidget* view_;
    TTableModel* model_ = nullptr;
    mutable int cachedRow_ = -1;
    mutable int cachedColumn_ = -1;
    mutable TTableCell cached_;
};

class TTableView : public TFrozenTableView, public TTable {
    Q_OBJECT
  public:
    // `style`: the control's template style (kTableFrozenFirstColumn, ...).
    TTableView(QWidget* parent, unsigned style);

    void SetModel(TTableModel* model) override;
    TTableModel* Model() const override { return adapter_->Model(); }
    void Reload() override;
    void Reset() override;
    void Refresh() override;
    void FitColumns(int room) override;
    int CurrentRow() const override;
    int CurrentColumn() const override;
    void SetCurrent(int row, int column) override;
    std::vector<int> SelectedRows() const override;
    void SetOnCurrentChanged(std::function<void(int row, int column)> changed) override;
    void SetOnActivated(std::function<void(int row, int column)> activated) override;
    int ColumnWidth(int column) const override;
    void SetColumnWidth(int column, int width) override;
    void SetDefaultColumnWidth(int width) override;
    int TextWidth(std::string_view text, bool caption) const override;

    TTableAdapter* Adapter() const { return adapter_; }

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The current cell and the selection by row keys, noted as they change:
    // by the time of a reload the model may have moved its rows.
    void NoteSelection();

    TTableAdapter* adapter_;
    bool textRows_;
    bool reloading_ = false;
    std::function<void(int, int)> currentChanged_;
    std::function<void(int, int)> activated_;
    std::int64_t currentKey_ = -1;
    int currentColumn_ = -1;
    std::vector<std::tuple<std::int64_t, int, int>> selectedKeys_;  // key, left, right
};

}  // namespace quelt
