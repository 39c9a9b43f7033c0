// The tabs control and the status bar on Qt: pages by tab, the change
// callback for the user's clicks and the program's choice; messages and
// named panes, in a dialog from a template and at a frame window's foot.

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "platform/dialog.h"
#include "platform/qt/control_cast.h"
#include "platform/status_bar.h"
#include "platform/tabs.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"

namespace quelt {
namespace {

constexpr int kTabsId = 201, kStatusId = 202;

constexpr TControlTemplate kControls[] = {
    {TControlKind::Tabs, kTabsId, "", {4, 4, 200, 100}, kTabStop, "Pages"},
    {TControlKind::StatusBar, kStatusId, "", {0, 110, 208, 12}, 0},
};
constexpr TDialogTemplate kTemplate = {
    .Number = 9200,
    .Caption = "Tabs",
    .Rect = {0, 0, 208, 122},
    .FontName = {},
    .PointSize = 8,
    .Style = kWsPopup | kWsCaption | kWsSysMenu,
    .Menu = nullptr,
    .Controls = kControls,
};

class TTabsDialog : public TDialog {
  public:
    explicit TTabsDialog(TServices& services) : TDialog(services, nullptr, kTemplate) {}
    std::vector<int> changes;

  protected:
    void SetupWindow() override {
        TTabs& tabs = *TabsOf(kTabsId);
        for (const char* text : {"&Table", "S&ummary", "C&harts"})
            tabs.AddTab(new QWidget(tabs.Handle()), text);
        tabs.SetOnChanged([this](int tab) { changes.push_back(tab); });
    }
};

TEST(TabsControl, ShowsOnePageAtATimeAndTellsEveryChange) {
    testing::TScriptedServices services;
    TTabsDialog dialog(services);
    testing::ExecuteWith(dialog, [&] {
        TTabs& tabs = *dialog.TabsOf(kTabsId);
        ASSERT_EQ(tabs.TabCount(), 3);
        EXPECT_EQ(tabs.TabText(1), "S&ummary");
        EXPECT_EQ(tabs.CurrentTab(), 0);
        tabs.SetCurrentTab(2);
        EXPECT_EQ(tabs.CurrentTab(), 2);
        // A click on a tab, as the user chooses one.
        QTabBar* bar = dialog.ControlAs<QTabWidget>(kTabsId)->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        EXPECT_EQ(tabs.CurrentTab(), 1);
        EXPECT_EQ(dialog.changes, (std::vector<int>{2, 1}));
        EXPECT_EQ(dialog.ControlAs<QTabWidget>(kTabsId)->accessibleName(), "Pages");
    });
}

TEST(StatusBarControl, KeepsPanesAndReplacesTheMessage) {
    testing::TScriptedServices services;
    TTabsDialog dialog(services);
    testing::ExecuteWith(dialog, [&] {
        TStatusBar& bar = *dialog.StatusBarOf(kStatusId);
        const int watch = bar.AddPane("watchState");
        const int file = bar.AddPane("fileState");
        bar.SetPaneText(watch, "Watching 2 folders");
        bar.SetPaneText(file, "/lot/r\xc3\xa9sultat.txt");
        bar.ShowMessage("Read at 10:00:00");
        bar.ShowMessage("Changed on disk: read again at 10:00:05");
        EXPECT_EQ(bar.Message(), "Changed on disk: read again at 10:00:05");
        EXPECT_EQ(bar.PaneText(watch), "Watching 2 folders");
        EXPECT_EQ(bar.PaneText(file), "/lot/r\xc3\xa9sultat.txt");
        auto* pane = dialog.Window()->findChild<QLabel*>("watchState");
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->accessibleName(), "watchState");
        bar.ClearMessage();
        EXPECT_EQ(bar.Message(), "");
        EXPECT_EQ(bar.PaneText(watch), "Watching 2 folders") << "panes keep their texts";
        EXPECT_EQ(bar.PaneText(7), "");
    });
}

TEST(StatusBarControl, OfAFrameWindowIsItsOwnAndMadeOnce) {
    QMainWindow window;
    TStatusBar& bar = StatusBarOf(&window);
    EXPECT_EQ(&StatusBarOf(&window), &bar);
    bar.ShowMessage("File / Open... chooses a result file.");
    EXPECT_EQ(window.statusBar()->currentMessage(), "File / Open... chooses a result file.");
}

}  // namespace
}  // namespace quelt
