/*
 * Shows help in one reusable window or passes the file to an outside opener. THelpViewer::Show
 * decides which: a problem with the file, or a failed opener, ends as a message in the same window
 * that shows HTML files.
 */
#include "platform/qt/help_viewer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/help.h"
#include "platform/qt/text.h"

namespace quelt {

THelpWindow::THelpWindow() : QWidget(nullptr), browser_(new QTextBrowser(this)) {
    setWindowTitle(tr("Help"));
    setObjectName(QStringLiteral("helpWindow"));
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    // Wide enough for the help's 80-column file examples, within the screen.
    const QFontMetrics mono(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // 84 digits leave four columns to spare beside the 80, plus room for the scroll bar.
    QSize size(mono.horizontalAdvance(QString(84, QLatin1Char('0'))) +
                   style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 40,
               fontMetrics().lineSpacing() * 40);
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size);
}

void THelpWindow::ShowFile(const QUrl& file, const QString& anchor) {
    message_.clear();
    anchor_ = anchor;
    QUrl target = file;
    if (!anchor.isEmpty()) target.setFragment(anchor);
    // This must be asked before setSource() changes the source. The fragment is removed so that
    // another anchor in the same file still counts as the same file.
    const bool sameFile = browser_->source().adjusted(QUrl::RemoveFragment) == file;
    browser_->setSource(target);
    // Read the file anew at every request, so that a changed file shows.
    if (sameFile) browser_->reload();
    if (anchor.isEmpty()) {
        browser_->verticalScrollBar()->setValue(0);
        browser_->horizontalScrollBar()->setValue(0);
    } else {
        browser_->scrollToAnchor(anchor);
    }
}

void THelpWindow::ShowMessage(const QString& message) {
    anchor_.clear();
    message_ = message;
    // Clearing the source makes the next ShowFile load its file even if it was the one shown
    // before.
    browser_->setSource(QUrl());
    browser_->setPlainText(message);
}

THelpViewer::THelpViewer()
    : OpenExternal([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

THelpViewer::~THelpViewer() {
    // The window has no parent to delete it. The QPointer is null if it is already gone, and
    // deleting null does nothing.
    delete window_.data();
}

THelpWindow& THelpViewer::EnsureWindow() {
    // Closing only hides the window, so it is used again; a new one is made only if it was
    // destroyed.
    if (!window_) window_ = new THelpWindow();
    return *window_;
}

void THelpViewer::Show(const std::string& helpFile, THelpCommand command, int context) {
    const QFileInfo info(QStringFromPath(helpFile));
    QString message = QStringFromUtf8(HelpFileProblem(helpFile));
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (message.isEmpty() && !IsHtmlHelpFile(helpFile)) {
        // An unset opener counts as a failed one and leads to the message.
        if (OpenExternal && OpenExternal(url)) return;
        message = QObject::tr("No viewer could open the help file \"%1\".")
                      .arg(QStringFromPath(helpFile));
    }

    THelpWindow& window = EnsureWindow();
    if (message.isEmpty())
        window.ShowFile(url, QStringFromUtf8(HelpAnchor(command, context)));
    else
        window.ShowMessage(message);
    window.show();
    // An open window may lie behind others, where show() alone changes nothing.
    window.raise();
    window.activateWindow();
}

}  // namespace quelt
