#include "platform/testing/gui_test.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QUrl>

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/frame_window.h"
#include "platform/qt/dialog_window.h"
#include "platform/qt/table_view.h"
#include "platform/qt/text.h"

namespace quelt::testing {

void Click(const TDialog& dialog, int id) {
    if (QWidget* w = dialog.Control(id)) QTest::mouseClick(w, Qt::LeftButton);
}

void PressKey(const TDialog& dialog, int id, TKey key) {
    static constexpr Qt::Key kKeys[] = {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab,
                                        Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Space};
    if (QWidget* w = dialog.Control(id)) QTest::keyClick(w, kKeys[static_cast<int>(key)]);
}

void Type(const TDialog& dialog, int id, std::string_view text) {
    if (QWidget* w = dialog.Control(id)) QTest::keyClicks(w, QStringFromUtf8(text));
}

QMainWindow* MainWindowOf(const TFrameWindow& window) {
    return qobject_cast<QMainWindow*>(window.Window());
}

void PumpEvents(int ms) {
    QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (!deadline.hasExpired());
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

std::unique_ptr<QMimeData> FileDrag(const std::vector<std::string>& paths) {
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    QStringList text;
    for (const std::string& path : paths) {
        urls << QUrl::fromLocalFile(QStringFromPath(path));
        text << urls.back().toString();
    }
    mime->setUrls(urls);
    mime->setText(text.join(QLatin1Char('\n')));
    return mime;
}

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
    return drop.isAccepted();
}

int ExecuteWith(TDialog& dialog, std::function<void()> script) {
    QTimer::singleShot(0, [&dialog, script = std::move(script)] {
        if (!dialog.IsOpen()) {
            ADD_FAILURE() << "the dialog is not open when its script starts";
            return;
        }
        script();
        if (dialog.IsOpen()) dialog.EndDialog(kIdCancel);
    });
    return dialog.Execute();
}

void WhenModalOpens(std::function<void(QWidget* modal)> action, int timeoutMs) {
    QWidget* before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before && modal->isVisible()) {
            timer->deleteLater();
            timer->stop();
            action(modal);
        } else if (QDateTime::currentMSecsSinceEpoch() - start > timeoutMs) {
            timer->deleteLater();
            timer->stop();
            ADD_FAILURE() << "no modal window opened within " << timeoutMs << " ms";
        }
    });
    timer->start(10);
}

TModalWatchdog::TModalWatchdog(int limitMs) : limitMs_(limitMs) {
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, [this] { Check(); });
}

void TModalWatchdog::Start() {
    watched_ = nullptr;
    timer_.start();
}

void TModalWatchdog::Stop() {
    timer_.stop();
    watched_ = nullptr;
}

void TModalWatchdog::Check() {
    QWidget* modal = QApplication::activeModalWidget();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (modal != watched_) {
        watched_ = modal;
        since_ = now;
        return;
    }
    if (!modal || now - since_ < limitMs_) return;
    std::string what = modal->metaObject()->className();
    what += " \"" + Utf8FromQString(modal->windowTitle()) + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(modal)) what += ": " + Utf8FromQString(box->text());
    ADD_FAILURE() << "modal window left open for " << limitMs_ << " ms, closed: " << what;
    watched_ = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
    else
        modal->close();
}

// ---- Tables ---------------------------------------------------------------------

TDialog* DialogOf(QWidget* modal) {
    return TDialogWindow::OwnerOf(modal);
}

QWidget* TableWidget(const TDialog& dialog, int id) {
    return dialog.ControlAs<TTableView>(id);
}

namespace {
TTableView& TableView(const TDialog& dialog, int id) {
    auto* view = dialog.ControlAs<TTableView>(id);
    if (!view) throw std::logic_error("no table control " + std::to_string(id));
    return *view;
}
}  // namespace

QVariant TableCell(const TDialog& dialog, int id, int row, int column, int role) {
    const QAbstractItemModel* model = TableView(dialog, id).model();
    return model->index(row, column).data(role);
}

QVariant TableCaption(const TDialog& dialog, int id, int column, int role) {
    return TableView(dialog, id).model()->headerData(column, Qt::Horizontal, role);
}

int TableRows(const TDialog& dialog, int id) {
    return TableView(dialog, id).model()->rowCount();
}

int TableColumns(const TDialog& dialog, int id) {
    return TableView(dialog, id).model()->columnCount();
}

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
    view.scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
}

void TableKey(const TDialog& dialog, int id, Qt::Key key) {
    QTest::keyClick(&TableView(dialog, id), key);
}

}  // namespace quelt::testing
