/*
 * Computes the cells of a table from their row and column, so a test can have a table of any size
 * without storing one. When the dialog is set up it hands the model to the table control; from
 * then on the control asks the model for cells and passes clicks back to it, and the model notes
 * both for the test to read. The dialog and the model are tied by reference only, so the model has
 * to be made first and outlive the dialog.
 */
#pragma once
// A dialog with one table control over a model of any size whose cells are
// worked out when asked, for the tests of the table control.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/table.h"
#include "platform/testing/scripted_services.h"

#include <gtest/gtest.h>

namespace quelt::table_test {

constexpr int kTableId = 101;

// A table of any size whose cells are worked out when asked; it counts
// what it was asked and keeps the clicks it heard.
class TCountingModel : public TTableModel {
  public:
    TCountingModel(int rows, int columns) : rows_(rows), columns_(columns) {}
    int RowCount() const override { return rows_; }
    int ColumnCount() const override { return columns_; }
    TTableColumn Column(int column) const override {
        return {"C" + std::to_string(column), "tip " + std::to_string(column),
                column == 2 ? TCheck::Partial : TCheck::None};
    }
    TTableCell Cell(int row, int column) const override {
        // A set, so a cell that is painted twice counts once. It is mutable because Cell is const.
        asked.insert({row, column});
        TTableCell cell;
        cell.Text = std::to_string(row) + ":" + std::to_string(column);
        if (column == 1) cell.Background = TColor{255, 138, 138};
        if (column == 1) cell.Foreground = TColor{170, 0, 0};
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
        // Erase returns 0 if the row was not checked, and then it is inserted, so each click flips
        // the row. The column is only noted, as column 2 alone has check boxes.
        if (!checked.erase(row)) checked.insert(row);
    }
    void CaptionClicked(int column) override { captions.push_back(column); }

    int rows_, columns_;
    mutable std::set<std::pair<int, int>> asked;
    std::set<int> checked;
    std::vector<std::pair<int, int>> clicks;
    std::vector<int> captions;
};

// The style is a template parameter so that each style gets its own static control list, which the
// dialog template can refer to for the whole run.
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
    // The model is set here because the control is looked up by its number, and that needs the
    // dialog's controls to exist.
    void SetupWindow() override { TableOf(kTableId)->SetModel(&model_); }

  private:
    TTableModel& model_;
};

class TableControl : public ::testing::Test {
  protected:
    testing::TScriptedServices services;
};

}  // namespace quelt::table_test
