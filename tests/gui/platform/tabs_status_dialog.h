/*
 * Builds a dialog whose tabs control gets three blank pages when it is set up, and notes the
 * number of each tab it is told of in a list that tests compare. The status bar starts without
 * panes; a test adds its own.
 */
#pragma once
// A dialog with a tabs control of three pages and a status bar, for the
// tests of both control kinds.

#include <vector>

#include "platform/dialog.h"
#include "platform/status_bar.h"
#include "platform/tabs.h"
#include "platform/testing/gui_test.h"

namespace quelt::tabs_test {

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
            tabs.AddTab(testing::BlankPage(tabs.Handle()), text);
        // Set after the pages are added, so a change signalled while adding them is not noted and
        // the list starts empty.
        tabs.SetOnChanged([this](int tab) { changes.push_back(tab); });
    }
};

}  // namespace quelt::tabs_test
