/*
 * Lays a second table view, showing only column 0, over the left edge of the main one. Both share
 * the model and the selection, and signals keep row heights, the width of column 0 and the
 * vertical position equal. HideOtherColumns brings the overlay in line with the model, and
 * UpdateFrozenGeometry places it whenever a size changes.
 */
#include "platform/qt/frozen_table_view.h"

#include <algorithm>

#include <QHeaderView>
#include <QScrollBar>

namespace quelt {

TFrozenTableView::TFrozenTableView(QWidget* parent)
    : QTableView(parent), frozen_(new QTableView(this)) {
    frozen_->setObjectName(QStringLiteral("frozenColumn"));
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    // The width comes from this view alone, through the sectionResized connection below.
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    // Both are children of this widget; the overlay must be the upper one or the scrolling cells
    // would cover it.
    viewport()->stackUnder(frozen_);
    setHorizontalScrollMode(ScrollPerPixel);
    // Both views must scroll in the same unit, since their scroll bar values are copied to each
    // other unchanged.
    setVerticalScrollMode(ScrollPerPixel);
    frozen_->setVerticalScrollMode(ScrollPerPixel);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (section != 0) return;
                frozen_->setColumnWidth(0, size);
                UpdateFrozenGeometry();
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { frozen_->setRowHeight(section, size); });
    // The two connections form a ring that ends by itself: setValue() with the value already set
    // emits nothing.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
}

void TFrozenTableView::setModel(QAbstractItemModel* model) {
    // model() still returns the old model here. Left connected, it would go on calling
    // HideOtherColumns after being replaced.
    if (QAbstractItemModel* old = this->model()) old->disconnect(this);
    QTableView::setModel(model);
    frozen_->setModel(model);
    // setModel() gives the frozen view a selection model of its own, so the shared one has to be
    // set after it.
    frozen_->setSelectionModel(selectionModel());
    if (model) {
        // After a reset the frozen view shows every column again.
        connect(model, &QAbstractItemModel::modelReset, this, &TFrozenTableView::HideOtherColumns);
        connect(model, &QAbstractItemModel::columnsInserted, this,
                &TFrozenTableView::HideOtherColumns);
    }
    HideOtherColumns();
}

void TFrozenTableView::setSelectionModel(QItemSelectionModel* selectionModel) {
    QTableView::setSelectionModel(selectionModel);
    // Within setModel the frozen view gets the model and the selection after this.
    if (selectionModel && frozen_->model() == selectionModel->model())
        frozen_->setSelectionModel(selectionModel);
}

void TFrozenTableView::HideOtherColumns() {
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 1; c < columns; ++c) frozen_->setColumnHidden(c, true);
    if (columns > 0) {
        frozen_->setColumnHidden(0, false);
        frozen_->setColumnWidth(0, columnWidth(0));
    }
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // Without columns the overlay is hidden, whatever frozenOn_ says.
    frozen_->setVisible(frozenOn_ && columns > 0);
    UpdateFrozenGeometry();
}

void TFrozenTableView::SetFrozenColumn(bool frozen) {
    frozenOn_ = frozen;
    HideOtherColumns();
}

void TFrozenTableView::KeepScroll(int horizontal, int vertical) {
    updateGeometries();  // the scroll ranges of the new rows and columns
    // setValue() cuts a value to the current range, so with the old ranges a far position could be
    // lost.
    horizontalScrollBar()->setValue(horizontal);
    verticalScrollBar()->setValue(vertical);
}

void TFrozenTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    UpdateFrozenGeometry();
}

void TFrozenTableView::updateGeometries() {
    // The base class settles the header and viewport sizes that the overlay is measured from, so
    // it goes first.
    QTableView::updateGeometries();
    UpdateFrozenGeometry();
}

QModelIndex TFrozenTableView::moveCursor(CursorAction cursorAction,
                                         Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // Moving left must not leave the current cell hidden under the frozen column.
    if (frozenOn_ && cursorAction == MoveLeft && current.column() > 0 &&
        visualRect(current).topLeft().x() < frozen_->columnWidth(0)) {
        // Scrolls so that the cell starts at the frozen column's right edge. With the bar at 300,
        // the cell at x 40 and a frozen width of 100, the bar goes to 240 and the cell to x 100.
        const int shift = horizontalScrollBar()->value() + visualRect(current).topLeft().x() -
                          frozen_->columnWidth(0);
        horizontalScrollBar()->setValue(shift);
    }
    return current;
}

void TFrozenTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!frozenOn_ || !index.isValid() || index.column() > 0)
        return QTableView::scrollTo(index, hint);
    // Column 0 is always in sight: only the rows scroll to it.
    const int beside = std::max(0, columnAt(columnWidth(0) + 1));
    // Aiming at the column just right of the frozen one keeps the base class from scrolling
    // sideways back to column 0. columnAt() gives -1 where no column is, which becomes 0.
    QTableView::scrollTo(model()->index(index.row(), beside), hint);
}

void TFrozenTableView::UpdateFrozenGeometry() {
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The position is relative to the whole widget, not the viewport, so it skips the row header
    // and the frame. The height includes the column header, which lines the rows up.
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), columnWidth(0),
                         viewport()->height() + horizontalHeader()->height());
}

}  // namespace quelt
