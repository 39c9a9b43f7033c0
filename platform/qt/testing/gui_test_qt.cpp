// The test driver on Qt (platform/testing/gui_test.h): QTest's synthetic
// keys and clicks, delivered to the controls' widgets or through their
// window as the window system would, and what the widgets show, read back.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

#include <cctype>
#include <stdexcept>
#include <string>

#include "platform/dialog.h"
#include "platform/frame_window.h"
#include "platform/qt/control_cast.h"
#include "platform/qt/controls.h"
#include "platform/qt/dialog_window.h"
#include "platform/qt/menu.h"
#include "platform/qt/suggestion_list.h"
#include "platform/qt/table_view.h"
#include "platform/qt/testing/qt_test.h"
#include "platform/qt/text.h"
#include "platform/testing/gui_test.h"

namespace quelt::testing {

namespace {

// A key together with the modifiers it has to carry: Qt marks the keypad's Enter with
// KeypadModifier, which tells it from Return.
struct TQtKey {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
};

// The switch has no default, so a compiler can warn when a new TKey is left out. A value outside
// the enum ends as Key_unknown.
TQtKey ToQt(TKey key) {
    switch (key) {
        case TKey::Return:
            return {Qt::Key_Return, Qt::NoModifier};
        case TKey::Enter:
            return {Qt::Key_Enter, Qt::KeypadModifier};
        case TKey::Escape:
            return {Qt::Key_Escape, Qt::NoModifier};
        case TKey::Tab:
            return {Qt::Key_Tab, Qt::NoModifier};
        case TKey::Backtab:
            return {Qt::Key_Backtab, Qt::NoModifier};
        case TKey::Up:
            return {Qt::Key_Up, Qt::NoModifier};
        case TKey::Down:
            return {Qt::Key_Down, Qt::NoModifier};
        case TKey::Space:
            return {Qt::Key_Space, Qt::NoModifier};
        case TKey::Backspace:
            return {Qt::Key_Backspace, Qt::NoModifier};
    }
    return {Qt::Key_unknown, Qt::NoModifier};
}

// Here too the switch names the enumerators one by one; None leaves it by the break and ends as
// NoModifier.
Qt::KeyboardModifiers ToQt(TModifier modifier) {
    switch (modifier) {
        case TModifier::Control:
            return Qt::ControlModifier;
        case TModifier::Shift:
            return Qt::ShiftModifier;
        case TModifier::None:
            break;
    }
    return Qt::NoModifier;
}

// Null when the dialog has no window, or when Qt has not yet made the native window behind it. The
// callers then send nothing, so show the dialog before typing into its window.
QWindow* WindowOf(const TDialog& dialog) {
    QWidget* window = dialog.Window();
    return window ? window->windowHandle() : nullptr;
}

// A click at the middle of `w`, through its top-level window.
void ClickThroughWindow(QWidget* w, QPoint at) {
    // `at` is in the coordinates of `w` and has to be moved into those of the top-level window:
    // with `w` at (10, 20), the point (5, 5) becomes (15, 25). Qt then picks the widget under that
    // point, so one lying over `w` gets the click.
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, at));
}

}  // namespace

// ---- The event loop ----------------------------------------------------------------

void PumpEvents(int ms) {
    // The body runs before the deadline is looked at, so even 0 ms gives one pass. The 10 bounds a
    // single pass; processEvents comes back early when nothing waits, and the loop goes on until
    // the time is up.
    QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (!deadline.hasExpired());
}

// One pass of at most about 10 ms: it delivers what is already waiting and does not wait for later
// timers, as PumpEvents does.
void ProcessPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The call runs from an event loop, the nested one of a modal dialog included, so a test can set
// it up before it opens a dialog that blocks. With qApp as context, it is dropped if the
// application goes first.
void After(int ms, std::function<void()> call) {
    QTimer::singleShot(ms, qApp, std::move(call));
}

bool WaitUntilShown(TWindowHandle window, int timeoutMs) {
    return window && QTest::qWaitForWindowExposed(window, timeoutMs);
}

// The wait alone does not ask for activation, so activateWindow comes first. A null window fails
// at once instead of using up the timeout.
bool WaitUntilActive(TWindowHandle window, int timeoutMs) {
    if (!window) return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, timeoutMs);
}

// ---- Windows -------------------------------------------------------------------------

TWindowHandle ActiveModal() {
    return QApplication::activeModalWidget();
}

TDialog* DialogOf(TWindowHandle window) {
    return TDialogWindow::OwnerOf(window);
}

// Ending a QDialog with done(Rejected) makes its exec() return Rejected, so the code that opened
// it goes on as after a cancel. Another kind of window gets an ordinary close(), and null is
// passed over.
void CloseModal(TWindowHandle window) {
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->done(QDialog::Rejected);
    else if (window)
        window->close();
}

std::string WindowTitle(TWindowHandle window) {
    return window ? Utf8FromQString(window->windowTitle()) : std::string();
}

bool IsShown(TWindowHandle window) {
    return window && window->isVisible();
}

// A message box titled Save with the text Replace it? comes out as QMessageBox "Save": Replace
// it?, and another window stops after the quoted title. The class is the one the meta-object
// knows.
std::string DescribeWindow(TWindowHandle window) {
    if (!window) return "no window";
    std::string what = window->metaObject()->className();
    what += " \"" + Utf8FromQString(window->windowTitle()) + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(window)) what += ": " + Utf8FromQString(box->text());
    return what;
}

TWindowHandle OwnerOf(TWindowHandle window) {
    return window ? window->parentWidget() : nullptr;
}

bool IsFrameWindow(TWindowHandle window) {
    return qobject_cast<QMainWindow*>(window) != nullptr;
}

// Sizes that are not square are left out: 16x16 and 32x32 give 16 and 32, while 16x24 gives
// nothing. The order is the one Qt lists them in.
std::vector<int> WindowIconSizes(TWindowHandle window) {
    std::vector<int> sizes;
    if (!window) return sizes;
    for (const QSize& size : window->windowIcon().availableSizes())
        if (size.width() == size.height()) sizes.push_back(size.width());
    return sizes;
}

// children() holds layouts and other plain objects as well as widgets, so a central widget with an
// empty layout does not count as empty. A main window without a central widget gives false.
bool HasEmptyClientArea(TWindowHandle window) {
    auto* main = qobject_cast<QMainWindow*>(window);
    return main && main->centralWidget() && main->centralWidget()->children().isEmpty();
}

// Show and hide events of the layer's windows, heard by an event filter on
// the application.
struct TWindowWatch::TState : QObject {
    std::function<void(TWindowHandle, bool)> Heard;

    // The filter on the application sees the events of every object, so it lets through top-level
    // widgets that are main windows or have a TDialog as owner. Menus, tooltips and Qt's own
    // popups are thereby left out, unless OwnerOf knows them.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() &&
            (event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
            (qobject_cast<QMainWindow*>(widget) || TDialogWindow::OwnerOf(widget)))
            Heard(widget, event->type() == QEvent::Show);
        // False lets the event go on to its receiver; true would keep the window from handling its
        // own show or hide.
        return false;
    }
};

TWindowWatch::TWindowWatch(std::function<void(TWindowHandle, bool)> heard)
    : state_(std::make_unique<TState>()) {
    // Heard is set before the filter goes in, because eventFilter calls it without a check and an
    // empty std::function throws.
    state_->Heard = std::move(heard);
    qApp->installEventFilter(state_.get());
}

// The filter comes out while state_ still lives, since members are destroyed after this body.
TWindowWatch::~TWindowWatch() {
    qApp->removeEventFilter(state_.get());
}

// ---- Controls, by id -----------------------------------------------------------------

void Click(const TDialog& dialog, int id) {
    // Without a position QTest clicks the middle of the widget. A missing control is passed over
    // without an error, so a test sees a wrong id only by the lack of effect.
    if (QWidget* w = dialog.Control(id)) QTest::mouseClick(w, Qt::LeftButton);
}

// The key goes to the control itself, whether or not it has the focus; PressKeyInWindow leaves the
// choice of receiver to the window.
void PressKey(const TDialog& dialog, int id, TKey key) {
    const TQtKey k = ToQt(key);
    if (QWidget* w = dialog.Control(id)) QTest::keyClick(w, k.Key, k.Modifiers);
}

// Each character is a press and a release, so a line edit reports textEdited as for a user's
// typing.
void Type(const TDialog& dialog, int id, std::string_view text) {
    if (QWidget* w = dialog.Control(id)) QTest::keyClicks(w, QStringFromUtf8(text));
}

// setText replaces the whole text at once and emits textChanged but not textEdited, so code that
// listens for the user's typing does not react. Use Type for that.
void SetEditText(const TDialog& dialog, int id, std::string_view text) {
    if (auto* edit = dialog.ControlAs<QLineEdit>(id)) edit->setText(QStringFromUtf8(text));
}

// Sent to the native window, the key finds the focused widget, shortcuts and default buttons by
// Qt's own routing.
void PressKeyInWindow(const TDialog& dialog, TKey key) {
    const TQtKey k = ToQt(key);
    if (QWindow* window = WindowOf(dialog)) QTest::keyClick(window, k.Key, k.Modifiers);
}

void TypeInWindow(const TDialog& dialog, std::string_view text) {
    // The text goes byte by byte, so it has to be ASCII; a character of several UTF-8 bytes would
    // be split into several keys.
    if (QWindow* window = WindowOf(dialog))
        for (char c : text) QTest::keyClick(window, c);
}

void ClickInWindow(const TDialog& dialog, int id) {
    if (QWidget* w = dialog.Control(id)) ClickThroughWindow(w, w->rect().center());
}

// A label is read straight from the widget; other controls answer through the dialog's GetText.
std::string ShownText(const TDialog& dialog, int id) {
    auto* label = dialog.ControlAs<QLabel>(id);
    return label ? Utf8FromQString(label->text()) : dialog.GetText(id);
}

std::string ControlText(TWindowHandle control) {
    // The qualified name is needed: inside this namespace a bare ControlText would find this very
    // function and not the layer's.
    return Utf8FromQString(quelt::ControlText(control));
}

// Counts QString positions, not UTF-8 bytes: after one "é" the caret is at 1, though the text
// takes two bytes in UTF-8. A control that is not a line edit gives -1.
int CaretPosition(const TDialog& dialog, int id) {
    auto* edit = dialog.ControlAs<QLineEdit>(id);
    return edit ? edit->cursorPosition() : -1;
}

// Measures the text as one line in the label's own font. Equal widths fit: 80 pixels of text in a
// label 80 wide gives true, 81 gives false.
bool ShownTextFits(const TDialog& dialog, int id) {
    auto* label = dialog.ControlAs<QLabel>(id);
    return label && label->fontMetrics().horizontalAdvance(label->text()) <= label->width();
}

std::string ToolTipOf(const TDialog& dialog, int id) {
    QWidget* w = dialog.Control(id);
    return w ? Utf8FromQString(w->toolTip()) : std::string();
}

// Clicks the tab bar where the tab is drawn, so the page changes by the same path as for a user. A
// wrong id throws, unlike in Click.
void ClickTab(const TDialog& dialog, int id, int tab) {
    auto* tabs = dialog.ControlAs<QTabWidget>(id);
    if (!tabs) throw std::logic_error("no tabs control " + std::to_string(id));
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
}

// Given a parent, the page is deleted with it by Qt.
TWindowHandle BlankPage(TWindowHandle parent) {
    return new QWidget(parent);
}

TWindowHandle FindControl(TWindowHandle window, int id) {
    if (!window) return nullptr;
    // The search goes through the descendants at every depth but not the window itself, and the
    // first match ends it, so an id used twice gives the widget Qt lists first.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (ControlIdOf(w) == id) return w;
    return nullptr;
}

void ClickControl(TWindowHandle control) {
    if (control) QTest::mouseClick(control, Qt::LeftButton);
}

bool IsControlChecked(TWindowHandle control) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    return button && button->isChecked();
}

std::string StatusPaneText(TWindowHandle window, std::string_view pane) {
    auto* main = qobject_cast<QMainWindow*>(window);
    QStatusBar* bar = main ? main->statusBar() : nullptr;
    // The pane is found by the object name that AddPane gives its label. A main window without a
    // status bar gets an empty one from Qt here, and the missing pane then throws.
    auto* label = bar ? bar->findChild<QLabel*>(QStringFromUtf8(pane)) : nullptr;
    if (!label) throw std::logic_error("no status bar pane " + std::string(pane));
    return Utf8FromQString(label->text());
}

// Qt hides a tooltip 300 ms after it is told to; what shows is known then.
std::string CanvasToolTipAt(TWindowHandle canvas, int x, int y) {
    if (!canvas) throw std::logic_error("no canvas");
    const QPointF at(x, y);
    QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Sent directly to the canvas, so neither the real pointer nor a window lying over it matters.
    // The global position goes along because tooltips are placed in screen coordinates.
    QApplication::sendEvent(canvas, &move);
    // The 400 ms outlast the delay of 300, so an old tooltip that this move told to hide is gone
    // before the text is read.
    PumpEvents(400);
    return QToolTip::isVisible() ? Utf8FromQString(QToolTip::text()) : std::string();
}

// ---- List boxes ----------------------------------------------------------------------

namespace {
// Throws with the id, so a list helper stops the test at the wrong id instead of answering as for
// an empty list.
QListWidget* ListOf(const TDialog& dialog, int id) {
    auto* list = dialog.ControlAs<QListWidget>(id);
    if (!list) throw std::logic_error("no list box " + std::to_string(id));
    return list;
}
// The point is in viewport coordinates, which is why the clicks go to list->viewport() and not to
// the list. Nothing is scrolled here, so the row has to exist and be in view.
QPoint LinePoint(QListWidget* list, int row) {
    return list->visualItemRect(list->item(row)).center();
}
}  // namespace

std::vector<std::string> ListLines(const TDialog& dialog, int id) {
    std::vector<std::string> lines;
    QListWidget* list = ListOf(dialog, id);
    for (int i = 0; i < list->count(); ++i) lines.push_back(Utf8FromQString(list->item(i)->text()));
    return lines;
}

// One entry for each line, empty where a line has no tooltip, so the indexes match those of
// ListLines.
std::vector<std::string> ListLineToolTips(const TDialog& dialog, int id) {
    std::vector<std::string> tips;
    QListWidget* list = ListOf(dialog, id);
    for (int i = 0; i < list->count(); ++i)
        tips.push_back(Utf8FromQString(list->item(i)->toolTip()));
    return tips;
}

// What the modifier does depends on the list's selection mode: in Qt's extended selection, Control
// toggles the row and Shift extends the selection to it.
void ClickLine(const TDialog& dialog, int id, int row, TModifier modifier) {
    QListWidget* list = ListOf(dialog, id);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, ToQt(modifier), LinePoint(list, row));
}

void DoubleClickLine(const TDialog& dialog, int id, int row) {
    QListWidget* list = ListOf(dialog, id);
    // A double click comes after the press and release of a first click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, LinePoint(list, row));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, LinePoint(list, row));
}

// The point is 5 pixels from the left and 3 above the bottom: in a viewport 200 high, y is 197. It
// lies below the lines only when they leave room there, so keep the list short.
void DoubleClickBelowLines(const TDialog& dialog, int id) {
    QListWidget* list = ListOf(dialog, id);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       QPoint(5, list->viewport()->height() - 3));
}

// Qt gives -1 when no line is current. The current line need not be selected, so ask SelectedLines
// for that.
int CurrentLine(const TDialog& dialog, int id) {
    return ListOf(dialog, id)->currentRow();
}

// Rows come out ascending, whatever the order in which they were selected.
std::vector<int> SelectedLines(const TDialog& dialog, int id) {
    std::vector<int> rows;
    QListWidget* list = ListOf(dialog, id);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) rows.push_back(i);
    return rows;
}

// ---- Completions ---------------------------------------------------------------------

namespace {
TSuggestionList* SuggestionsOfControl(const TDialog& dialog, int id) {
    return SuggestionsOf(dialog.ControlAs<QLineEdit>(id));
}
std::vector<std::string> Utf8List(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list) out.push_back(Utf8FromQString(s));
    return out;
}
}  // namespace

// A control without a suggestion list gives the same empty result as a list without values.
std::vector<std::string> Completions(const TDialog& dialog, int id) {
    const TSuggestionList* list = SuggestionsOfControl(dialog, id);
    return list ? Utf8List(list->Values()) : std::vector<std::string>{};
}

std::vector<std::string> ShownCompletions(const TDialog& dialog, int id) {
    const TSuggestionList* list = SuggestionsOfControl(dialog, id);
    return list ? Utf8List(list->Shown()) : std::vector<std::string>{};
}

bool CompletionsOpen(const TDialog& dialog, int id) {
    const TSuggestionList* list = SuggestionsOfControl(dialog, id);
    return list && list->IsOpen();
}

// The popup is taken as a QListWidget, and both a missing list and a row outside it throw: with
// three lines, rows 0 to 2 pass and 3 does not. The click goes through the window that holds the
// popup, not necessarily the dialog's.
void ClickCompletion(const TDialog& dialog, int id, int row) {
    const TSuggestionList* suggestions = SuggestionsOfControl(dialog, id);
    auto* list = suggestions ? qobject_cast<QListWidget*>(suggestions->Popup()) : nullptr;
    if (!list || row < 0 || row >= list->count())
        throw std::logic_error("no completion " + std::to_string(row) + " of control " +
                               std::to_string(id));
    ClickThroughWindow(list->viewport(), list->visualItemRect(list->item(row)).center());
}

// ---- Tables --------------------------------------------------------------------------

namespace {
TTableView& TableView(const TDialog& dialog, int id) {
    auto* view = dialog.ControlAs<TTableView>(id);
    if (!view) throw std::logic_error("no table control " + std::to_string(id));
    return *view;
}

// The helpers take a const TTable, yet scrolling and clicking need the widget itself, hence the
// const_cast. The dynamic_cast goes from the TTable base to the whole TTableView and fails for a
// table made otherwise.
TTableView& TableView(const TTable& table) {
    auto* view = dynamic_cast<TTableView*>(const_cast<TTable*>(&table));
    if (!view) throw std::logic_error("a table of another backend");
    return *view;
}

// QColor gives its parts as 0 to 255, so the narrowing to eight bits loses nothing.
TColor FromQColor(const QColor& c) {
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue()), static_cast<std::uint8_t>(c.alpha())};
}

// An invalid variant means there is no check box at all, which is kept apart from a box that is
// not ticked: None for the first, Off for the second.
TCheck FromCheckState(const QVariant& state) {
    if (!state.isValid()) return TCheck::None;
    switch (state.value<Qt::CheckState>()) {
        case Qt::Checked:
            return TCheck::On;
        case Qt::PartiallyChecked:
            return TCheck::Partial;
        case Qt::Unchecked:
            break;
    }
    return TCheck::Off;
}
}  // namespace

// The view is itself a TTable, so this picks the overload below, which does the reading; the other
// pairs of table helpers work alike.
TTableCell TableCell(const TDialog& dialog, int id, int row, int column) {
    return TableCell(TableView(dialog, id), row, column);
}

// Reads the cell back role by role from the view's model, as Qt does to paint it, so the adapter
// is tested along with the program's model. A row or column outside the table gives an invalid
// index, which has no data: empty text, no check, left alignment.
TTableCell TableCell(const TTable& table, int row, int column) {
    const QModelIndex index = TableView(table).model()->index(row, column);
    TTableCell cell;
    cell.Text = Utf8FromQString(index.data(Qt::DisplayRole).toString());
    // A role the model leaves unset keeps the field as TTableCell starts it, so a default colour
    // is not mistaken for a chosen one.
    if (const QVariant b = index.data(Qt::BackgroundRole); b.isValid())
        cell.Background = FromQColor(b.value<QColor>());
    if (const QVariant f = index.data(Qt::ForegroundRole); f.isValid())
        cell.Foreground = FromQColor(f.value<QColor>());
    if (const QVariant font = index.data(Qt::FontRole); font.isValid()) {
        cell.Bold = font.value<QFont>().bold();
        cell.Italic = font.value<QFont>().italic();
    }
    cell.Check = FromCheckState(index.data(Qt::CheckStateRole));
    // The flags may also carry a vertical part, so single bits are tested: AlignRight with
    // AlignVCenter gives Right, and AlignVCenter alone gives Left. An unset role has no bits and
    // is Left too.
    const Qt::Alignment align = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    cell.Align = align & Qt::AlignRight     ? TAlign::Right
                 : align & Qt::AlignHCenter ? TAlign::Center
                                            : TAlign::Left;
    return cell;
}

std::string TableCellToolTip(const TDialog& dialog, int id, int row, int column) {
    return TableCellToolTip(TableView(dialog, id), row, column);
}

// Asks the model for the text, with no hovering and no wait, so it does not show that a tooltip
// appears.
std::string TableCellToolTip(const TTable& table, int row, int column) {
    const QModelIndex index = TableView(table).model()->index(row, column);
    return Utf8FromQString(index.data(Qt::ToolTipRole).toString());
}

TTableColumn TableCaption(const TDialog& dialog, int id, int column) {
    return TableCaption(TableView(dialog, id), column);
}

TTableColumn TableCaption(const TTable& table, int column) {
    const QAbstractItemModel* model = TableView(table).model();
    TTableColumn caption;
    caption.Text = Utf8FromQString(model->headerData(column, Qt::Horizontal).toString());
    caption.ToolTip =
        Utf8FromQString(model->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString());
    // A caption's check state is read under UserRole, not under CheckStateRole as for cells; it
    // has to stay the role the adapter's headerData answers.
    caption.Check = FromCheckState(model->headerData(column, Qt::Horizontal, Qt::UserRole));
    return caption;
}

std::string TableRowCaption(const TTable& table, int row) {
    TTableView& view = TableView(table);
    // A model can name its rows even when the header is hidden, so the header is asked first.
    // isHidden() tells an explicit hide from a window merely not shown yet.
    if (view.verticalHeader()->isHidden()) return {};
    return Utf8FromQString(view.model()->headerData(row, Qt::Vertical).toString());
}

int TableRows(const TDialog& dialog, int id) {
    return TableRows(TableView(dialog, id));
}

int TableRows(const TTable& table) {
    return TableView(table).model()->rowCount();
}

int TableColumns(const TDialog& dialog, int id) {
    return TableColumns(TableView(dialog, id));
}

int TableColumns(const TTable& table) {
    return TableView(table).model()->columnCount();
}

// Aims at the middle of the caption: a section at 100 that is 60 wide is clicked at x = 130. The
// position already takes horizontal scrolling into account, but nothing is scrolled here, so the
// column has to be in view.
void ClickTableCaption(const TDialog& dialog, int id, int column) {
    QHeaderView* header = TableView(dialog, id).horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// The check box stands at the cell's left, where the style draws it.
void ClickTableCheck(const TDialog& dialog, int id, int row, int column) {
    TTableView& view = TableView(dialog, id);
    const QModelIndex index = view.model()->index(row, column);
    // Scrolling moves the cells, so it comes before visualRect is asked for the cell's place.
    view.scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(index);
    // The style makes room for a check box only when the option has this feature; without it the
    // rectangle would be empty and its middle of no use.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
}

// The key goes to the table view itself, so its own keyPressEvent sees it, focused or not.
void TableKey(const TDialog& dialog, int id, TKey key) {
    const TQtKey k = ToQt(key);
    QTest::keyClick(&TableView(dialog, id), k.Key, k.Modifiers);
}

void AddTableRowToSelection(const TDialog& dialog, int id, int row) {
    TTableView& view = TableView(dialog, id);
    // Select without Clear keeps what is already selected, and Rows widens the one index to its
    // whole row: with row 1 selected, adding 3 leaves both. The current cell does not move, as it
    // would with a click.
    view.selectionModel()->select(view.model()->index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

namespace {
// The middle of a cell, scrolled into view first.
QPoint CellPoint(TTableView& view, int row, int column) {
    const QModelIndex index = view.model()->index(row, column);
    // Without this check a cell outside the table would have an empty rectangle, and the click
    // would land somewhere near the corner instead of failing the test.
    if (!index.isValid())
        throw std::logic_error("no cell " + std::to_string(row) + ", " + std::to_string(column));
    view.scrollTo(index);
    return view.visualRect(index).center();
}
}  // namespace

void ClickTableCell(const TTable& table, int row, int column) {
    TTableView& view = TableView(table);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, CellPoint(view, row, column));
}

void DoubleClickTableCell(const TTable& table, int row, int column) {
    TTableView& view = TableView(table);
    // The point is worked out once, before the first click, so both clicks hit the same place even
    // if the first one changes the view.
    const QPoint at = CellPoint(view, row, column);
    // A double click comes after the press and release of a first click.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
}

void SelectTableCells(const TTable& table, int top, int left, int bottom, int right) {
    TTableView& view = TableView(table);
    const QAbstractItemModel& model = *view.model();
    // Both corners belong to the selection: from (1, 0) to (2, 3) is two rows of four cells, eight
    // in all. It replaces the earlier selection and goes past the mouse, so the current cell stays
    // where it was.
    view.selectionModel()->select(
        QItemSelection(model.index(top, left), model.index(bottom, right)),
        QItemSelectionModel::ClearAndSelect);
}

bool IsTableCellSelected(const TTable& table, int row, int column) {
    TTableView& view = TableView(table);
    return view.selectionModel()->isSelected(view.model()->index(row, column));
}

// By default Qt scrolls just as far as needed, so a cell already in full view leaves the position
// as it is.
void ScrollTableTo(const TTable& table, int row, int column) {
    TTableView& view = TableView(table);
    view.scrollTo(view.model()->index(row, column));
}

// Horizontal first, then vertical. The unit follows the view's scroll mode, items or pixels, so
// compare positions of the same table rather than counting on pixels.
TScrollPosition TableScrollPosition(const TTable& table) {
    TTableView& view = TableView(table);
    return {view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()};
}

// ---- Menus ---------------------------------------------------------------------------

namespace {
QMenuBar& MenuBarOf(TWindowHandle window) {
    auto* main = qobject_cast<QMainWindow*>(window);
    // A main window is given an empty menu bar by Qt when it has none, so the error below is for
    // other windows, where the bar is looked for among the descendants.
    QMenuBar* bar = main ? main->menuBar() : window ? window->findChild<QMenuBar*>() : nullptr;
    if (!bar) throw std::logic_error("a window without a menu bar");
    return *bar;
}

// An unknown command throws here; HasMenuItem asks FindMenuAction itself so that it can answer
// false.
QAction& ActionOf(TWindowHandle window, int command) {
    QAction* action = FindMenuAction(MenuBarOf(window), command);
    if (!action) throw std::logic_error("no menu item " + std::to_string(command));
    return *action;
}

// A separator reads as "-" whatever its text. Other texts keep the ampersand of their mnemonic, so
// an item comes back as "&Open" and has to be compared in that form.
TMenuItemView ViewOf(const QAction& action) {
    return {CommandOf(&action),
            action.isSeparator() ? std::string("-") : Utf8FromQString(action.text()),
            action.isEnabled(), action.isChecked()};
}

// Separators are kept, so an index into the result is also the item's place in the menu.
std::vector<std::string> TextsOf(const QMenu& menu) {
    std::vector<std::string> texts;
    for (const QAction* a : menu.actions()) texts.push_back(ViewOf(*a).Text);
    return texts;
}

// The index counts every entry of the menu bar from 0, and an entry without a menu of its own
// throws just as an index out of range does.
QMenu& PopupOf(TWindowHandle window, int index) {
    const QList<QAction*> top = MenuBarOf(window).actions();
    if (index < 0 || index >= top.size() || !top[index]->menu())
        throw std::logic_error("no pop-up " + std::to_string(index));
    return *top[index]->menu();
}
}  // namespace

std::vector<std::string> MenuBarTexts(TWindowHandle window) {
    std::vector<std::string> texts;
    for (const QAction* a : MenuBarOf(window).actions()) texts.push_back(ViewOf(*a).Text);
    return texts;
}

std::vector<std::string> PopupTexts(TWindowHandle window, int index) {
    return TextsOf(PopupOf(window, index));
}

std::vector<TMenuItemView> PopupItems(TWindowHandle window, int index) {
    std::vector<TMenuItemView> items;
    for (const QAction* a : PopupOf(window, index).actions()) items.push_back(ViewOf(*a));
    return items;
}

// False means the bar lacks the command; a window other than a main window that has no menu bar
// still throws.
bool HasMenuItem(TWindowHandle window, int command) {
    return FindMenuAction(MenuBarOf(window), command) != nullptr;
}

TMenuItemView MenuItem(TWindowHandle window, int command) {
    return ViewOf(ActionOf(window, command));
}

std::string MenuItemStatusTip(TWindowHandle window, int command) {
    return Utf8FromQString(ActionOf(window, command).statusTip());
}

// PortableText gives the same string on every platform and in every language, such as "Ctrl+S", so
// tests can compare it as it is.
std::string MenuItemShortcut(TWindowHandle window, int command) {
    return Utf8FromQString(
        ActionOf(window, command).shortcut().toString(QKeySequence::PortableText));
}

// Triggers the action without opening its menu, so the menu's aboutToShow is not emitted. A
// disabled item is passed over silently, as a user's click would be, while an unknown command
// throws.
void TriggerMenuItem(TWindowHandle window, int command) {
    QAction& action = ActionOf(window, command);
    if (action.isEnabled()) action.trigger();
}

// An item without a submenu gives an empty list. The submenu is read without being opened, so it
// shows what it holds at this moment.
std::vector<TMenuItemView> SubmenuItems(TWindowHandle window, int command) {
    std::vector<TMenuItemView> items;
    if (QMenu* menu = ActionOf(window, command).menu())
        for (const QAction* a : menu->actions()) items.push_back(ViewOf(*a));
    return items;
}

// The index counts separators, as the result of SubmenuItems does: after two items and a
// separator, the next item is 3.
void TriggerSubmenuItem(TWindowHandle window, int command, int index) {
    QMenu* menu = ActionOf(window, command).menu();
    if (!menu || index < 0 || index >= menu->actions().size())
        throw std::logic_error("no item " + std::to_string(index) + " in submenu " +
                               std::to_string(command));
    QAction* action = menu->actions()[index];
    if (action->isEnabled()) action->trigger();
}

bool OpenPopupByKey(TWindowHandle window, int index, char mnemonic) {
    QMenu& popup = PopupOf(window, index);
    // Qt's codes for letter keys are the capital ASCII letters, so 'f' has to become 'F' to be
    // Key_F. The cast to unsigned char comes first because toupper is undefined for negative
    // values.
    QTest::keyClick(window,
                    static_cast<Qt::Key>(std::toupper(static_cast<unsigned char>(mnemonic))),
                    Qt::AltModifier);
    // Waits up to two seconds for the pop-up at `index`; if the mnemonic opens another one, the
    // answer is false. The pop-up is closed before returning, so that it does not hold the mouse
    // and keys in the steps that follow.
    const bool shown = QTest::qWaitFor([&] { return popup.isVisible(); }, 2000);
    popup.close();
    return shown;
}

// ---- Dropped files -------------------------------------------------------------------

bool DragFiles(TWindowHandle target, const std::vector<std::string>& paths) {
    // The mime data is a temporary that lives to the end of the whole expression, so it outlasts
    // the events that point to it.
    return target && DragOnto(target, *FileDrag(paths));
}

bool DropFiles(TWindowHandle target, const std::vector<std::string>& paths) {
    return target && DropOnto(target, *FileDrag(paths));
}

// ---- Qt's own (qt_test.h) ------------------------------------------------------------

std::unique_ptr<QMimeData> FileDrag(const std::vector<std::string>& paths) {
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    QStringList text;
    for (const std::string& path : paths) {
        // The paths go in as local file URLs, and the same URLs as text, one a line, for targets
        // that read just the text: two paths give two URLs and a text with one line break.
        urls << QUrl::fromLocalFile(QStringFromPath(path));
        text << urls.back().toString();
    }
    mime->setUrls(urls);
    mime->setText(text.join(QLatin1Char('\n')));
    return mime;
}

// Enter has to come before move, since Qt hands a move on to the widget that took the enter. True
// needs both accepted: a target may take the enter and still refuse the place in its move handler.
bool DragOnto(QWidget* target, const QMimeData& mime) {
    const QPoint middle = target->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(middle, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    return enter.isAccepted() && move.isAccepted();
}

bool DropOnto(QWidget* target, const QMimeData& mime) {
    // Qt takes a drop only where a drag entered; one the cursor refused is
    // dropped all the same.
    DragOnto(target, mime);
    QDropEvent drop(QPointF(target->rect().center()), Qt::CopyAction | Qt::MoveAction, &mime,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Answers for the drop event alone, whatever the drag before it was told.
    return drop.isAccepted();
}

// Null when the frame's window is not a QMainWindow or there is none.
QMainWindow* MainWindowOf(const TFrameWindow& window) {
    return qobject_cast<QMainWindow*>(window.Window());
}

// Null for a missing control or one of another kind, where TableView would throw, so the caller
// has to check.
QWidget* TableWidget(const TDialog& dialog, int id) {
    return dialog.ControlAs<TTableView>(id);
}

}  // namespace quelt::testing
