// The table control on Win32: a virtual list view that asks the model only
// for the cells it draws, draws what the model says of each cell, keeps the
// fixed columns on the rows of the others, hands check-box and caption
// clicks to the model, and keeps the current cell, the selection and the
// scroll across a reload.

#include "platform/win32/table_control.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "platform/dialog_template.h"
#include "platform/win32/complex_controls.h"
#include "tests/gui/win32/test_window.h"

namespace quelt {
namespace {

using testing::Click;
using testing::PressKey;
using testing::Pump;
using testing::TPixels;
using testing::TTestWindow;

// A table of any size whose cells are worked out when asked; it counts what
// it was asked and keeps the clicks it heard. `order` reverses the rows'
// places (their keys stay), as a sort does.
class TCountingModel : public TTableModel {
  public:
    // No cell is stored, so a table of 20000 rows costs nothing until its cells are asked for.
    TCountingModel(int rows, int columns) : rows_(rows), columns_(columns) {}
    int RowCount() const override { return rows_; }
    int ColumnCount() const override { return columns_; }
    TTableColumn Column(int column) const override {
        return {"C" + std::to_string(column), "tip " + std::to_string(column),
                column == 2 ? TCheck::Partial : TCheck::None};
    }
    TTableCell Cell(int row, int column) const override {
        // Cell is const, hence the mutable record. Being a set, it holds a cell once however often
        // it is drawn, so its size is the number of different cells asked for.
        asked.insert({row, column});
        TTableCell cell;
        // The text is built from the key and not from the row, so it tells which row has moved
        // where: with 5 rows reversed, row 0 in column 1 reads `4:1`.
        cell.Text = std::to_string(Key(row)) + ":" + std::to_string(column);
        if (column == 2) cell.Check = checked.count(row) ? TCheck::On : TCheck::Off;
        return cell;
    }
    std::int64_t RowKey(int row) const override { return Key(row); }
    std::string CellToolTip(int row, int column) const override {
        // Kept as a list and not as a set, so a second question about the same cell would show.
        tipsAsked.emplace_back(row, column);
        return "cell " + std::to_string(row) + "/" + std::to_string(column);
    }
    void CheckClicked(int row, int column) override {
        clicks.emplace_back(row, column);
        // erase gives 0 when the row was not marked, and then it is inserted; each click so turns
        // the mark over.
        if (!checked.erase(row)) checked.insert(row);
    }
    void CaptionClicked(int column) override { captions.push_back(column); }

    // Reversed, a row's key is rows_ - 1 - row: with 400 rows, row 379 has key 20. The same
    // formula leads from the key back to the row.
    int Key(int row) const { return reversed ? rows_ - 1 - row : row; }

    // The tests change these directly and then call Reload, which is how the control learns of the
    // new size.
    int rows_, columns_;
    bool reversed = false;
    mutable std::set<std::pair<int, int>> asked;
    mutable std::vector<std::pair<int, int>> tipsAsked;
    // Holds row positions and not keys, so a mark stays in its place when `reversed` changes.
    std::set<int> checked;
    std::vector<std::pair<int, int>> clicks;
    std::vector<int> captions;
};

// A table control in a window of its own.
class TableControl : public ::testing::Test {
  protected:
    // Gives each test a control that already has its model. The rectangle is left, top, right and
    // bottom, so the offset of 10 is added to the size: by default it reaches to 650, 410.
    TTableControl& Make(TTableModel& model, unsigned style, int width = 640, int height = 400) {
        const HWND handle =
            MakeTableControl(window, 7, {10, 10, 10 + width, 10 + height}, kBorder | style);
        // An EXPECT, because ASSERT can stand only in a function that returns void.
        EXPECT_NE(handle, nullptr);
        auto* table = static_cast<TTableControl*>(TableOfControl(handle));
        table->SetModel(&model);
        Pump();
        return *table;
    }

    // Asks with the list view's own message, so the text takes the way through the control and not
    // straight from the model. Text beyond 255 characters is cut.
    static std::wstring ItemText(HWND list, int row, int column) {
        wchar_t text[256] = {};
        ListView_GetItemText(list, row, column, text, 256);
        return text;
    }

    static POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    TTestWindow window{800, 500};
};

TEST_F(TableControl, AsksOnlyForTheCellsItShowsOfAHugeTable) {
    TCountingModel model(20000, 600);
    TTableControl& table = Make(model, kTableFrozenFirstColumn | kTableRowNumbers);
    EXPECT_EQ(ListView_GetItemCount(table.ListView()), 20000);
    // Forgets what was asked while the table was set up. The redraw that follows paints before it
    // returns, child windows included, so the set then holds the cells of one full painting.
    model.asked.clear();
    RedrawWindow(table.Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_GT(model.asked.size(), 0u);
    // The limit is loose but still telling: the table has 12 million cells, and walking even a
    // single column would ask for 20000.
    EXPECT_LT(model.asked.size(), 2000u) << "only what is in sight";
    EXPECT_TRUE(model.asked.count({0, 0})) << "the frozen column";

    model.asked.clear();
    // Rows count from 0, so 19999 is the last one.
    ListView_EnsureVisible(table.ListView(), 19999, FALSE);
    RedrawWindow(table.Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    int last = 0;
    for (const auto& [row, column] : model.asked) last = std::max(last, row);
    EXPECT_EQ(last, 19999) << "the last row, once scrolled to";
    // Cell 0/0 lies in the frozen column, which would ask for it again had it not followed the
    // scroll.
    EXPECT_FALSE(model.asked.count({0, 0}));
    EXPECT_LT(model.asked.size(), 2000u);
    EXPECT_EQ(ListView_GetTopIndex(table.FixedView()), ListView_GetTopIndex(table.ListView()))
        << "the frozen column on the same rows";
}

// Cells that differ from the plain one in one respect each, all with the
// same text, so that what each draws can be compared with the plain one.
class TStyledModel : public TTableModel {
  public:
    // Each value is also the number of the row that shows the style. Rows must stay last, as it
    // serves as their count, here 8.
    enum TRow { Plain, Bold, Italic, Coloured, Off, On, Partial, Right, Rows };
    int RowCount() const override { return Rows; }
    int ColumnCount() const override { return 2; }
    TTableColumn Column(int column) const override {
        return {column ? "Value" : "Name", "", column ? TCheck::On : TCheck::None};
    }
    TTableCell Cell(int row, int column) const override {
        TTableCell cell;
        cell.Text = column == 0 ? "Hamburg" : "";
        cell.Bold = row == Bold;
        cell.Italic = row == Italic;
        if (row == Coloured) {
            cell.Background = TColor{255, 138, 138};
            cell.Foreground = TColor{170, 0, 0};
        }
        // The three checks sit on rows that are otherwise like Plain, so a difference in the box
        // area comes from the check alone.
        if (column == 0 && row == Off) cell.Check = TCheck::Off;
        if (column == 0 && row == On) cell.Check = TCheck::On;
        if (column == 0 && row == Partial) cell.Check = TCheck::Partial;
        if (row == Right) cell.Align = TAlign::Right;
        return cell;
    }
};

TEST_F(TableControl, DrawsWhatTheModelSaysOfEachCell) {
    TStyledModel model;
    // Grid lines would differ from the window colour and be counted as ink.
    TTableControl& table = Make(model, kTableNoGrid);
    // Set before the pixels are taken, and wide enough for text aligned right to begin well away
    // from where the plain text does.
    ListView_SetColumnWidth(table.ListView(), 0, 200);
    const TPixels pixels(table.ListView());
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const auto cell = [&](int row) {
        RECT r = table.CellRect(row, 0);
        // Takes one pixel row off the top and the bottom, so that the edge of a neighbouring row
        // does not count.
        InflateRect(&r, 0, -1);
        return r;
    };
    const auto ink = [&](int row) { return pixels.CountUnlike(cell(row), window); };
    const int plain = ink(TStyledModel::Plain);
    // If the plain cell had no ink, the comparisons with it below would prove nothing.
    ASSERT_GT(plain, 0);
    // Worked out in whole numbers: if the plain text has 200 pixels of ink, the bold one needs
    // more than 220.
    EXPECT_GT(ink(TStyledModel::Bold), plain * 11 / 10) << "bold has more ink";
    EXPECT_NE(pixels.Area(cell(TStyledModel::Italic)), pixels.Area(cell(TStyledModel::Plain)))
        << "italics";
    EXPECT_GT(pixels.FirstColumnUnlike(cell(TStyledModel::Right), window),
              pixels.FirstColumnUnlike(cell(TStyledModel::Plain), window) + 50)
        << "aligned right";

    const RECT coloured = cell(TStyledModel::Coloured);
    // Four pixels from the right edge and at half height, the point is far from the text at the
    // left, so it shows the bare background.
    EXPECT_EQ(pixels.At(coloured.right - 4, (coloured.top + coloured.bottom) / 2),
              RGB(255, 138, 138))
        << "background";
    EXPECT_TRUE(pixels.Has(coloured, RGB(170, 0, 0), 40)) << "foreground";
    EXPECT_FALSE(pixels.Has(cell(TStyledModel::Plain), RGB(170, 0, 0), 40));

    const auto box = [&](int row) { return pixels.Area(table.CheckRect(table.CellRect(row, 0))); };
    // The three states are compared in pairs, so that no two of them may look alike.
    EXPECT_NE(box(TStyledModel::Off), box(TStyledModel::On));
    EXPECT_NE(box(TStyledModel::Partial), box(TStyledModel::On));
    EXPECT_NE(box(TStyledModel::Partial), box(TStyledModel::Off));
    EXPECT_EQ(box(TStyledModel::Plain), pixels.Area(table.CheckRect(table.CellRect(0, 0))))
        << "no box without a check";
    EXPECT_NE(box(TStyledModel::Plain), box(TStyledModel::Off));
}

TEST_F(TableControl, TellsTextsCaptionsAndTipsThroughTheListViewsMessages) {
    TCountingModel model(5, 4);
    TTableControl& table = Make(model, kTableRowNumbers);
    EXPECT_EQ(ItemText(table.ListView(), 3, 1), L"3:1");
    EXPECT_EQ(ItemText(table.FixedView(), 3, 0), L"4") << "row numbers from 1";

    const HWND header = ListView_GetHeader(table.ListView());
    wchar_t text[64] = {};
    HDITEMW item{};
    // Header_GetItem fills the fields that the mask names. The same item is used again for column
    // 3, where the image flag must be missing.
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
    item.pszText = text;
    item.cchTextMax = 64;
    ASSERT_TRUE(Header_GetItem(header, 2, &item));
    EXPECT_STREQ(text, L"C2");
    EXPECT_TRUE(item.fmt & HDF_IMAGE) << "a check box in the caption";
    EXPECT_EQ(item.iImage, 2) << "partial";
    ASSERT_TRUE(Header_GetItem(header, 3, &item));
    EXPECT_FALSE(item.fmt & HDF_IMAGE);

    // The tip of a cell is asked only once the tooltip is about to show it.
    const RECT cell = table.CellRect(2, 3);
    // The mouse move tells the control which cell lies under the pointer. askTip depends on it,
    // since the notification itself names no cell.
    SendMessageW(table.ListView(), WM_MOUSEMOVE, 0, MAKELPARAM(cell.left + 5, cell.top + 3));
    EXPECT_TRUE(model.tipsAsked.empty());
    // Plays the tooltip: sends the notification it would send when about to show, and copies the
    // answer at once, as the pointer may lead into `info`, which ends with the call. A null
    // pointer counts as an empty text.
    const auto askTip = [&](HWND window) {
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = table.ToolTip();
        info.hdr.code = TTN_GETDISPINFOW;
        SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        return std::wstring(info.lpszText ? info.lpszText : L"");
    };
    EXPECT_EQ(askTip(table.ListView()), L"cell 2/3");
    EXPECT_EQ(model.tipsAsked, (std::vector<std::pair<int, int>>{{2, 3}}));
    RECT caption{};
    Header_GetItemRect(header, 1, &caption);
    // The pointer is now over the header, yet the question goes to the list view as before: the
    // place last pointed at decides which tip is given.
    SendMessageW(header, WM_MOUSEMOVE, 0, MAKELPARAM(Centre(caption).x, Centre(caption).y));
    EXPECT_EQ(askTip(table.ListView()), L"tip 1");
}

TEST_F(TableControl, ChecksAndCaptionsGoToTheModel) {
    TCountingModel model(5, 4);
    TTableControl& table = Make(model, 0);
    Click(table.ListView(), Centre(table.CheckRect(table.CellRect(3, 2))));
    EXPECT_EQ(model.clicks, (std::vector<std::pair<int, int>>{{3, 2}}));
    EXPECT_EQ(table.CurrentRow(), 3);
    EXPECT_EQ(table.CurrentColumn(), 2);
    Click(table.ListView(), Centre(table.CellRect(4, 2)));
    EXPECT_EQ(model.clicks.size(), 1u) << "beside the box: the cell becomes current only";
    EXPECT_EQ(table.CurrentRow(), 4);

    SetFocus(table.ListView());
    // From here the number of clicks tells whether Space reached the model. On 1/2 it rises from 1
    // to 2, on 1/1 it stays at 2, and after the right arrow leads back to 1/2 it becomes 3.
    table.SetCurrent(1, 2);
    PressKey(table.ListView(), VK_SPACE);
    EXPECT_EQ(model.clicks.back(), (std::pair<int, int>{1, 2}));
    table.SetCurrent(1, 1);
    PressKey(table.ListView(), VK_SPACE);  // no check box there
    EXPECT_EQ(model.clicks.size(), 2u);
    PressKey(table.ListView(), VK_RIGHT);
    EXPECT_EQ(table.CurrentColumn(), 2) << "the arrows move between cells";
    PressKey(table.ListView(), VK_SPACE);
    EXPECT_EQ(model.clicks.size(), 3u);

    RECT caption{};
    Header_GetItemRect(ListView_GetHeader(table.ListView()), 3, &caption);
    Click(ListView_GetHeader(table.ListView()), Centre(caption));
    EXPECT_EQ(model.captions, std::vector<int>{3});
}

TEST_F(TableControl, FrozenFirstColumnStaysWhileTheOthersScroll) {
    TCountingModel model(50, 60);
    TTableControl& table = Make(model, kTableFrozenFirstColumn | kTableRowSelect);
    ASSERT_NE(table.FixedView(), nullptr);
    EXPECT_TRUE(IsWindowVisible(table.FixedView()));
    // Far more pixels than the columns take up, so the list view stops at its right end.
    ListView_Scroll(table.ListView(), 100000, 0);
    // The turn of the wheel is the high word of WPARAM, and a negative one scrolls down: three
    // notches are -360. The cast to unsigned comes before the shift, so that no negative number is
    // shifted.
    SendMessageW(table.FixedView(), WM_MOUSEWHEEL,
                 static_cast<WPARAM>(static_cast<unsigned>(-3 * WHEEL_DELTA) << 16), 0);
    Pump();
    EXPECT_LT(table.CellRect(0, 5).left, 0) << "scrolled away";
    const int top = ListView_GetTopIndex(table.ListView());
    EXPECT_GT(top, 0) << "the wheel over the frozen column scrolls the table";
    EXPECT_EQ(ListView_GetTopIndex(table.FixedView()), top);
    RECT frozen{};
    ListView_GetItemRect(table.FixedView(), top, &frozen, LVIR_BOUNDS);
    EXPECT_EQ(frozen.left, 0) << "column 0 in place";
    EXPECT_EQ(ItemText(table.FixedView(), top, 0), std::to_wstring(top) + L":0");

    // Clicks in the frozen column reach the table's rows and captions.
    RECT cell{};
    // The row two below the top one shows that a click is mapped to the table's row; taken as a
    // place on the screen it would be row 2.
    ListView_GetSubItemRect(table.FixedView(), top + 2, 0, LVIR_BOUNDS, &cell);
    Click(table.FixedView(), {cell.left + 40, (cell.top + cell.bottom) / 2});
    EXPECT_EQ(table.CurrentRow(), top + 2);
    EXPECT_EQ(table.CurrentColumn(), 0);
    EXPECT_EQ(table.SelectedRows(), std::vector<int>{top + 2});
    RECT caption{};
    Header_GetItemRect(ListView_GetHeader(table.FixedView()), 0, &caption);
    Click(ListView_GetHeader(table.FixedView()), Centre(caption));
    EXPECT_EQ(model.captions, std::vector<int>{0});

    // Without the frozen column and row numbers there is no second list view at all, so FixedView
    // gives nullptr and callers must allow for it.
    TCountingModel small(3, 3);
    EXPECT_EQ(Make(small, 0).FixedView(), nullptr) << "no frozen column unless asked";
}

TEST_F(TableControl, ReloadKeepsTheCurrentCellTheSelectionAndTheScroll) {
    TCountingModel model(300, 5);
    TTableControl& table = Make(model, kTableRowSelect);
    table.SetCurrent(20, 3);
    // SetCurrent has selected row 20 already, so adding row 25 makes a selection of two.
    ListView_SetItemState(table.ListView(), 25, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(table.SelectedRows(), (std::vector<int>{20, 25}));
    const int top = ListView_GetTopIndex(table.ListView());
    SendMessageW(table.ListView(), WM_VSCROLL, SB_PAGEDOWN, 0);
    const int scrolled = ListView_GetTopIndex(table.ListView());
    // Had the page down not moved the list, the check that the scroll stays would hold for
    // nothing.
    ASSERT_GT(scrolled, top);

    model.rows_ = 400;  // rows added, as a live result grows
    table.Reload();
    EXPECT_EQ(table.CurrentRow(), 20);
    EXPECT_EQ(table.CurrentColumn(), 3);
    EXPECT_EQ(table.SelectedRows(), (std::vector<int>{20, 25}));
    EXPECT_EQ(ListView_GetItemCount(table.ListView()), 400);
    EXPECT_EQ(ListView_GetTopIndex(table.ListView()), scrolled) << "the scroll stays";

    // Of 400 rows, key 25 now sits at row 374 and key 20 at row 379. The selected rows come back
    // in ascending order, so 374 is first although its key is the larger.
    model.reversed = true;  // the rows sorted anew: the selection follows the keys
    table.Reload();
    EXPECT_EQ(table.SelectedRows(), (std::vector<int>{374, 379}));
    EXPECT_EQ(table.CurrentRow(), 379);
    EXPECT_EQ(table.CurrentColumn(), 3);

    // In the first order again, 22 rows have the keys 0 to 21: key 20 is still selected and
    // current, while key 25 has no row any more.
    model.reversed = false;
    model.rows_ = 22;  // and fewer: what is gone is no longer selected
    table.Reload();
    EXPECT_EQ(table.SelectedRows(), (std::vector<int>{20}));
    EXPECT_EQ(table.CurrentRow(), 20);
}

TEST_F(TableControl, TellsTheCurrentCellAndActivationsAsTheyHappen) {
    TCountingModel model(30, 5);
    TTableControl& table = Make(model, kTableFrozenFirstColumn);
    std::vector<std::pair<int, int>> current, activated;
    table.SetOnCurrentChanged([&](int row, int column) { current.emplace_back(row, column); });
    table.SetOnActivated([&](int row, int column) { activated.emplace_back(row, column); });
    Click(table.ListView(), Centre(table.CellRect(4, 1)));
    SetFocus(table.ListView());
    PressKey(table.ListView(), VK_RIGHT);
    PressKey(table.ListView(), VK_DOWN);
    // One report each for the click, the right arrow and the down arrow, in the order they
    // happened.
    EXPECT_EQ(current, (std::vector<std::pair<int, int>>{{4, 1}, {4, 2}, {5, 2}}));
    // Enter acts on the current cell, 5/2. The double click falls on 7/3, so it has to make that
    // cell current as well as activate it.
    PressKey(table.ListView(), VK_RETURN);
    const POINT at = Centre(table.CellRect(7, 3));
    SendMessageW(table.ListView(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(activated, (std::vector<std::pair<int, int>>{{5, 2}, {7, 3}}));
    EXPECT_EQ(current.back(), (std::pair<int, int>{7, 3}));
    // Six rows are 0 to 5, so the current row 7 has no place left, and the listener is told -1, -1
    // for no current cell.
    model.rows_ = 6;  // the current row is gone
    table.Reload();
    EXPECT_EQ(current.back(), (std::pair<int, int>{-1, -1}));
}

TEST_F(TableControl, ColumnWidthsStayAcrossResetsAndNewColumnsTakeTheDefault) {
    TCountingModel model(10, 30);
    TTableControl& table = Make(model, kTableFrozenFirstColumn);
    table.SetDefaultColumnWidth(70);
    EXPECT_EQ(table.ColumnWidth(29), 70);
    // Column 0 is in the frozen view too, and both must take the width, or the two would drift
    // apart.
    table.SetColumnWidth(0, 150);
    EXPECT_EQ(table.ColumnWidth(0), 150);
    EXPECT_EQ(ListView_GetColumnWidth(table.FixedView(), 0), 150) << "the frozen column too";
    table.SetCurrent(3, 2);
    // Reset drops the current cell and the selection, but a width that was set has to outlast it.
    table.Reset();
    EXPECT_EQ(table.CurrentRow(), -1);
    EXPECT_TRUE(table.SelectedRows().empty());
    EXPECT_EQ(table.ColumnWidth(0), 150);
    // Columns 30 and 31 are new and take the default of 70, while column 0 keeps its 150.
    model.columns_ = 32;
    table.Reload();
    EXPECT_EQ(table.ColumnWidth(31), 70);
    EXPECT_EQ(table.ColumnWidth(0), 150);
    EXPECT_GT(table.TextWidth("a much longer text"), table.TextWidth("short"));
    EXPECT_EQ(table.TextWidth(""), 0);
}

TEST_F(TableControl, FitColumnsMakesRoomForTextAndChecks) {
    struct TWide : TCountingModel {
        TWide() : TCountingModel(3, 3) {}
        TTableCell Cell(int row, int column) const override {
            // The base class makes the rest of the cell, so column 2 keeps its check box and the
            // others their short texts.
            TTableCell cell = TCountingModel::Cell(row, column);
            if (column == 1) cell.Text = "a much longer text than the others";
            return cell;
        }
    } model;
    TTableControl& table = Make(model, 0);
    table.FitColumns(0);
    const HWND list = table.ListView();
    // Column 1 has 34 characters in each cell against 3 in column 0, such as `0:0`, so a width of
    // more than three times is a modest demand.
    const int narrow = ListView_GetColumnWidth(list, 0), wide = ListView_GetColumnWidth(list, 1);
    const int checks = ListView_GetColumnWidth(list, 2);
    EXPECT_GT(wide, narrow * 3);
    table.FitColumns(4);
    EXPECT_GT(ListView_GetColumnWidth(list, 0), narrow) << "room for four more characters";
    EXPECT_EQ(ListView_GetColumnWidth(list, 2), checks) << "a check-box column gets no room";
    // Taking the model away must leave the table empty, with no rows, no current cell and no
    // selection from before.
    table.SetModel(nullptr);
    EXPECT_EQ(ListView_GetItemCount(list), 0);
    EXPECT_EQ(table.CurrentRow(), -1);
    EXPECT_TRUE(table.SelectedRows().empty());
}

}  // namespace
}  // namespace quelt
