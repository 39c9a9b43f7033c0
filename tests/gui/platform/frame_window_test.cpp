// TFrameWindow: the menu from its template, the command table, Exit, and items
// taken out of the menu.

#include <ostream>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/frame_window.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"
#include "tests/support/print_case.h"

namespace quelt {
namespace {

// Parameters show as their case names in test listings.
using testing_support::PrintTo;

using testing::MainWindowOf;
using testing::TScriptedServices;

// Builds frame windows from the main menu template and checks them through the Qt objects
// underneath. ItemTexts flattens a menu into a list of strings, with "-" for a separator, so that
// one comparison covers texts, order and separators. Commands are reached by id, either by
// triggering the menu's action or through Dispatch, and handlers record what ran. The
// parameterized test at the end removes items and reads the first menu again.
QStringList ItemTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

TEST(FrameWindow, CaptionMenuAndEmptyClientArea) {
    TScriptedServices services;
    TFrameWindow window(services, "Tamrel", &res::kMainMenuTemplate);
    EXPECT_EQ(MainWindowOf(window)->windowTitle(), "Tamrel");
    const QList<QAction*> top = MainWindowOf(window)->menuBar()->actions();
    // Stops the test here on a wrong count, since top[0] and top[1] are read next.
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), "&Functions");
    EXPECT_EQ(top[1]->text(), "&Help");
    EXPECT_EQ(ItemTexts(top[0]->menu()), QStringList({"&Config", "&Process", "&Results\tCtrl+R",
                                                      "&Adjust", "&Options...", "-", "E&xit"}));
    EXPECT_EQ(ItemTexts(top[1]->menu()), QStringList({"&Contents", "-", "&About..."}));
    ASSERT_NE(MainWindowOf(window)->centralWidget(), nullptr);
    EXPECT_TRUE(MainWindowOf(window)->centralWidget()->children().isEmpty());
}

TEST(FrameWindow, MenuItemsRunTheirHandlers) {
    TScriptedServices services;
    TFrameWindow window(services, "Tamrel", &res::kMainMenuTemplate);
    std::vector<int> ran;
    for (int c : {res::kCmFunctionsProcess, res::kCmHelpContents, res::kCmHelpAbout})
        window.Bind(c, [&ran, c] { ran.push_back(c); });
    window.MenuAction(res::kCmHelpAbout)->trigger();
    window.MenuAction(res::kCmFunctionsProcess)->trigger();
    EXPECT_TRUE(window.Dispatch(res::kCmHelpContents));
    // Config is in the menu but has no handler here, so Dispatch reports false and nothing is
    // added to the list.
    EXPECT_FALSE(window.Dispatch(res::kCmFunctionsConfig));  // unbound
    // This is the order of the calls, not of the binding: About and Process through the menu, then
    // Contents through Dispatch.
    const std::vector<int> want = {res::kCmHelpAbout, res::kCmFunctionsProcess,
                                   res::kCmHelpContents};
    EXPECT_EQ(ran, want);
}

TEST(FrameWindow, ExitClosesTheWindowUnlessBound) {
    TScriptedServices services;
    TFrameWindow window(services, "Tamrel", &res::kMainMenuTemplate);
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Window()));
    window.MenuAction(kCmFrameExit)->trigger();
    EXPECT_FALSE(window.IsVisible());

    // With a handler bound, Exit runs that handler in place of closing, so the window is still
    // visible afterwards.
    TFrameWindow bound(services, "Tamrel", &res::kMainMenuTemplate);
    bool asked = false;
    bound.Bind(kCmFrameExit, [&] { asked = true; });
    bound.Show();
    bound.MenuAction(kCmFrameExit)->trigger();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(bound.IsVisible());
}

TEST(FrameWindow, MnemonicOpensItsMenu) {
    TScriptedServices services;
    TFrameWindow window(services, "Tamrel", &res::kMainMenuTemplate);
    window.Show();
    MainWindowOf(window)->activateWindow();
    // The Alt key press is meant for the menu bar of the active window, so activation has to be
    // complete before the key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.Window()));
    QMenu* functions = MainWindowOf(window)->menuBar()->actions()[0]->menu();
    QTest::keyClick(window.Window(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return functions->isVisible(); }, 2000));
    // Closes the popup so that it is not still open when the window is destroyed.
    functions->close();
}

// One removal case: the command ids to take out, and the texts the first menu must then show, in
// ItemTexts form.
struct TRemoveCase {
    const char* Name;
    std::vector<int> Removed;
    QStringList Functions;
};

// The full menu ends in Options, a separator and Exit. Without Exit the separator would come last,
// and with only Exit left it would come first; in both cases it must go. Between Options and Exit
// it stays, as the first case shows.
const TRemoveCase kRemoveCases[] = {
    {"ConfigAndAdjust",
     {res::kCmFunctionsConfig, res::kCmFunctionsAdjust},
     {"&Process", "&Results\tCtrl+R", "&Options...", "-", "E&xit"}},
    {"ExitLeavesNoTrailingSeparator",
     {kCmFrameExit},
     {"&Config", "&Process", "&Results\tCtrl+R", "&Adjust", "&Options..."}},
    {"AllButExit",
     {res::kCmFunctionsConfig, res::kCmFunctionsProcess, res::kCmFunctionsResults,
      res::kCmFunctionsAdjust, res::kCmFunctionsOptions},
     {"E&xit"}},
};

class RemoveMenuItems : public ::testing::TestWithParam<TRemoveCase> {};

TEST_P(RemoveMenuItems, LeaveTidySeparators) {
    TScriptedServices services;
    TFrameWindow window(services, "Tamrel", &res::kMainMenuTemplate);
    for (int c : GetParam().Removed) window.RemoveMenuItem(c);
    EXPECT_EQ(ItemTexts(MainWindowOf(window)->menuBar()->actions()[0]->menu()),
              GetParam().Functions);
    // A removed command has no action left to look up, so MenuAction gives null for its id.
    for (int c : GetParam().Removed) EXPECT_EQ(window.MenuAction(c), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FrameWindow, RemoveMenuItems, ::testing::ValuesIn(kRemoveCases),
                         quelt::testing_support::CaseName);

}  // namespace
}  // namespace quelt
