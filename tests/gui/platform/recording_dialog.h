#pragma once
// Dialogs for the tests of TDialog: one that records the commands it
// receives and what it was asked, a template with one control of each kind,
// and a form that takes the drops it is told to.

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/services.h"

namespace quelt::dialog_test {

// A dialog that records the commands it receives.
class TRecordingDialog : public TDialog {
  public:
    TRecordingDialog(TServices& s, const TDialogTemplate& t) : TDialog(s, nullptr, t) {}
    std::vector<int> Received;
    int Setups = 0;
    bool AllowClose = true;
    int CanCloseAsked = 0;
    std::function<void()> OnSetup;

    void Record(int command) {
        Bind(command, [this, command] { Received.push_back(command); });
    }

  protected:
    void SetupWindow() override {
        ++Setups;
        if (OnSetup) OnSetup();
    }
    bool CanClose() override {
        ++CanCloseAsked;
        return AllowClose;
    }
};

// One control of each kind, on a template of the test's own.
constexpr TControlTemplate kEveryKindControls[] = {
    {TControlKind::Static, 11, "Static", {4, 4, 40, 8}, 0},
    {TControlKind::Edit, 12, "", {4, 16, 40, 12}, kBorder | kTabStop},
    {TControlKind::PushButton, 13, "Push", {4, 32, 40, 14}, kTabStop},
    {TControlKind::DefPushButton, 14, "Default", {4, 50, 40, 14}, kTabStop},
    {TControlKind::CheckBox, 15, "Check", {4, 68, 40, 10}, kTabStop},
    {TControlKind::GroupBox, 16, "Group", {50, 4, 60, 40}, 0},
    {TControlKind::BlackFrame, 17, "", {50, 50, 60, 20}, 0},
    {TControlKind::ListBox, 18, "", {120, 4, 60, 40}, kBorder | kNotify, "List"},
    {TControlKind::ComboBox, 19, "", {120, 50, 60, 12}, 0, "Combo"},
    {TControlKind::RadioButton, 20, "&One", {4, 80, 40, 10}, kTabStop, "One"},
    {TControlKind::RadioButton, 21, "&Two", {50, 80, 40, 10}, kTabStop, "Two"},
    {TControlKind::DropDownList, 22, "", {120, 66, 60, 12}, kTabStop, "Choice", {}, "Pick one"},
};

constexpr TDialogTemplate kEveryKind = {
    .Number = 9000,
    .Caption = "Every kind",
    .Rect = {0, 0, 200, 94},
    .FontName = "MS Sans Serif",
    .PointSize = 8,
    .Style = kWsPopup | kWsCaption,
    .Menu = nullptr,
    .Controls = kEveryKindControls,
};

// A form that takes what `Takes` says, recording what it was asked and given.
class TDropDialog : public TRecordingDialog {
  public:
    using TRecordingDialog::TRecordingDialog;
    std::function<bool(const std::vector<std::string>&)> Takes;
    mutable std::vector<std::vector<std::string>> Asked;
    std::vector<std::vector<std::string>> Dropped;

  protected:
    bool CanDrop(const std::vector<std::string>& paths) const override {
        Asked.push_back(paths);
        return Takes && Takes(paths);
    }
    void Drop(const std::vector<std::string>& paths) override { Dropped.push_back(paths); }
};

}  // namespace quelt::dialog_test
