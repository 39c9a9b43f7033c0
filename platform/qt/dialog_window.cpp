/*
 * Adapts Qt's dialog, field, button, list and item drawing to what TDialog expects. The window
 * turns accept and reject into commands for the form, so a run ends through done and not by Qt's
 * own choice. Dragged files go to the form's CanDrop and Drop, and a field passes them on by
 * ignoring them. The list separates the user's selection changes from those made by code with a
 * depth counter, and the delegate paints item texts with tab stops.
 */
#include "platform/qt/dialog_window.h"

#include <algorithm>
#include <utility>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "platform/dialog.h"
#include "platform/qt/text.h"

namespace quelt {

// ---- TDialogWindow --------------------------------------------------------

TDialogWindow::TDialogWindow(TDialog& owner, QWidget* parent, bool thinBorder)
    : QDialog(parent), owner_(owner), thinBorder_(thinBorder) {
    // Qt delivers no drag events to a widget without this.
    setAcceptDrops(true);
}

void TDialogWindow::done(int result) {
    // Cleared before QDialog::done, so that anything run from its signals already sees the run as
    // over and EndDialog does not enter done again.
    running_ = false;
    QDialog::done(result);
}

// The base version is not called, as it would close the window. The form decides what OK does and
// the window stays open until EndDialog; reject works the same way with Cancel.
void TDialogWindow::accept() {
    owner_.Dispatch(kIdOk);
}

// Escape and the window's close button land here.
void TDialogWindow::reject() {
    owner_.Dispatch(kIdCancel);
}

TDialog* TDialogWindow::OwnerOf(QWidget* w) {
    auto* window = qobject_cast<TDialogWindow*>(w);
    return window ? &window->owner_ : nullptr;
}

void TDialogWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!thinBorder_) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // A one pixel pen draws one pixel beyond the given width and height. For a 100 by 50 window
    // the rectangle is 99 by 49, and its lines fall on the last visible column and row.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

std::vector<std::string> DraggedFiles(const QMimeData* mime) {
    std::vector<std::string> paths;
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls()) {
        // One unsuitable URL rejects the whole drag, so a form is not handed part of what the user
        // dragged.
        if (!url.isLocalFile() || url.toLocalFile().isEmpty()) return {};
        paths.push_back(PathFromQString(QDir::toNativeSeparators(url.toLocalFile())));
    }
    return paths;
}

// Shared by enter, move and drop, so the cursor and the drop agree. CanDrop is asked again as the
// mouse moves, so it should be quick and change nothing; it does not get an empty list.
bool TDialogWindow::Takes(QDropEvent* event) const {
    const std::vector<std::string> paths = DraggedFiles(event->mimeData());
    return !paths.empty() && owner_.CanDrop(paths);
}

void TDialogWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (Takes(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDialogWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (Takes(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDialogWindow::dropEvent(QDropEvent* event) {
    if (!Takes(event)) return event->ignore();
    event->acceptProposedAction();
    owner_.Drop(DraggedFiles(event->mimeData()));
}

// ---- TLineEdit ------------------------------------------------------------

TLineEdit::TLineEdit(QWidget* parent, bool autoScroll) : QLineEdit(parent) {
    if (autoScroll) return;
    // textEdited reports the user's edits alone, so the setText below does not call this handler
    // again.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (Fits(text)) {
            lastFitting_ = text;
            return;
        }
        // Read before setText, which moves the cursor to the end. Typing at the end of "abcd" puts
        // it at 5, and the restored text has 4 characters, so it is limited to 4.
        const int cursor = std::min(cursorPosition(), static_cast<int>(lastFitting_.size()));
        setText(lastFitting_);
        setCursorPosition(cursor);
    });
    // Text set from code arrives here and becomes the text to fall back to if it fits; a wider one
    // is still shown.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (Fits(text)) lastFitting_ = text;
    });
}

void TLineEdit::dragEnterEvent(QDragEnterEvent* event) {
    // An ignored drag is offered to the parent widgets and so reaches the window. Dragged text
    // keeps QLineEdit's normal handling.
    if (event->mimeData()->hasUrls()) return event->ignore();
    QLineEdit::dragEnterEvent(event);
}

void TLineEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) return event->ignore();
    QLineEdit::dragMoveEvent(event);
}

void TLineEdit::dropEvent(QDropEvent* event) {
    if (event->mimeData()->hasUrls()) return event->ignore();
    QLineEdit::dropEvent(event);
}

bool TLineEdit::Fits(const QString& text) const {
    const QMargins m = textMargins();
    // The frame and the edit's own inner margin take a few pixels.
    const int room = contentsRect().width() - m.left() - m.right() - 4;
    // With a contents width of 104 and no text margins, the room is 100: a text 100 pixels wide
    // fits, one of 101 does not.
    return fontMetrics().horizontalAdvance(text) <= room;
}

// ---- TPushButton ---------------------------------------------------------

TPushButton::TPushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoDefault(false);
}

void TPushButton::keyPressEvent(QKeyEvent* e) {
    // The keypad's Enter arrives with KeypadModifier set, which is masked out. With Shift, Ctrl or
    // Alt held, either key goes to the base class.
    const bool enter = (e->key() == Qt::Key_Return && e->modifiers() == Qt::NoModifier) ||
                       (e->key() == Qt::Key_Enter && (e->modifiers() & ~Qt::KeypadModifier) == 0);
    if (enter && isEnabled()) {
        click();
        // Accepting stops the key from travelling on to the dialog, which would press the default
        // button as well.
        e->accept();
        return;
    }
    QPushButton::keyPressEvent(e);
}

// ---- TListBox -------------------------------------------------------------

TListBox::TListBox(QWidget* parent, std::function<void()> onUserSelChange,
                   std::function<void()> onDoubleClick)
    : QListWidget(parent), onDoubleClick_(std::move(onDoubleClick)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this,
            [this, notify = std::move(onUserSelChange)] {
                // The signal also fires for changes made by code; a depth above zero means a mouse
                // or key handler is running. A selection change the callback itself makes at that
                // time is reported too.
                if (userDepth_ > 0 && notify) notify();
            });
}

// The user's mouse and keys change the selection inside these handlers.
void TListBox::mousePressEvent(QMouseEvent* e) {
    // A counter and not a flag, so that if handlers nest, the inner one's end does not hide that
    // the outer is still running.
    ++userDepth_;
    QListWidget::mousePressEvent(e);
    --userDepth_;
}
void TListBox::mouseMoveEvent(QMouseEvent* e) {
    ++userDepth_;
    QListWidget::mouseMoveEvent(e);
    --userDepth_;
}
void TListBox::mouseReleaseEvent(QMouseEvent* e) {
    ++userDepth_;
    QListWidget::mouseReleaseEvent(e);
    --userDepth_;
}
void TListBox::keyPressEvent(QKeyEvent* e) {
    ++userDepth_;
    QListWidget::keyPressEvent(e);
    --userDepth_;
}

// Reported wherever the double-click falls, also below the last line.
void TListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    ++userDepth_;
    QListWidget::mouseDoubleClickEvent(e);
    --userDepth_;
    // Called after the depth is lowered, so selection changes made by this callback do not count
    // as the user's.
    if (onDoubleClick_) onDoubleClick_();
}

// ---- TTabDelegate ---------------------------------------------------------

TTabDelegate::TTabDelegate(QObject* parent, int tabStop)
    : QStyledItemDelegate(parent), tabStop_(std::max(1, tabStop)) {}

void TTabDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The style draws background, selection and focus with the text removed; the text is then
    // drawn separately, because it needs its own tab stops.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setWrapMode(QTextOption::NoWrap);
    QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    if (stops_.empty()) {
        textOption.setTabStopDistance(tabStop_);
        textRect.adjust(2, 0, 0, 0);
    } else {
        // Item rectangles lie in the viewport, inside the list's frame.
        int left = textRect.left();
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(widget))
            left += area->viewport()->x();
        QList<qreal> tabs;
        for (int stop : stops_)
            if (stop > left) tabs.append(stop - left);
        textOption.setTabArray(tabs);
    }
    painter->save();
    // The Normal colour group is used even when the list is inactive or disabled.
    painter->setPen(opt.palette.color(QPalette::Normal, (opt.state & QStyle::State_Selected)
                                                            ? QPalette::HighlightedText
                                                            : QPalette::Text));
    painter->setFont(opt.font);
    painter->drawText(textRect, text, textOption);
    painter->restore();
}

QSize TTabDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The width stays as the base class gives it; the height depends on the font alone, so a 15
    // pixel font gives 17 pixel rows.
    size.setHeight(option.fontMetrics.height() + 2);
    return size;
}

}  // namespace quelt
