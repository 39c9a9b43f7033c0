// What a window of its own is built from, through the layer alone: a frame
// window's menu items grayed and checked by command, its caption, size,
// place and geometry; the table's widths over a reload, its current-cell
// callback and its text measures; bytes among the user's settings.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/frame_window.h"
#include "platform/table.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "platform/user_settings.h"
#include "tests/support/gui_backend.h"

namespace quelt {
namespace {

using testing::TScriptedServices;

// A menu of the tests' own: a plain item and a checkable one.
constexpr TMenuItem kViewItems[] = {
    {901, "&Reload\tF5", "Reads it again"},
    {902, "&Sorted", "Sorts the lines", false, true},
};
constexpr TMenuPopup kViewPopups[] = {{"&View", kViewItems}};
constexpr TMenuTemplate kViewMenu = {900, kViewPopups};

TEST(FrameWindowCommands, GrayedAndCheckedByNumber) {
    TScriptedServices services;
    TFrameWindow window(services, "View", &kViewMenu);
    EXPECT_TRUE(window.IsCommandEnabled(901));
    EXPECT_FALSE(window.IsCommandChecked(902));
    window.CheckCommand(902, true);
    EXPECT_TRUE(window.IsCommandChecked(902));
    window.CheckCommand(902, false);
    EXPECT_FALSE(window.IsCommandChecked(902));
    window.EnableCommand(901, false);
    EXPECT_FALSE(window.IsCommandEnabled(901));
    window.EnableCommand(901, true);
    EXPECT_TRUE(window.IsCommandEnabled(901));
    // Unknown commands change nothing and are neither.
    window.EnableCommand(999, true);
    window.CheckCommand(999, true);
    EXPECT_FALSE(window.IsCommandEnabled(999));
    EXPECT_FALSE(window.IsCommandChecked(999));
}

// A checkable item's mark has flipped when its command runs, by the menu as
// by the program's own CheckCommand before.
TEST(FrameWindowCommands, CheckableItemFlipsBeforeItsCommandRuns) {
    TScriptedServices services;
    TFrameWindow window(services, "View", &kViewMenu);
    std::vector<bool> seen;
    window.Bind(902, [&] { seen.push_back(window.IsCommandChecked(902)); });
    window.Bind(901, [&] { seen.push_back(window.IsCommandChecked(901)); });
    testing::TriggerMenuItem(window.Window(), 902);
    testing::TriggerMenuItem(window.Window(), 902);
    window.CheckCommand(902, true);
    testing::TriggerMenuItem(window.Window(), 902);
    testing::TriggerMenuItem(window.Window(), 901);  // not checkable: never checked
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(window.IsCommandChecked(902));
}

TEST(FrameWindowCommands, CaptionSetAndRead) {
    TScriptedServices services;
    TFrameWindow window(services, "Results", nullptr);
    EXPECT_EQ(window.Caption(), "Results");
    window.SetCaption("Results - lot 7.txt");
    EXPECT_EQ(window.Caption(), "Results - lot 7.txt");
}

// The geometry goes out as bytes and comes back; bytes that are none leave
// the window as it was.
TEST(FrameWindowGeometry, RoundTrip) {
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

// Bytes, NUL and all, come back whole from the settings kept in memory.
TEST(UserSettingsBytes, ComeBackWholeFromMemory) {
    const std::string bytes("\x01\xd9\xd0\xcb\x00\x03=;\n#\xff", 11);
    TMemoryUserSettings memory;
    EXPECT_EQ(memory.ReadBytes("G/bytes"), "");
    EXPECT_TRUE(memory.WriteBytes("G/bytes", bytes));
    EXPECT_EQ(memory.ReadBytes("G/bytes"), bytes);
}

// ---- The table ----------------------------------------------------------------

constexpr int kTableId = 101;

class TGridModel : public TTableModel {
  public:
    int Rows = 30, Columns = 6;
    int RowCount() const override { return Rows; }
    int ColumnCount() const override { return Columns; }
    TTableColumn Column(int column) const override {
        TTableColumn caption;
        caption.Text = "C" + std::to_string(column);
        return caption;
    }
    TTableCell Cell(int row, int column) const override {
        TTableCell cell;
        cell.Text = std::to_string(row) + ":" + std::to_string(column);
        return cell;
    }
};

constexpr TControlTemplate kTableControls[] = {
    {TControlKind::Table,
     kTableId,
     "",
     {4, 4, 300, 150},
     kBorder | kTabStop | kTableRowSelect,
     "Rows"},
};
constexpr TDialogTemplate kTableTemplate = {
    .Number = 9110,
    .Caption = "Table",
    .Rect = {0, 0, 308, 158},
    .FontName = {},
    .PointSize = 0,
    .Style = kWsPopup | kWsCaption | kWsSysMenu,
    .Menu = nullptr,
    .Controls = kTableControls,
};

class TTableForm : public TDialog {
  public:
    TTableForm(TServices& services, TTableModel& model)
        : TDialog(services, nullptr, kTableTemplate), model_(model) {}

  protected:
    void SetupWindow() override { TableOf(kTableId)->SetModel(&model_); }

  private:
    TTableModel& model_;
};

// The widths stay over a reload; the default width is every column's;
// Reset forgets the current cell and the selection, also for the next
// reload.
TEST(TableWidths, KeptOverAReloadAndSetAllByTheDefault) {
    TScriptedServices services;
    TGridModel model;
    TTableForm form(services, model);
    testing::ExecuteWith(form, [&] {
        TTable& table = *form.TableOf(kTableId);
        table.SetDefaultColumnWidth(70);
        EXPECT_EQ(table.ColumnWidth(4), 70);
        table.SetColumnWidth(2, 133);
        EXPECT_EQ(table.ColumnWidth(2), 133);
        table.SetCurrent(6, 3);
        model.Rows = 31;
        table.Reload();
        EXPECT_EQ(table.ColumnWidth(2), 133);
        EXPECT_EQ(table.ColumnWidth(4), 70);
        EXPECT_EQ(table.CurrentRow(), 6);
        EXPECT_EQ(table.SelectedRows(), std::vector<int>{6});
        table.SetDefaultColumnWidth(80);
        EXPECT_EQ(table.ColumnWidth(2), 80);

        table.Reset();
        EXPECT_EQ(table.CurrentRow(), -1);
        EXPECT_TRUE(table.SelectedRows().empty());
        table.Reload();
        EXPECT_EQ(table.CurrentRow(), -1);
        EXPECT_TRUE(table.SelectedRows().empty());
    });
}

TEST(TableCallbacks, TheCurrentCellIsToldAndTextMeasured) {
    TScriptedServices services;
    TGridModel model;
    TTableForm form(services, model);
    testing::ExecuteWith(form, [&] {
        TTable& table = *form.TableOf(kTableId);
        std::vector<std::pair<int, int>> current;
        table.SetOnCurrentChanged([&](int row, int column) { current.emplace_back(row, column); });
        table.SetCurrent(3, 1);
        table.SetCurrent(4, 2);
        table.Reset();
        EXPECT_EQ(current, (std::vector<std::pair<int, int>>{{3, 1}, {4, 2}}));
        EXPECT_EQ(table.TextWidth(""), 0);
        EXPECT_GT(table.TextWidth("-0000.0000"), table.TextWidth("-0.0"));
        EXPECT_GT(table.TextWidth("ADR:0000 SY:XX", true), table.TextWidth("ADR", true));

        // A caption of two lines is as wide as it is shown: Qt's captions show
        // each line on its own, a Windows header shows them side by side.
        const int title = table.TextWidth("ADR:0000 SY:XX", true);
        const int both = table.TextWidth("ADR:0000 SY:XX\nUTOL", true);
        if (testing_support::kWin32Backend)
            EXPECT_GT(both, title + table.TextWidth("UTOL", true) / 2);
        else
            EXPECT_EQ(both, title);
    });
}

}  // namespace
}  // namespace quelt
