#pragma once
// TTableControl: the Win32 maker of the table control (platform/table.h).
// A window of its own holds a virtual list view (owner data: the control
// keeps only the row count and the selection) whose rows it draws itself,
// asking the model for the cells in sight as the list view paints them.
// Fixed columns at the left (the row numbers, column 0 when frozen) are a
// second virtual list view laid over the first, kept on the same rows as
// it scrolls; its scroll bar lies outside the pane that shows it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include <uxtheme.h>

#include "platform/dialog_template.h"
#include "platform/table.h"

namespace quelt {

class TTableControl : public TTable {
  public:
    // Makes the control's window, a child of `parent`.
    TTableControl(HWND parent, int id, const RECT& pixels, unsigned style);
    TTableControl(const TTableControl&) = delete;
    TTableControl& operator=(const TTableControl&) = delete;
    ~TTableControl() override;

    HWND Handle() const { return host_; }
    // The main list view and the fixed columns' list view (nullptr without
    // fixed columns), for tests.
    HWND ListView() const { return list_; }
    HWND FixedView() const { return fixed_; }
    HWND ToolTip() const { return tip_; }
    bool HasRowNumbers() const { return (style_ & kTableRowNumbers) != 0; }
    // The area of cell (row, column) in the main list view's client
    // coordinates, as it is drawn; and the check box within it.
    RECT CellRect(int row, int column) const;
    RECT CheckRect(const RECT& cell) const;

    void SetModel(TTableModel* model) override;
    TTableModel* Model() const override { return model_; }
    void Reload() override;
    void Refresh() override;
    void FitColumns(int room) override;
    int CurrentRow() const override;
    int CurrentColumn() const override;
    void SetCurrent(int row, int column) override;
    std::vector<int> SelectedRows() const override;

    // The table's calls the layer is gaining (each becomes an override once
    // platform/table.h declares it).
    void Reset();
    void SetOnCurrentChanged(std::function<void(int row, int column)> changed);
    void SetOnActivated(std::function<void(int row, int column)> activated);
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    void SetDefaultColumnWidth(int width);
    int TextWidth(std::string_view text, bool caption = false) const;

    // What a click on cell (row, column) does, as the user's click does it:
    // the cell becomes current (with MK_CONTROL or MK_SHIFT in `modifiers`,
    // the selection grows as a list's does), and a click on its check box
    // goes to the model.
    void ClickCell(int row, int column, bool onCheck, WPARAM modifiers);
    // What the key `key` does in the table (VK_SPACE, VK_LEFT, ...);
    // false when it is the list view's own to handle.
    bool Key(WPARAM key);

    static TTableControl* Of(HWND window);

  private:
    static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK PaneProc(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                     DWORD_PTR self);
    static LRESULT CALLBACK FixedProc(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                      DWORD_PTR self);

    LRESULT Notify(NMHDR& header);
    LRESULT CustomDraw(NMLVCUSTOMDRAW& draw, bool fixed);
    void DrawRow(HDC dc, int row, bool fixed);
    void DrawCell(HDC dc, const RECT& rect, int row, int column, bool selected, bool current);
    void DrawCheck(HDC dc, const RECT& box, TCheck check) const;
    void DisplayInfo(NMLVDISPINFOW& info, bool fixed);
    void ToolTipText(NMTTDISPINFOW& info);

    void AfterMessage(bool fromFixedHeader);
    void MouseAt(HWND window, UINT message, WPARAM w, LPARAM l);
    void SetFonts(HFONT font);
    void MakeCheckImages();
    void LoadColumns();
    void RebuildColumns();
    void SetCaption(HWND list, int index, int column);
    void SetColumnWidths(const std::vector<int>& widths);
    void LayOut();
    void SyncFixedRows();
    void EnsureColumnVisible(int column);
    void NoteSelection();
    void ReportCurrent();
    void SetCurrentInternal(int row, int column, bool clearSelection);
    int RowHeight() const;
    int ColumnLeft(int column) const;  // in the list view, scrolled
    int FrozenWidth() const;           // what the pane covers of the list view
    int RowNumberWidth() const;
    int CheckSize() const;
    int Padding() const;

    HWND host_ = nullptr;
    HWND list_ = nullptr;
    HWND pane_ = nullptr;
    HWND fixed_ = nullptr;
    HWND tip_ = nullptr;
    unsigned style_;
    UINT dpi_ = 96;
    TTableModel* model_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
    int currentColumn_ = -1;
    int averageChar_ = 6;
    int defaultWidth_ = 0;
    std::function<void(int, int)> currentChanged_, activated_;
    int reportedRow_ = -1, reportedColumn_ = -1;
    // The table's columns in the fixed view: -1 for the row numbers, 0.
    std::vector<int> fixedColumns_;
    // Where each column starts in a row, worked out once per paint.
    std::vector<int> lefts_, fixedLefts_;
    // What each caption shows, so that only changes go to the list views.
    struct TShownCaption {
        std::string Text;
        TCheck Check = TCheck::None;
        bool Set = false;
    };
    std::vector<TShownCaption> captions_, fixedCaptions_;
    RECT listClient_ = {};
    int syncing_ = 0;
    bool noting_ = true;
    bool clicking_ = false;
    // The current cell and the selection by row keys, noted as they change:
    // by the time of a reload the model may have moved its rows.
    std::int64_t currentKey_ = -1;
    int notedColumn_ = -1;
    std::vector<std::int64_t> selectedKeys_;
    // The cell under the pointer, whose tooltip the tooltip control shows.
    int tipRow_ = -1, tipColumn_ = -1;
    bool tipOnHeader_ = false;
    std::wstring tipText_;
    std::wstring dispText_;
    HFONT font_ = nullptr;
    HFONT fonts_[4] = {};  // regular, bold, italic, bold italic (made here)
    HIMAGELIST checkImages_ = nullptr;
    HIMAGELIST rowHeightImages_ = nullptr;
    mutable HTHEME theme_ = nullptr;
    mutable bool themeOpened_ = false;
};

}  // namespace quelt
