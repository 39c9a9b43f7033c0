/*
 * Carries the layer's tab and status bar calls over to QTabWidget and QStatusBar, turning UTF-8
 * into QString on the way in and back on the way out. Tabs keep Qt's own indexes, while a status
 * pane is known by its place in panes_, in the order of adding. A page change reaches the program
 * through one stored callback, and StatusBarOf puts a bar of the layer's type into a main window
 * that has another.
 */
#include "platform/qt/tabs_widget.h"

#include <QLabel>
#include <QMainWindow>

#include "platform/dialog.h"
#include "platform/qt/text.h"

namespace quelt {

// ---- Tabs --------------------------------------------------------------------

TTabsWidget::TTabsWidget(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, [this](int tab) {
        // Empty until SetOnChanged; Qt already signals a change when the first page is added.
        if (changed_) changed_(tab);
    });
}

int TTabsWidget::AddTab(TWindowHandle page, std::string_view text) {
    return addTab(page, QStringFromUtf8(text));
}

int TTabsWidget::TabCount() const {
    return count();
}

std::string TTabsWidget::TabText(int tab) const {
    return Utf8FromQString(tabText(tab));
}

int TTabsWidget::CurrentTab() const {
    return currentIndex();
}

void TTabsWidget::SetCurrentTab(int tab) {
    setCurrentIndex(tab);
}

void TTabsWidget::SetOnChanged(std::function<void(int tab)> changed) {
    changed_ = std::move(changed);
}

TTabs* MakeTabs(TWindowHandle parent) {
    return new TTabsWidget(parent);
}

TTabs* TControlHost::TabsOf(int id) const {
    return dynamic_cast<TTabsWidget*>(Control(id));
}

// ---- Status bar ----------------------------------------------------------------

TStatusBarWidget::TStatusBarWidget(QWidget* parent) : QStatusBar(parent) {}

void TStatusBarWidget::ShowMessage(std::string_view text) {
    showMessage(QStringFromUtf8(text));
}

void TStatusBarWidget::ClearMessage() {
    clearMessage();
}

std::string TStatusBarWidget::Message() const {
    return Utf8FromQString(currentMessage());
}

// The first pane gets 0, the next 1. A permanent widget stays in sight while ShowMessage shows a
// text.
int TStatusBarWidget::AddPane(std::string_view name) {
    auto* pane = new QLabel(this);
    pane->setObjectName(QStringFromUtf8(name));
    pane->setAccessibleName(QStringFromUtf8(name));
    addPermanentWidget(pane);
    panes_.push_back(pane);
    return static_cast<int>(panes_.size()) - 1;
}

// An index outside panes_ is ignored, and PaneText answers it with an empty string.
void TStatusBarWidget::SetPaneText(int pane, std::string_view text) {
    if (pane >= 0 && pane < static_cast<int>(panes_.size()))
        panes_[static_cast<std::size_t>(pane)]->setText(QStringFromUtf8(text));
}

std::string TStatusBarWidget::PaneText(int pane) const {
    if (pane < 0 || pane >= static_cast<int>(panes_.size())) return {};
    return Utf8FromQString(panes_[static_cast<std::size_t>(pane)]->text());
}

TStatusBar& StatusBarOf(TWindowHandle window) {
    auto* main = qobject_cast<QMainWindow*>(window);
    // QMainWindow makes a plain QStatusBar when it has none; the cast refuses it and setStatusBar
    // replaces it.
    auto* bar = main ? qobject_cast<TStatusBarWidget*>(main->statusBar()) : nullptr;
    if (!bar) {
        bar = new TStatusBarWidget(window);
        if (main) main->setStatusBar(bar);
    }
    return *bar;
}

TStatusBar* TControlHost::StatusBarOf(int id) const {
    return dynamic_cast<TStatusBarWidget*>(Control(id));
}

}  // namespace quelt
