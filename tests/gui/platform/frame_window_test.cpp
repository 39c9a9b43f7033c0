// TFrameWindow: the menu from its template, the command table, Exit, and items
// taken out of the menu.

#include <ostream>
#include <string>
#include <vector>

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

using testing::TScriptedServices;
using TTexts = std::vector<std::string>;

TEST(FrameWindow, CaptionMenuAndEmptyClientArea) {
    TScriptedServices services;
    TFrameWindow window(services, "Tamrel", &res::kMainMenuTemplate);
    EXPECT_EQ(testing::WindowTitle(window.Window()), "Tamrel");
    EXPECT_EQ(testing::MenuBarTexts(window.Window()), (TTexts{"&Functions", "&Help"}));
    EXPECT_EQ(testing::PopupTexts(window.Window(), 0),
              (TTexts{"&Config", "&Process", "&Results\tCtrl+R", "&Adjust", "&Options...", "-",
                      "E&xit"}));
    EXPECT_EQ(testing::PopupTexts(window.Window(), 1), (TTexts{"&Contents", "-", "&About..."}));
    EXPECT_TRUE(testing::HasEmptyClientArea(window.Window()));
}

TEST(FrameWindow, MenuItemsRunTheirHandlers) {
    TScriptedServices services;
    TFrameWindow window(services, "Tamrel", &res::kMainMenuTemplate);
    std::vector<int> ran;
    for (int c : {res::kCmFunctionsProcess, res::kCmHelpContents, res::kCmHelpAbout})
        window.Bind(c, [&ran, c] { ran.push_back(c); });
    testing::TriggerMenuItem(window.Window(), res::kCmHelpAbout);
    testing::TriggerMenuItem(window.Window(), res::kCmFunctionsProcess);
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
    ASSERT_TRUE(testing::WaitUntilShown(window.Window()));
    testing::TriggerMenuItem(window.Window(), kCmFrameExit);
    EXPECT_FALSE(window.IsVisible());

    TFrameWindow bound(services, "Tamrel", &res::kMainMenuTemplate);
    bool asked = false;
    bound.Bind(kCmFrameExit, [&] { asked = true; });
    bound.Show();
    testing::TriggerMenuItem(bound.Window(), kCmFrameExit);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(bound.IsVisible());
}

TEST(FrameWindow, MnemonicOpensItsMenu) {
    TScriptedServices services;
    TFrameWindow window(services, "Tamrel", &res::kMainMenuTemplate);
    window.Show();
    ASSERT_TRUE(testing::WaitUntilActive(window.Window()));
    EXPECT_TRUE(testing::OpenPopupByKey(window.Window(), 0, 'F'));
}

struct TRemoveCase {
    const char* Name;
    std::vector<int> Removed;
    TTexts Functions;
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
    EXPECT_EQ(testing::PopupTexts(window.Window(), 0), GetParam().Functions);
    for (int c : GetParam().Removed) EXPECT_FALSE(testing::HasMenuItem(window.Window(), c));
}

INSTANTIATE_TEST_SUITE_P(FrameWindow, RemoveMenuItems, ::testing::ValuesIn(kRemoveCases),
                         quelt::testing_support::CaseName);

}  // namespace
}  // namespace quelt
