// TFrameWindow: the menu from its template, the command table, Exit, and items
// taken out of the menu.

#include <ostream>
#include <string>
#include <vector>

#include <QAction>
#include <QKeySequence>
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
    EXPECT_FALSE(window.Dispatch(res::kCmFunctionsConfig));  // unbound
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.Window()));
    QMenu* functions = MainWindowOf(window)->menuBar()->actions()[0]->menu();
    QTest::keyClick(window.Window(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return functions->isVisible(); }, 2000));
    functions->close();
}

struct TRemoveCase {
    const char* Name;
    std::vector<int> Removed;
    QStringList Functions;
};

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
    for (int c : GetParam().Removed) EXPECT_EQ(window.MenuAction(c), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FrameWindow, RemoveMenuItems, ::testing::ValuesIn(kRemoveCases),
                         quelt::testing_support::CaseName);

// A menu of the tests' own: a plain item and a checkable one.
constexpr TMenuItem kViewItems[] = {
    {901, "&Reload\tF5", "Reads it again"},
    {902, "&Sorted", "Sorts the lines", false, true},
};
constexpr TMenuPopup kViewPopups[] = {{"&View", kViewItems}};
constexpr TMenuTemplate kViewMenu = {900, kViewPopups};

// Items grayed and checked by their commands; a checkable item's mark flips
// when it is chosen, before its command runs; its hint is the status tip.
TEST(FrameWindow, CommandsEnabledAndCheckedByNumber) {
    TScriptedServices services;
    TFrameWindow window(services, "View", &kViewMenu);
    std::vector<bool> checkedWhenRun;
    window.Bind(902, [&] { checkedWhenRun.push_back(window.IsCommandChecked(902)); });
    EXPECT_TRUE(window.IsCommandEnabled(901));
    EXPECT_FALSE(window.IsCommandChecked(902));
    EXPECT_FALSE(window.MenuAction(901)->isCheckable());
    EXPECT_EQ(window.MenuAction(902)->statusTip(), "Sorts the lines");
    EXPECT_EQ(window.MenuAction(901)->shortcut(), QKeySequence(Qt::Key_F5));

    window.MenuAction(902)->trigger();
    window.MenuAction(902)->trigger();
    EXPECT_EQ(checkedWhenRun, (std::vector<bool>{true, false}));
    window.CheckCommand(902, true);  // the program's own change runs nothing
    EXPECT_TRUE(window.IsCommandChecked(902));
    EXPECT_TRUE(window.MenuAction(902)->isChecked());
    EXPECT_EQ(checkedWhenRun.size(), 2u);

    window.EnableCommand(901, false);
    EXPECT_FALSE(window.IsCommandEnabled(901));
    EXPECT_FALSE(window.MenuAction(901)->isEnabled());
    window.EnableCommand(901, true);
    EXPECT_TRUE(window.MenuAction(901)->isEnabled());
    // Unknown commands change nothing.
    window.EnableCommand(999, true);
    window.CheckCommand(999, true);
    EXPECT_FALSE(window.IsCommandEnabled(999));
    EXPECT_FALSE(window.IsCommandChecked(999));
}

TEST(FrameWindow, CaptionAndAClientThatFillsIt) {
    TScriptedServices services;
    TFrameWindow window(services, "Results", nullptr);
    window.SetCaption("Results - lot 7.txt");
    EXPECT_EQ(window.Caption(), "Results - lot 7.txt");
    EXPECT_EQ(MainWindowOf(window)->windowTitle(), "Results - lot 7.txt");
    auto* client = new QWidget(window.Window());
    window.SetClient(client);
    EXPECT_EQ(MainWindowOf(window)->centralWidget(), client);
    window.Resize(500, 300);
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Window()));
    EXPECT_EQ(client->size(), QSize(500, 300));
}

// The geometry goes out as bytes and comes back; bytes that are none leave
// the window as it was.
TEST(FrameWindow, GeometryRoundTrip) {
    TScriptedServices services;
    TFrameWindow window(services, "One", nullptr);
    window.Resize(640, 420);
    window.Move(70, 50);
    EXPECT_EQ(window.Size(), (TWindowSize{640, 420}));
    EXPECT_EQ(window.Position(), (TWindowPos{70, 50}));
    const std::string saved = window.SaveGeometry();
    EXPECT_FALSE(saved.empty());

    TFrameWindow next(services, "Two", nullptr);
    next.Resize(300, 200);
    EXPECT_FALSE(next.RestoreGeometry("not a geometry"));
    EXPECT_FALSE(next.RestoreGeometry(""));
    EXPECT_EQ(next.Size(), (TWindowSize{300, 200}));
    ASSERT_TRUE(next.RestoreGeometry(saved));
    EXPECT_EQ(next.Size(), (TWindowSize{640, 420}));
    EXPECT_EQ(next.Position(), (TWindowPos{70, 50}));
}

}  // namespace
}  // namespace quelt
