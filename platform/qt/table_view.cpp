/*
 * Shows a TTableModel in a Qt table view. The adapter answers Qt's questions about cells and
 * captions by asking the model on demand, and the view passes ticks, caption clicks and
 * activations back to the model or to the handlers set on it. The view also remembers the current
 * cell and the selection by row key, so that Reload can find them again after a reset. Once the
 * model has changed, the view has to be told: Refresh serves for new contents in the same rows and
 * columns, while Reload or Reset is needed when their number changes. Reload restores the
 * selection and Reset drops it.
 */
#include "platform/qt/table_view.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/qt/text.h"

namespace quelt {
namespace {

QColor ToQColor(const TColor& c) {
    return QColor(c.R, c.G, c.B, c.A);
}

Qt::CheckState ToCheckState(TCheck check) {
    return check == TCheck::On        ? Qt::Checked
           : check == TCheck::Partial ? Qt::PartiallyChecked
                                      : Qt::Unchecked;
}

Qt::Alignment ToAlignment(TAlign align) {
    const Qt::Alignment h = align == TAlign::Right    ? Qt::AlignRight
                            : align == TAlign::Center ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
}

// A check box in a column's state, drawn as the style draws one.
QIcon CheckStateIcon(const QWidget* widget, Qt::CheckState state) {
    QStyle* style = widget->style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
    const qreal ratio = widget->devicePixelRatioF();
    // The pixmap is made in device pixels and then told its ratio, so the painting below goes on
    // in logical ones: a 16 by 16 box at ratio 2 gets 32 by 32 pixels and stays sharp.
    QPixmap pixmap(QSize(w, h) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap holds undefined pixels. Clearing it also lets the caption's background show
    // around the box.
    pixmap.fill(Qt::transparent);
    QStyleOptionButton option;
    option.initFrom(widget);
    option.rect = QRect(0, 0, w, h);
    // Replaces the state initFrom took from the widget, so that a focused or disabled table does
    // not change how the box looks.
    option.state = QStyle::State_Enabled;
    option.state |= state == Qt::Checked            ? QStyle::State_On
                    : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                    : QStyle::State_Off;
    QPainter painter(&pixmap);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    return QIcon(pixmap);
}

}  // namespace

// ---- The adapter -----------------------------------------------------------------

TTableAdapter::TTableAdapter(QWidget* view, QObject* parent)
    : QAbstractTableModel(parent), view_(view) {}

// Keeps the bare pointer and takes no ownership, so the model has to live until another one or
// null is set. Null makes an empty table.
void TTableAdapter::SetModel(TTableModel* model) {
    beginResetModel();
    model_ = model;
    // The new model uses the same row and column numbers, so a cell kept from the old one would
    // pass for its own. No valid index is -1, so the next CellAt has to ask.
    cachedRow_ = cachedColumn_ = -1;
    endResetModel();
}

void TTableAdapter::Reset() {
    beginResetModel();
    cachedRow_ = cachedColumn_ = -1;
    endResetModel();
}

// Announces new contents for the whole table: 3 rows and 2 columns give the range (0, 0) to (2,
// 1). The counts must be what Qt last saw, since dataChanged tells a view nothing of added or
// removed rows. An empty table still has its captions announced.
void TTableAdapter::Changed() {
    cachedRow_ = cachedColumn_ = -1;
    const int rows = rowCount(), columns = columnCount();
    if (rows > 0 && columns > 0) emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
    if (columns > 0) emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

int TTableAdapter::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() || !model_ ? 0 : model_->RowCount();
}

int TTableAdapter::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !model_ ? 0 : model_->ColumnCount();
}

// Qt asks for a cell's text, colours, font and so on in separate calls; keeping the last cell lets
// them share one call to the model. The reference points into that single slot, so it holds only
// until another cell is asked for. Callers check model_ first.
const TTableCell& TTableAdapter::CellAt(int row, int column) const {
    if (row != cachedRow_ || column != cachedColumn_) {
        cached_ = model_->Cell(row, column);
        cachedRow_ = row;
        cachedColumn_ = column;
    }
    return cached_;
}

QVariant TTableAdapter::data(const QModelIndex& index, int role) const {
    if (!model_ || !index.isValid()) return {};
    // Answered before CellAt, as a tool tip needs nothing from the cell itself and so leaves the
    // kept one alone.
    if (role == Qt::ToolTipRole) {
        const std::string tip = model_->CellToolTip(index.row(), index.column());
        return tip.empty() ? QVariant() : QVariant(QStringFromContent(tip));
    }
    const TTableCell& cell = CellAt(index.row(), index.column());
    switch (role) {
        case Qt::DisplayRole:
            return cell.Text.empty() ? QVariant() : QVariant(QStringFromContent(cell.Text));
        case Qt::BackgroundRole:
            return cell.Background ? QVariant(ToQColor(*cell.Background)) : QVariant();
        case Qt::ForegroundRole:
            return cell.Foreground ? QVariant(ToQColor(*cell.Foreground)) : QVariant();
        case Qt::FontRole: {
            // A cell that is neither bold nor italic gives no font, and the view then uses its
            // own.
            if (!cell.Bold && !cell.Italic) return {};
            QFont font = view_->font();
            font.setBold(cell.Bold);
            font.setItalic(cell.Italic);
            return font;
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(ToAlignment(cell.Align));
        case Qt::CheckStateRole:
            return cell.Check == TCheck::None ? QVariant() : QVariant(ToCheckState(cell.Check));
        default:
            return {};
    }
}

// The value Qt proposes is ignored: CheckClicked leaves the new state to the model. Changed then
// announces the whole table, so other cells and captions that the model altered along with this
// one are redrawn too.
bool TTableAdapter::setData(const QModelIndex& index, const QVariant&, int role) {
    if (!model_ || !index.isValid() || role != Qt::CheckStateRole) return false;
    if (CellAt(index.row(), index.column()).Check == TCheck::None) return false;
    model_->CheckClicked(index.row(), index.column());
    Changed();
    return true;
}

Qt::ItemFlags TTableAdapter::flags(const QModelIndex& index) const {
    if (!model_ || !index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without this flag Qt's delegate would not turn a click or Space on the box into a setData
    // call.
    if (CellAt(index.row(), index.column()).Check != TCheck::None) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TTableAdapter::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row numbers count from 1, so section 0 shows 1. They need nothing from the model.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    if (!model_ || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
        case Qt::DisplayRole:
            return QStringFromContent(model_->Column(section).Text);
        case Qt::ToolTipRole: {
            const std::string tip = model_->Column(section).ToolTip;
            return tip.empty() ? QVariant() : QVariant(QStringFromContent(tip));
        }
        // A header section has no check box of its own, so the state is drawn as an icon. A click
        // on it arrives as a click on the whole caption.
        case Qt::DecorationRole: {
            const TCheck check = model_->Column(section).Check;
            if (check == TCheck::None) return {};
            return CheckStateIcon(view_, ToCheckState(check));
        }
        case Qt::UserRole: {  // the caption's check state, for tests
            const TCheck check = model_->Column(section).Check;
            return check == TCheck::None ? QVariant() : QVariant(ToCheckState(check));
        }
        default:
            return QAbstractTableModel::headerData(section, orientation, role);
    }
}

// ---- The view ----------------------------------------------------------------------

TTableView::TTableView(QWidget* parent, unsigned style)
    : TFrozenTableView(parent),
      adapter_(new TTableAdapter(this, this)),
      textRows_(style & kTableTextRows) {
    SetFrozenColumn(style & kTableFrozenFirstColumn);
    // Has to come before the connections below: setModel gives the view a new selection model, and
    // they are made to that one. SetModel later swaps the table inside the adapter, so the
    // connections last.
    setModel(adapter_);
    verticalHeader()->setVisible(style & kTableRowNumbers);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setWordWrap(false);
    setAlternatingRowColors(style & kTableStripes);
    setShowGrid(!(style & kTableNoGrid));
    if (style & kTableRowSelect) {
        setSelectionBehavior(SelectRows);
        setSelectionMode(ExtendedSelection);
    }
    // Both signals are needed, as the current cell can move while the selection stays, and the
    // other way round.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TTableView::NoteSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TTableView::NoteSelection);
    // Connected after NoteSelection and so called after it. The handler gets -1, -1 when no cell
    // is current. It does not look at reloading_, so it also hears Reload making the old cell
    // current again.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (currentChanged_)
                    currentChanged_(current.isValid() ? current.row() : -1,
                                    current.isValid() ? current.column() : -1);
            });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (activated_) activated_(index.row(), index.column());
    });
    // Text rows share one height taken from the font, which spares measuring each row; FitColumns
    // leaves it alone.
    if (textRows_) verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    // The model acts first and Refresh then redraws cells and captions. That is enough while the
    // number of rows and columns stays the same.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (TTableModel* model = adapter_->Model()) {
            model->CaptionClicked(column);
            Refresh();
        }
    });
}

void TTableView::SetModel(TTableModel* model) {
    adapter_->SetModel(model);
}

// Keeps the current cell and the selection as row keys rather than row numbers, because numbers
// shift when rows are added, removed or sorted. Without a model the row number serves as key. A
// key of -1 stands for no current cell, and Reload looks up only keys from 0 upwards.
void TTableView::NoteSelection() {
    // During a reset the selection is empty for a while; noting it then would wipe the very keys
    // Reload is about to look up.
    if (reloading_) return;
    TTableModel* model = adapter_->Model();
    const auto key = [model](int row) { return model ? model->RowKey(row) : row; };
    const QModelIndex current = currentIndex();
    currentKey_ = current.isValid() ? key(current.row()) : -1;
    currentColumn_ = current.isValid() ? current.column() : -1;
    selectedKeys_.clear();
    // One entry for each row of a range: rows 2 to 4 over columns 0 to 3 give three entries, each
    // with its row's key and the columns 0 and 3.
    for (const QItemSelectionRange& r : selectionModel()->selection())
        for (int row = r.top(); row <= r.bottom(); ++row)
            selectedKeys_.emplace_back(key(row), r.left(), r.right());
}

// The current cell, the selection and the scroll position outlive the reset
// where the new table still has their rows (by key) and columns.
void TTableView::Reload() {
    TTableModel* model = adapter_->Model();
    const auto key = [model](int row) { return model ? model->RowKey(row) : row; };
    const int h = horizontalScrollBar()->value();
    const int v = verticalScrollBar()->value();
    // The columns shown until now: the model may have changed already.
    std::vector<int> widths;
    for (int c = 0; c < horizontalHeader()->count(); ++c) widths.push_back(columnWidth(c));
    // Stays set until everything is restored, so the signals sent on the way leave the remembered
    // keys alone.
    reloading_ = true;
    adapter_->Reset();
    const int rows = adapter_->rowCount(), columns = adapter_->columnCount();
    // With another number of columns the old widths may belong to different columns, so they are
    // dropped.
    if (static_cast<int>(widths.size()) == columns)
        for (int c = 0; c < columns; ++c) setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    std::unordered_map<std::int64_t, int> rowOf;
    // emplace keeps the first entry, so if two rows share a key the upper one is found.
    for (int row = 0; row < rows; ++row) rowOf.emplace(key(row), row);
    const auto find = [&](std::int64_t k) {
        const auto it = rowOf.find(k);
        return it == rowOf.end() ? -1 : it->second;
    };
    QItemSelection selection;
    for (const auto& [k, left, right] : selectedKeys_) {
        const int row = find(k);
        // A row that is gone, or a range that begins beyond the last column, is left out; one that
        // only reaches beyond it is cut. With 3 columns left, a range of 1 to 4 becomes 1 to 2 and
        // one of 3 to 4 is dropped.
        if (row < 0 || left >= columns) continue;
        selection.select(adapter_->index(row, left),
                         adapter_->index(row, std::min(right, columns - 1)));
    }
    const int currentRow = currentKey_ >= 0 ? find(currentKey_) : -1;
    // NoUpdate moves the current cell without selecting it; the selection is then set as a whole
    // below.
    if (currentRow >= 0 && currentColumn_ < columns)
        selectionModel()->setCurrentIndex(adapter_->index(currentRow, currentColumn_),
                                          QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    reloading_ = false;
    // Noted again now that the flag is down, so that keys of vanished rows are forgotten and do
    // not come back if such a row returns later.
    NoteSelection();
    // Comes last, because making a cell current can scroll the view.
    KeepScroll(h, v);
}

void TTableView::Reset() {
    reloading_ = true;
    adapter_->Reset();
    reloading_ = false;
    // The reset has cleared the current cell and the selection, so this empties the remembered
    // keys too, and a later Reload restores nothing from before.
    NoteSelection();
}

void TTableView::Refresh() {
    adapter_->Changed();
}

// `room` is counted in average characters: a room of 2 at 7 pixels each widens a column by 14
// pixels beyond its contents.
void TTableView::FitColumns(int room) {
    resizeColumnsToContents();
    if (!textRows_) resizeRowsToContents();
    const int extra = room * fontMetrics().averageCharWidth();
    const int rows = adapter_->rowCount();
    for (int column = 0; column < adapter_->columnCount(); ++column) {
        // The first row stands for its column: if it has a check box there, the column gets no
        // extra room. The row count is tested first, as an empty table has no cell to ask.
        const bool checks = rows > 0 && adapter_->Model()->Cell(0, column).Check != TCheck::None;
        if (!checks) setColumnWidth(column, columnWidth(column) + extra);
    }
}

int TTableView::CurrentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int TTableView::CurrentColumn() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void TTableView::SetCurrent(int row, int column) {
    // A row or column outside the table gives an invalid index, which leaves no cell current and
    // scrolls nowhere.
    const QModelIndex index = adapter_->index(row, column);
    setCurrentIndex(index);
    scrollTo(index);
}

std::vector<int> TTableView::SelectedRows() const {
    std::vector<int> rows;
    // There is one index for each selected cell, so a row can come up several times and in no
    // fixed order. The sort brings equal rows together, as unique removes only neighbours: 3, 1, 3
    // becomes 1, 3.
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TTableView::SetOnCurrentChanged(std::function<void(int row, int column)> changed) {
    currentChanged_ = std::move(changed);
}

void TTableView::SetOnActivated(std::function<void(int row, int column)> activated) {
    activated_ = std::move(activated);
}

int TTableView::ColumnWidth(int column) const {
    return columnWidth(column);
}

void TTableView::SetColumnWidth(int column, int width) {
    setColumnWidth(column, width);
}

void TTableView::SetDefaultColumnWidth(int width) {
    horizontalHeader()->setDefaultSectionSize(width);
}

int TTableView::TextWidth(std::string_view text, bool caption) const {
    // Captions are measured in the header's font, which can differ from that of the cells.
    const QFontMetrics metrics = caption ? horizontalHeader()->fontMetrics() : fontMetrics();
    if (!caption) return metrics.horizontalAdvance(QStringFromContent(text));
    int widest = 0;  // a caption shows each of its lines on a line of its own
    for (const QString& line : QStringFromContent(text).split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Enter on the current cell activates it; without a current cell it goes on
// to the window (a dialog's default button).
void TTableView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Without a handler Enter takes the base class's way as well, so nothing is swallowed.
    if (enter && event->modifiers() == Qt::NoModifier && activated_ && currentIndex().isValid()) {
        activated_(currentIndex().row(), currentIndex().column());
        // An accepted key goes no further, so the dialog's default button is not pressed too.
        event->accept();
        return;
    }
    TFrozenTableView::keyPressEvent(event);
}

// Focus with no current cell makes the first row's first check box current
// (else its first cell), so that Space ticks at once.
void TTableView::focusInEvent(QFocusEvent* event) {
    TFrozenTableView::focusInEvent(event);
    // The row test also covers a missing model, for which rowCount is 0; the loop below can
    // therefore use the model without a check.
    if (currentIndex().isValid() || adapter_->rowCount() == 0) return;
    int column = 0;
    for (int c = 0; c < adapter_->columnCount(); ++c)
        if (adapter_->Model()->Cell(0, c).Check != TCheck::None) {
            column = c;
            break;
        }
    setCurrentIndex(adapter_->index(0, column));
}

TTable* TControlHost::TableOf(int id) const {
    // The cast gives null when the id's control is not a TTableView, so callers have to test the
    // result.
    return dynamic_cast<TTableView*>(Control(id));
}

}  // namespace quelt
