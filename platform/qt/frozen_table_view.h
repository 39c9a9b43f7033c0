#pragma once
// TFrozenTableView: a table view whose first column stays in place while
// the others scroll sideways. A second view over the same model and the
// same selection shows column 0 on top of the first; the two scroll up and
// down together. The header row stays in place as in any table view.
// SetFrozenColumn(false) makes it an ordinary table view.

#include <QTableView>

namespace quelt {

class TFrozenTableView : public QTableView {
    Q_OBJECT
  public:
    explicit TFrozenTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void setSelectionModel(QItemSelectionModel* selectionModel) override;
    // The view of the frozen column (for tests and for its width).
    QTableView* FrozenView() const { return frozen_; }
    void SetFrozenColumn(bool frozen);
    bool HasFrozenColumn() const { return frozenOn_; }
    // Sets both scroll bars at once, also right after the model was reset.
    void KeepScroll(int horizontal, int vertical);
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;

  private:
    // Every column but the first is hidden in the frozen view.
    void HideOtherColumns();
    void UpdateFrozenGeometry();

    QTableView* frozen_;
    bool frozenOn_ = true;
};

}  // namespace quelt
