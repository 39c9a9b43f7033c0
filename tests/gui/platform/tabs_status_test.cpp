// The tabs control and the status bar: pages by tab, the change callback
// for the user's clicks and the program's choice; messages and named panes,
// in a dialog from a template and at a frame window's foot.

#include <gtest/gtest.h>

#include <vector>

#include "platform/frame_window.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "tests/gui/platform/tabs_status_dialog.h"

namespace quelt::tabs_test {
namespace {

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
        testing::ClickTab(dialog, kTabsId, 1);
        EXPECT_EQ(tabs.CurrentTab(), 1);
        EXPECT_EQ(dialog.changes, (std::vector<int>{2, 1}));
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
        bar.ClearMessage();
        EXPECT_EQ(bar.Message(), "");
        EXPECT_EQ(bar.PaneText(watch), "Watching 2 folders") << "panes keep their texts";
        EXPECT_EQ(bar.PaneText(7), "");
    });
}

TEST(StatusBarControl, OfAFrameWindowIsItsOwnAndMadeOnce) {
    testing::TScriptedServices services;
    TFrameWindow window(services, "Tamrel", nullptr);
    TStatusBar& bar = StatusBarOf(window.Window());
    EXPECT_EQ(&StatusBarOf(window.Window()), &bar);
    bar.ShowMessage("File / Open... chooses a result file.");
    EXPECT_EQ(bar.Message(), "File / Open... chooses a result file.");
}

}  // namespace
}  // namespace quelt::tabs_test
