// The table control: it shows what the model says of each cell, hands
// check-box and caption clicks to the model, and keeps the current cell and
// the selection across a reload.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/table.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "tests/gui/platform/table_dialog.h"

namespace quelt::table_test {
namespace {

TEST_F(TableControl, ShowsWhatTheModelSaysOfEachCell) {
    TCountingModel model(5, 4);
    TTableDialog dialog(services, TTableTemplate<0>::kTemplate, model);
    testing::ExecuteWith(dialog, [&] {
        auto cell = [&](int row, int column) {
            return testing::TableCell(dialog, kTableId, row, column);
        };
        EXPECT_EQ(cell(3, 1).Text, "3:1");
        EXPECT_EQ(cell(3, 1).Background, (TColor{255, 138, 138}));
        EXPECT_EQ(cell(3, 1).Foreground, (TColor{170, 0, 0}));
        EXPECT_FALSE(cell(3, 0).Background.has_value());
        EXPECT_TRUE(cell(0, 0).Bold);
        EXPECT_FALSE(cell(0, 0).Italic);
        EXPECT_TRUE(cell(1, 0).Italic);
        EXPECT_FALSE(cell(2, 0).Bold || cell(2, 0).Italic);
        EXPECT_EQ(testing::TableCellToolTip(dialog, kTableId, 2, 3), "cell 2/3");
        EXPECT_EQ(cell(2, 0).Align, TAlign::Right);
        EXPECT_EQ(cell(2, 1).Align, TAlign::Left);
        EXPECT_EQ(cell(2, 2).Check, TCheck::Off);
        EXPECT_EQ(cell(2, 1).Check, TCheck::None) << "no check box";
        EXPECT_EQ(testing::TableCaption(dialog, kTableId, 3).Text, "C3");
        EXPECT_EQ(testing::TableCaption(dialog, kTableId, 3).ToolTip, "tip 3");
        EXPECT_EQ(testing::TableCaption(dialog, kTableId, 2).Check, TCheck::Partial);
        EXPECT_EQ(testing::TableCaption(dialog, kTableId, 3).Check, TCheck::None);
    });
}

TEST_F(TableControl, ChecksAndCaptionsGoToTheModel) {
    TCountingModel model(5, 4);
    TTableDialog dialog(services, TTableTemplate<0>::kTemplate, model);
    testing::ExecuteWith(dialog, [&] {
        testing::ClickTableCheck(dialog, kTableId, 3, 2);
        EXPECT_EQ(model.clicks, (std::vector<std::pair<int, int>>{{3, 2}}));
        EXPECT_EQ(testing::TableCell(dialog, kTableId, 3, 2).Check, TCheck::On);
        dialog.SetFocus(kTableId);
        dialog.TableOf(kTableId)->SetCurrent(1, 2);
        testing::TableKey(dialog, kTableId, testing::TKey::Space);
        EXPECT_EQ(model.clicks.back(), (std::pair<int, int>{1, 2}));
        dialog.TableOf(kTableId)->SetCurrent(1, 1);
        testing::TableKey(dialog, kTableId, testing::TKey::Space);  // no check box there
        EXPECT_EQ(model.clicks.size(), 2u);
        testing::ClickTableCaption(dialog, kTableId, 3);
        EXPECT_EQ(model.captions, std::vector<int>{3});
    });
}

TEST_F(TableControl, ReloadKeepsTheCurrentCellAndTheSelectedRowsThatRemain) {
    TCountingModel model(30, 5);
    TTableDialog dialog(services, TTableTemplate<kTableRowSelect>::kTemplate, model);
    testing::ExecuteWith(dialog, [&] {
        TTable& table = *dialog.TableOf(kTableId);
        table.SetCurrent(20, 3);
        testing::AddTableRowToSelection(dialog, kTableId, 25);
        EXPECT_EQ(table.SelectedRows(), (std::vector<int>{20, 25}));
        model.rows_ = 40;  // rows added, as a live result grows
        table.Reload();
        EXPECT_EQ(table.CurrentRow(), 20);
        EXPECT_EQ(table.CurrentColumn(), 3);
        EXPECT_EQ(table.SelectedRows(), (std::vector<int>{20, 25}));
        EXPECT_EQ(testing::TableRows(dialog, kTableId), 40);
        model.rows_ = 22;  // and fewer: what is gone is no longer selected
        table.Reload();
        EXPECT_EQ(table.SelectedRows(), (std::vector<int>{20}));
        EXPECT_EQ(table.CurrentRow(), 20);
    });
}

}  // namespace
}  // namespace quelt::table_test
