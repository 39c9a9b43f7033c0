#pragma once
// The Qt makers of the tabs control (platform/tabs.h) and the status bar
// (platform/status_bar.h): a QTabWidget and a QStatusBar whose panes are
// QLabels named as the program names them.

#include <vector>

#include <QStatusBar>
#include <QTabWidget>

#include "platform/status_bar.h"
#include "platform/tabs.h"

class QLabel;

namespace quelt {

class TTabsWidget : public QTabWidget, public TTabs {
    Q_OBJECT
  public:
    explicit TTabsWidget(QWidget* parent);
    int AddTab(TWindowHandle page, std::string_view text) override;
    int TabCount() const override;
    std::string TabText(int tab) const override;
    int CurrentTab() const override;
    void SetCurrentTab(int tab) override;
    void SetOnChanged(std::function<void(int tab)> changed) override;
    TWindowHandle Handle() override { return this; }

  private:
    std::function<void(int)> changed_;
};

class TStatusBarWidget : public QStatusBar, public TStatusBar {
    Q_OBJECT
  public:
    explicit TStatusBarWidget(QWidget* parent);
    void ShowMessage(std::string_view text) override;
    void ClearMessage() override;
    std::string Message() const override;
    int AddPane(std::string_view name) override;
    void SetPaneText(int pane, std::string_view text) override;
    std::string PaneText(int pane) const override;

  private:
    std::vector<QLabel*> panes_;
};

}  // namespace quelt
