#include "platform/qt/suggestion_list.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QStyle>

namespace quelt {

namespace {

// Rows shown at once; more scroll.
constexpr int kVisibleRows = 10;

bool IsInside(const QObject* watched, const QWidget* widget) {
    if (!watched || !watched->isWidgetType()) return false;
    const auto* w = static_cast<const QWidget*>(watched);
    return w == widget || widget->isAncestorOf(w);
}

}  // namespace

TSuggestionList::TSuggestionList(QLineEdit& edit)
    : QObject(&edit), edit_(edit), list_(new QListWidget(&edit)) {
    setObjectName(QStringLiteral("suggestions"));
    // A tool tip's window: the window system neither activates it nor lets
    // it grab the keyboard or the mouse, so the dialog keeps both.
    list_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    list_->setAttribute(Qt::WA_ShowWithoutActivating);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A path wider than the screen keeps its start and its file name.
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->setUniformItemSizes(true);
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Take(list_->row(item)); });
    // Only what the user types opens the list, not the program's SetText.
    connect(&edit, &QLineEdit::textEdited, this, &TSuggestionList::Offer);
}

void TSuggestionList::SetValues(QStringList values) {
    values_ = std::move(values);
    Close();
}

bool TSuggestionList::IsOpen() const {
    return list_->isVisible();
}

QStringList TSuggestionList::Shown() const {
    QStringList shown;
    if (!IsOpen()) return shown;
    for (int row = 0; row < list_->count(); ++row) shown << list_->item(row)->text();
    return shown;
}

QWidget* TSuggestionList::Popup() const {
    return list_;
}

void TSuggestionList::Offer(const QString& typed) {
    typed_ = typed;
    QStringList shown;
    if (!typed.isEmpty()) {
        for (const QString& value : values_)
            if (value.contains(typed, Qt::CaseInsensitive)) shown << value;
    }
    if (shown.isEmpty()) return Close();
    list_->clear();
    list_->addItems(shown);
    list_->setCurrentRow(-1);
    Open();
}

void TSuggestionList::Open() {
    if (!watching_) {
        // Sees the keys of the field and every click while the list is open;
        // takes only the keys that move through the list.
        qApp->installEventFilter(this);
        watching_ = true;
    }
    Place();
    list_->show();
}

void TSuggestionList::Close() {
    if (watching_) {
        qApp->removeEventFilter(this);
        watching_ = false;
    }
    list_->hide();
}

void TSuggestionList::Step(int rows) {
    // Row -1 stands for the text as typed.
    const int row = std::clamp(list_->currentRow() + rows, -1, list_->count() - 1);
    list_->setCurrentRow(row);
    if (row >= 0) list_->scrollToItem(list_->item(row));
    edit_.setText(row >= 0 ? list_->item(row)->text() : typed_);
}

void TSuggestionList::Take(int row) {
    if (row < 0 || row >= list_->count()) return;
    edit_.setText(list_->item(row)->text());
    Close();
}

// Under the field (above it when the screen has no room below), as wide as
// the longest value needs, at least as wide as the field, within the screen.
void TSuggestionList::Place() {
    list_->setFont(edit_.font());
    const QScreen* screen = edit_.screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    const int rows = std::min(list_->count(), kVisibleRows);
    const int frame = list_->frameWidth();
    int width = list_->sizeHintForColumn(0) + 2 * frame;
    if (list_->count() > rows) width += list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    width = std::min(std::max(width, edit_.width()), room.width());
    const int height = std::min(rows * list_->sizeHintForRow(0) + 2 * frame, room.height());

    const QPoint top = edit_.mapToGlobal(QPoint(0, 0));
    const int x = std::max(room.left(), std::min(top.x(), room.right() + 1 - width));
    int y = top.y() + edit_.height();
    if (y + height > room.bottom() + 1)
        y = std::max(room.top(), top.y() - height >= room.top() ? top.y() - height
                                                                : room.bottom() + 1 - height);
    list_->setGeometry(x, y, width, height);
}

bool TSuggestionList::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            if (watched != &edit_) break;
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            const int page = std::max(1, kVisibleRows - 1);
            switch (key->key()) {
                case Qt::Key_Up:
                case Qt::Key_Down:
                case Qt::Key_PageUp:
                case Qt::Key_PageDown:
                    if (!plain) break;
                    Step(key->key() == Qt::Key_Up       ? -1
                         : key->key() == Qt::Key_Down   ? 1
                         : key->key() == Qt::Key_PageUp ? -page
                                                        : page);
                    return true;
                case Qt::Key_Tab:
                case Qt::Key_Backtab:
                case Qt::Key_Return:
                case Qt::Key_Enter:
                case Qt::Key_Escape:
                    // Goes on as without the list.
                    Close();
                    break;
                default:
                    break;
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Lands where it is aimed; only the list stays open for its own.
            if (watched->isWidgetType() && !IsInside(watched, list_)) Close();
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            if (watched == &edit_ || watched == edit_.window()) Close();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowDeactivate:
            if (watched == edit_.window()) Close();
            break;
        default:
            break;
    }
    return false;
}

TSuggestionList* SuggestionsOf(const QLineEdit* edit) {
    return edit ? edit->findChild<TSuggestionList*>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

}  // namespace quelt
