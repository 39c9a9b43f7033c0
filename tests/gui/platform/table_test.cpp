// The table control on Qt: it asks the model only for the cells it shows,
// shows what the model says of each cell, keeps column 0 in place when
// asked, hands check-box and caption clicks to the model, and keeps the
// current cell and the selection across a reload.

#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "platform/dialog.h"
#include "platform/qt/control_cast.h"
#include "platform/qt/table_view.h"
#include "platform/table.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"

namespace quelt {
namespace {

constexpr int kTableId = 101;

// A table of any size whose cells are worked out when asked; it counts
// what it was asked and keeps the clicks it heard.
class TCountingModel : public TTableModel {
  public:
    TCountingModel(int rows, int columns) : rows_(rows), columns_(columns) {}
    int RowCount() const override { return rows_; }
    int ColumnCount() const override { return columns_; }
    // Column 2 alone has a check state in its caption, and a partial one, so a test can tell it
    // from the plain on and off of the cells.
    TTableColumn Column(int column) const override {
        return {"C" + std::to_string(column), "tip " + std::to_string(column),
                column == 2 ? TCheck::Partial : TCheck::None};
    }
    TTableCell Cell(int row, int column) const override {
        // Keeps distinct cells, so its size tells how much of the table was asked for and not how
        // often it was painted.
        asked.insert({row, column});
        TTableCell cell;
        cell.Text = std::to_string(row) + ":" + std::to_string(column);
        // Colours are set in column 1 only. The other columns leave them unset, so a test can
        // check that no colour is passed on for them.
        if (column == 1) cell.Background = TColor{255, 138, 138};
        if (column == 1) cell.Foreground = TColor{170, 0, 0};
        // Row 0 is bold and row 1 italic; from row 2 on a cell has no font of its own.
        cell.Bold = row == 0;
        cell.Italic = row == 1;
        cell.Align = column == 0 ? TAlign::Right : TAlign::Left;
        if (column == 2) cell.Check = checked.count(row) ? TCheck::On : TCheck::Off;
        return cell;
    }
    std::string CellToolTip(int row, int column) const override {
        return "cell " + std::to_string(row) + "/" + std::to_string(column);
    }
    void CheckClicked(int row, int column) override {
        clicks.emplace_back(row, column);
        // Flips the row: a click on (3, 2) with nothing checked inserts 3, and Cell(3, 2) then
        // answers On.
        if (!checked.erase(row)) checked.insert(row);
    }
    void CaptionClicked(int column) override { captions.push_back(column); }

    // Public and not const, so a test can change the size of a table on show. The control learns
    // of it when the test calls Reload.
    int rows_, columns_;
    mutable std::set<std::pair<int, int>> asked;
    std::set<int> checked;
    std::vector<std::pair<int, int>> clicks;
    std::vector<int> captions;
};

template <unsigned Style>
struct TTableTemplate {
    static constexpr TControlTemplate kControls[] = {
        {TControlKind::Table, kTableId, "", {4, 4, 300, 150}, kBorder | kTabStop | Style, "Rows"},
    };
    static constexpr TDialogTemplate kTemplate = {
        .Number = 9100,
        .Caption = "Table",
        .Rect = {0, 0, 308, 158},
        .FontName = {},
        .PointSize = 8,
        .Style = kWsPopup | kWsCaption | kWsSysMenu,
        .Menu = nullptr,
        .Controls = kControls,
    };
};

class TTableDialog : public TDialog {
  public:
    TTableDialog(TServices& services, const TDialogTemplate& t, TTableModel& model)
        : TDialog(services, nullptr, t), model_(model) {}

  protected:
    void SetupWindow() override { TableOf(kTableId)->SetModel(&model_); }

  private:
    // Not owned. The tests declare the model before the dialog, so it is destroyed after it.
    TTableModel& model_;
};

class TableControl : public ::testing::Test {
  protected:
    testing::TScriptedServices services;
};

// The table has 20000 x 600 = 12 million cells, so a control that walked through all of them would
// far exceed the limit of 2000. The limit is generous on purpose: how many cells are in sight
// depends on fonts and style.
TEST_F(TableControl, AsksOnlyForTheCellsItShowsOfAHugeTable) {
    TCountingModel model(20000, 600);
    TTableDialog dialog(services, TTableTemplate<kTableFrozenFirstColumn>::kTemplate, model);
    testing::ExecuteWith(dialog, [&] {
        auto* view = dialog.ControlAs<TTableView>(kTableId);
        // Opening the dialog may ask for cells too, so the notes are emptied and only the painting
        // that follows is counted.
        model.asked.clear();
        (void)view->grab();  // paints what is in sight
        EXPECT_GT(model.asked.size(), 0u);
        EXPECT_LT(model.asked.size(), 2000u) << "only what is in sight";
        model.asked.clear();
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        (void)view->grab();
        // The highest row asked for must be 20000 - 1 = 19999, which shows that the scrolled view
        // really reached the end.
        int last = 0;
        for (const auto& [row, column] : model.asked) last = std::max(last, row);
        EXPECT_EQ(last, 19999) << "the last row, once scrolled to";
        // The first column is frozen but its rows still scroll, so the top left cell must not be
        // asked for here.
        EXPECT_FALSE(model.asked.count({0, 0}));
        EXPECT_LT(model.asked.size(), 2000u);
    });
}

TEST_F(TableControl, ShowsWhatTheModelSaysOfEachCell) {
    TCountingModel model(5, 4);
    TTableDialog dialog(services, TTableTemplate<0>::kTemplate, model);
    testing::ExecuteWith(dialog, [&] {
        // Reads a cell through the Qt item roles, so the checks cover the translation from
        // TTableCell to what Qt paints.
        auto cell = [&](int row, int column, int role) {
            return testing::TableCell(dialog, kTableId, row, column, role);
        };
        EXPECT_EQ(cell(3, 1, Qt::DisplayRole).toString(), "3:1");
        EXPECT_EQ(cell(3, 1, Qt::BackgroundRole).value<QColor>(), QColor(255, 138, 138));
        EXPECT_EQ(cell(3, 1, Qt::ForegroundRole).value<QColor>(), QColor(170, 0, 0));
        // What the model leaves unset must come out as an invalid QVariant, so that Qt falls back
        // to its own look. The same holds for the font of row 2 and the check state of column 1
        // below.
        EXPECT_FALSE(cell(3, 0, Qt::BackgroundRole).isValid());
        EXPECT_TRUE(cell(0, 0, Qt::FontRole).value<QFont>().bold());
        EXPECT_TRUE(cell(1, 0, Qt::FontRole).value<QFont>().italic());
        EXPECT_FALSE(cell(2, 0, Qt::FontRole).isValid());
        EXPECT_EQ(cell(2, 3, Qt::ToolTipRole).toString(), "cell 2/3");
        EXPECT_TRUE(cell(2, 0, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        EXPECT_EQ(cell(2, 2, Qt::CheckStateRole), QVariant(Qt::Unchecked));
        EXPECT_FALSE(cell(2, 1, Qt::CheckStateRole).isValid()) << "no check box";
        EXPECT_EQ(testing::TableCaption(dialog, kTableId, 3).toString(), "C3");
        EXPECT_EQ(testing::TableCaption(dialog, kTableId, 3, Qt::ToolTipRole).toString(), "tip 3");
        // The check state of a caption travels under Qt::UserRole, unlike that of a cell, which
        // uses Qt::CheckStateRole.
        EXPECT_EQ(testing::TableCaption(dialog, kTableId, 2, Qt::UserRole),
                  QVariant(Qt::PartiallyChecked));
    });
}

TEST_F(TableControl, ChecksAndCaptionsGoToTheModel) {
    TCountingModel model(5, 4);
    TTableDialog dialog(services, TTableTemplate<0>::kTemplate, model);
    testing::ExecuteWith(dialog, [&] {
        testing::ClickTableCheck(dialog, kTableId, 3, 2);
        EXPECT_EQ(model.clicks, (std::vector<std::pair<int, int>>{{3, 2}}));
        // The control keeps no check state of its own: the model flipped row 3 on the click, and
        // the cell now reads back as checked.
        EXPECT_EQ(testing::TableCell(dialog, kTableId, 3, 2, Qt::CheckStateRole),
                  QVariant(Qt::Checked));
        // The space key acts on the current cell of the control with the focus, so both are set
        // before the key is sent.
        dialog.SetFocus(kTableId);
        dialog.TableOf(kTableId)->SetCurrent(1, 2);
        testing::TableKey(dialog, kTableId, Qt::Key_Space);
        EXPECT_EQ(model.clicks.back(), (std::pair<int, int>{1, 2}));
        // Column 1 has no check box, so the key must not reach the model and the count stays at 2:
        // the click on (3, 2) and the key on (1, 2).
        dialog.TableOf(kTableId)->SetCurrent(1, 1);
        testing::TableKey(dialog, kTableId, Qt::Key_Space);  // no check box there
        EXPECT_EQ(model.clicks.size(), 2u);
        testing::ClickTableCaption(dialog, kTableId, 3);
        EXPECT_EQ(model.captions, std::vector<int>{3});
    });
}

// Sixty columns do not fit the control's width, so there is something to scroll sideways. The
// frozen column is a view of its own that shows column 0 and hides the others.
TEST_F(TableControl, FrozenFirstColumnStaysWhileTheOthersScroll) {
    TCountingModel model(50, 60);
    TTableDialog dialog(services, TTableTemplate<kTableFrozenFirstColumn>::kTemplate, model);
    testing::ExecuteWith(dialog, [&] {
        auto* view = dialog.ControlAs<TTableView>(kTableId);
        ASSERT_TRUE(view->FrozenView()->isVisible());
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        // Lets events that scrolling has queued be handled before positions are read.
        testing::PumpEvents(20);
        // A negative position means that the column begins to the left of the visible area.
        EXPECT_LT(view->horizontalHeader()->sectionViewportPosition(5), 0) << "scrolled away";
        EXPECT_EQ(view->FrozenView()->columnViewportPosition(0), 0);
        EXPECT_TRUE(view->FrozenView()->isColumnHidden(1));
    });
    // Without the style the frozen view still exists, as the pointer is used here, but it must not
    // be visible.
    TTableDialog plain(services, TTableTemplate<0>::kTemplate, model);
    testing::ExecuteWith(plain, [&] {
        EXPECT_FALSE(plain.ControlAs<TTableView>(kTableId)->FrozenView()->isVisible());
    });
}

TEST_F(TableControl, ReloadKeepsTheCurrentCellAndTheSelectedRowsThatRemain) {
    TCountingModel model(30, 5);
    TTableDialog dialog(services, TTableTemplate<kTableRowSelect>::kTemplate, model);
    testing::ExecuteWith(dialog, [&] {
        TTable& table = *dialog.TableOf(kTableId);
        auto* view = dialog.ControlAs<TTableView>(kTableId);
        table.SetCurrent(20, 3);
        // Adds row 25 to the selection without clearing it; the Rows flag widens the one index to
        // its whole row. Row 20 is already selected through SetCurrent, hence {20, 25}.
        view->selectionModel()->select(view->model()->index(25, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        EXPECT_EQ(table.SelectedRows(), (std::vector<int>{20, 25}));
        // The control is not told of the new size until Reload, which must bring back the current
        // cell and the selection by their row and column numbers.
        model.rows_ = 40;  // rows added, as a live result grows
        table.Reload();
        EXPECT_EQ(table.CurrentRow(), 20);
        EXPECT_EQ(table.CurrentColumn(), 3);
        EXPECT_EQ(table.SelectedRows(), (std::vector<int>{20, 25}));
        EXPECT_EQ(testing::TableRows(dialog, kTableId), 40);
        // With 22 rows the last index is 21, so row 20 survives with its selection and as the
        // current row, while row 25 drops out.
        model.rows_ = 22;  // and fewer: what is gone is no longer selected
        table.Reload();
        EXPECT_EQ(table.SelectedRows(), (std::vector<int>{20}));
        EXPECT_EQ(table.CurrentRow(), 20);
    });
}

}  // namespace
}  // namespace quelt
