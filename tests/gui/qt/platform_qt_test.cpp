// What only the Qt backend shows of the layer's table, tabs and status bar:
// the table paints only the cells in sight and keeps its frozen first column
// in a view of its own; the tabs and the panes carry their names for screen
// readers; a frame window's status bar is the main window's own.

#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/frame_window.h"
#include "platform/qt/table_view.h"
#include "platform/qt/testing/qt_test.h"
#include "platform/status_bar.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "tests/gui/platform/table_dialog.h"
#include "tests/gui/platform/tabs_status_dialog.h"

namespace quelt {

namespace table_test {
namespace {

// The model holds 12 million cells (20000 rows by 600 columns) and records the row and column of
// those it is asked for, so the size of that record tells whether painting keeps to the view. A
// window of 40 rows by 20 columns would need 800, well under the limit of 2000.
TEST_F(TableControl, AsksOnlyForTheCellsItShowsOfAHugeTable) {
    TCountingModel model(20000, 600);
    TTableDialog dialog(services, TTableTemplate<kTableFrozenFirstColumn>::kTemplate, model);
    testing::ExecuteWith(dialog, [&] {
        auto* view = dialog.ControlAs<TTableView>(kTableId);
        // Opening the dialog may already have asked for cells, so the record starts afresh before
        // the paint that is measured.
        model.asked.clear();
        (void)view->grab();  // paints what is in sight
        EXPECT_GT(model.asked.size(), 0u);
        EXPECT_LT(model.asked.size(), 2000u) << "only what is in sight";
        model.asked.clear();
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        (void)view->grab();
        int last = 0;
        for (const auto& [row, column] : model.asked) last = std::max(last, row);
        EXPECT_EQ(last, 19999) << "the last row, once scrolled to";
        // The first column stays in sight sideways but must still scroll down with the rows: a
        // frozen view left at the top would ask for {0, 0} again.
        EXPECT_FALSE(model.asked.count({0, 0}));
        EXPECT_LT(model.asked.size(), 2000u);
    });
}

TEST_F(TableControl, FrozenFirstColumnStaysWhileTheOthersScroll) {
    TCountingModel model(50, 60);
    TTableDialog dialog(services, TTableTemplate<kTableFrozenFirstColumn>::kTemplate, model);
    testing::ExecuteWith(dialog, [&] {
        auto* view = dialog.ControlAs<TTableView>(kTableId);
        ASSERT_TRUE(view->FrozenView()->isVisible());
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        // Lets events queued by the scrolling run before positions are read.
        testing::PumpEvents(20);
        // A negative position puts the section's left edge outside the viewport, while the frozen
        // column keeps position 0 in its own view.
        EXPECT_LT(view->horizontalHeader()->sectionViewportPosition(5), 0) << "scrolled away";
        EXPECT_EQ(view->FrozenView()->columnViewportPosition(0), 0);
        EXPECT_TRUE(view->FrozenView()->isColumnHidden(1));
    });
    // Without the style the frozen view still exists, as the call through it below needs, but it
    // must stay hidden.
    TTableDialog plain(services, TTableTemplate<0>::kTemplate, model);
    testing::ExecuteWith(plain, [&] {
        EXPECT_FALSE(plain.ControlAs<TTableView>(kTableId)->FrozenView()->isVisible());
    });
}

}  // namespace
}  // namespace table_test

namespace tabs_test {
namespace {

TEST(TabsControl, IsNamedByItsTemplateForScreenReaders) {
    testing::TScriptedServices services;
    TTabsDialog dialog(services);
    testing::ExecuteWith(dialog, [&] {
        EXPECT_EQ(dialog.ControlAs<QTabWidget>(kTabsId)->accessibleName(), "Pages");
    });
}

TEST(StatusBarControl, PanesAreNamedForScreenReaders) {
    testing::TScriptedServices services;
    TTabsDialog dialog(services);
    testing::ExecuteWith(dialog, [&] {
        // The one name serves twice: as the object name by which findChild finds the label, and as
        // its accessible name.
        dialog.StatusBarOf(kStatusId)->AddPane("watchState");
        auto* pane = dialog.Window()->findChild<QLabel*>("watchState");
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->accessibleName(), "watchState");
    });
}

// QMainWindow::statusBar() creates an empty bar when there is none, so a message shown in some
// other bar would read back here as empty text.
TEST(StatusBarControl, OfAFrameWindowIsTheMainWindowsOwn) {
    testing::TScriptedServices services;
    TFrameWindow window(services, "Tamrel", nullptr);
    StatusBarOf(window.Window()).ShowMessage("File / Open... chooses a result file.");
    EXPECT_EQ(testing::MainWindowOf(window)->statusBar()->currentMessage(),
              "File / Open... chooses a result file.");
}

}  // namespace
}  // namespace tabs_test
}  // namespace quelt
