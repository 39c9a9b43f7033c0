/*
 * Shows a model's cells in a grid that it paints itself. The main list view stores no rows and is
 * the one place where focus and selection live; an optional pane over its left edge holds a second
 * list view for row numbers and the frozen first column, kept level with the first by
 * AfterMessage. Clicks and keys from either view change the main one, whose notifications reach
 * Notify and then NoteSelection, which tells the form and remembers the rows by key so that Reload
 * can find them again. While the code makes its own changes, syncing_ holds back AfterMessage and
 * noting_ holds back NoteSelection.
 */
#include "platform/win32/table_control.h"

#include <algorithm>
#include <unordered_map>

#include <commctrl.h>
#include <uxtheme.h>
#include <vsstyle.h>
#include <windowsx.h>

#include "platform/dialog_template.h"
#include "platform/win32/complex_controls.h"
#include "platform/win32/control_support.h"
#include "platform/win32/text.h"

namespace quelt {
namespace {

using win32::Scaled;
using win32::WideFromContent;

constexpr wchar_t kHostClass[] = L"QueltTable";
constexpr wchar_t kPaneClass[] = L"QueltTablePane";
// The window property that leads from the host window to its object: set in WM_NCCREATE, read by
// Of and removed in WM_NCDESTROY.
constexpr wchar_t kTableProperty[] = L"QueltTableControl";
constexpr int kListId = 1, kFixedId = 2;
constexpr UINT_PTR kListTool = 1, kFixedTool = 2;
constexpr int kDefaultColumnWidth = 100;  // at 96 DPI

COLORREF ColorRef(const TColor& c) {
    // A translucent colour lies over the window's background.
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // Weighs the two channels by alpha: A = 255 gives `over`, A = 0 gives `under`, and black at A
    // = 64 over a white window gives (0 * 64 + 255 * 191) / 255 = 191.
    const auto mix = [&](int over, int under) { return (over * c.A + under * (255 - c.A)) / 255; };
    return RGB(mix(c.R, GetRValue(window)), mix(c.G, GetGValue(window)),
               mix(c.B, GetBValue(window)));
}

COLORREF Blend(COLORREF a, COLORREF b) {
    // The mean of each channel, rounded down: 240 and 255 give 247.
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
               (GetBValue(a) + GetBValue(b)) / 2);
}

void Fill(HDC dc, const RECT& rect, COLORREF color) {
    // The stock DC brush takes its colour from the device context, so filling the many cells and
    // grid lines of a paint makes no brush that would have to be freed.
    SetDCBrushColor(dc, color);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

int ExtentOf(HDC dc, const std::wstring& text) {
    // Measures with the font selected in `dc`, so the caller has to select the right one first.
    // The width is in pixels.
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

UINT AlignFlags(TAlign align) {
    return align == TAlign::Right ? DT_RIGHT : align == TAlign::Center ? DT_CENTER : DT_LEFT;
}

}  // namespace

// ---- Making and destroying -----------------------------------------------------------

TTableControl::TTableControl(HWND parent, int id, const RECT& pixels, unsigned style)
    : style_(style), dpi_(win32::DpiOf(parent)), defaultWidth_(Scaled(kDefaultColumnWidth, dpi_)) {
    win32::RegisterControlClass(kHostClass, HostProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    win32::RegisterControlClass(kPaneClass, PaneProc);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const DWORD border = (style & kBorder) ? WS_EX_CLIENTEDGE : 0;
    // `this` travels to WM_NCCREATE, which sets host_ before this call returns. Messages sent
    // during creation therefore already reach the object while list_ is still null, and handlers
    // such as LayOut have to allow for that.
    CreateWindowExW(border | WS_EX_CONTROLPARENT, kHostClass, L"",
                    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, pixels.left, pixels.top,
                    pixels.right - pixels.left, pixels.bottom - pixels.top, parent,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    if (!host_) return;

    // With LVS_OWNERDATA the list view holds just a row count and the rows' states; what a cell
    // shows is asked from the model when it is needed. Without kTableRowSelect a single row can be
    // selected, and the current column then picks the cell within it.
    const DWORD select = (style & kTableRowSelect) ? 0 : LVS_SINGLESEL;
    // The image lists are the control's own to free, not the list views'.
    list_ = CreateWindowExW(0, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT |
                                LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | select,
                            0, 0, 0, 0, host_, reinterpret_cast<HMENU>(kListId), instance, nullptr);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    if (style & (kTableFrozenFirstColumn | kTableRowNumbers)) {
        // The pane is there to clip: LayOut makes the list view inside it wider than the pane, so
        // that its vertical scroll bar falls outside and is not seen.
        pane_ = CreateWindowExW(0, kPaneClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                0, 0, host_, nullptr, instance, nullptr);
        fixed_ = CreateWindowExW(0, WC_LISTVIEWW, L"",
                                 WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA |
                                     LVS_SINGLESEL | LVS_SHAREIMAGELISTS,
                                 0, 0, 0, 0, pane_, reinterpret_cast<HMENU>(kFixedId), instance,
                                 nullptr);
        ListView_SetExtendedListViewStyle(fixed_, LVS_EX_DOUBLEBUFFER);
        // The pane has to lie above the main list view, whose left columns it covers.
        // WS_CLIPSIBLINGS on that view keeps it from painting over the pane.
        SetWindowPos(pane_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    // One tooltip for the cells and the captions; the text is asked when it
    // is about to show, for the cell the pointer rests on.
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, host_, nullptr, instance, nullptr);
    SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, Scaled(600, dpi_));
    // One tool spans a whole list view, as its rectangle reaches to 32767; which cell is meant is
    // tracked by MouseAt. A header is added by its window handle instead, with its list view as
    // the window that is asked for the text, so the question arrives in ListProc or FixedProc.
    const auto addTool = [&](HWND window, UINT_PTR tool, UINT flags) {
        TOOLINFOW info{};
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        info.uFlags = flags;
        info.hwnd = flags & TTF_IDISHWND
                        ? window == fixed_ || GetParent(window) == fixed_ ? fixed_ : list_
                        : window;
        info.uId = tool;
        info.rect = {0, 0, 32767, 32767};
        info.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    };
    // Both headers share FixedProc under subclass id 3, by which that procedure tells a header
    // from the fixed list view (id 2).
    const auto subclassHeader = [&](HWND list) {
        const HWND header = ListView_GetHeader(list);
        addTool(header, reinterpret_cast<UINT_PTR>(header), TTF_IDISHWND);
        SetWindowSubclass(header, FixedProc, 3, reinterpret_cast<DWORD_PTR>(this));
    };
    addTool(list_, kListTool, 0);
    SetWindowSubclass(list_, ListProc, 1, reinterpret_cast<DWORD_PTR>(this));
    subclassHeader(list_);
    if (fixed_) {
        addTool(fixed_, kFixedTool, 0);
        SetWindowSubclass(fixed_, FixedProc, 2, reinterpret_cast<DWORD_PTR>(this));
        subclassHeader(fixed_);
    }
    // The fonts come first: the row numbers' width, which LoadColumns and LayOut use, is measured
    // with them. No model is set yet, so LoadColumns makes no data columns here, at most the one
    // for the row numbers.
    SetFonts(win32::MessageFont(dpi_));
    LoadColumns();
    LayOut();
}

TTableControl::~TTableControl() {
    // Frees what the object made: the four font variants, both image lists and the theme handle.
    // The list views share the image lists instead of owning them, so nothing else frees these.
    // font_ itself is not freed here.
    for (HFONT& font : fonts_)
        if (font) DeleteObject(font);
    if (checkImages_) ImageList_Destroy(checkImages_);
    if (rowHeightImages_) ImageList_Destroy(rowHeightImages_);
    if (theme_) CloseThemeData(theme_);
}

TTableControl* TTableControl::Of(HWND window) {
    // Gives null for a null window and for a window that does not carry the property, so callers
    // have to test the result.
    return window ? static_cast<TTableControl*>(GetPropW(window, kTableProperty)) : nullptr;
}

// ---- Window procedures ---------------------------------------------------------------

LRESULT CALLBACK TTableControl::HostProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<TTableControl*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        self->host_ = window;
        SetPropW(window, kTableProperty, self);
        return DefWindowProcW(window, message, w, l);
    }
    TTableControl* self = Of(window);
    // Messages that come before WM_NCCREATE, or after the property has been removed, find no
    // object and get the default handling.
    if (!self) return DefWindowProcW(window, message, w, l);
    switch (message) {
        case WM_SIZE:
            self->LayOut();
            return 0;
        case WM_SETFOCUS:
            if (self->list_) SetFocus(self->list_);
            return 0;
        case WM_SETFONT:
            self->SetFonts(reinterpret_cast<HFONT>(w));
            if (l) InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(self->font_);
        case WM_NOTIFY:
            return self->Notify(*reinterpret_cast<NMHDR*>(l));
        case WM_THEMECHANGED:
        case WM_SYSCOLORCHANGE:
            // The old theme has to be closed and themeOpened_ cleared before MakeCheckImages runs,
            // because that draws through DrawCheck, which opens the theme again when the flag is
            // false. In the other order the captions' check boxes would be drawn with the old
            // theme.
            if (self->theme_) CloseThemeData(self->theme_);
            self->theme_ = nullptr;
            self->themeOpened_ = false;
            self->MakeCheckImages();
            for (HWND list : {self->list_, self->fixed_})
                if (list) SendMessageW(list, message, w, l);
            return 0;
        case WM_DPICHANGED_AFTERPARENT:
            // The new DPI has to be stored first: SetFonts takes the row height and the size of
            // the check box images from dpi_.
            self->dpi_ = win32::DpiOf(window);
            self->SetFonts(self->font_);
            self->LayOut();
            return 0;
        case WM_DESTROY:
            // The tooltip is owned by the top-level window, not a child.
            if (self->tip_) DestroyWindow(self->tip_);
            self->tip_ = nullptr;
            return 0;
        case WM_NCDESTROY:
            // The last message the window gets. The children are destroyed by now, so the
            // destructor can free the image lists they used. After the delete, just the
            // procedure's own parameters may be used.
            RemovePropW(window, kTableProperty);
            delete self;
            return DefWindowProcW(window, message, w, l);
        default:
            return DefWindowProcW(window, message, w, l);
    }
}

// The pane that shows the fixed columns hands their notifications on.
LRESULT CALLBACK TTableControl::PaneProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NOTIFY) return SendMessageW(GetParent(window), message, w, l);
    return DefWindowProcW(window, message, w, l);
}

LRESULT CALLBACK TTableControl::ListProc(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                                         DWORD_PTR data) {
    // Messages handled completely here return at once; the others go on to the list view and then
    // to AfterMessage, as nearly any of them may scroll it, resize it or change its scroll bars.
    auto* self = reinterpret_cast<TTableControl*>(data);
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            self->MouseAt(window, message, w, l);
            LVHITTESTINFO hit{};
            hit.pt = {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
            ListView_SubItemHitTest(window, &hit);
            if (self->model_ && hit.iItem >= 0 && hit.iSubItem >= 0) {
                const RECT cell = self->CellRect(hit.iItem, hit.iSubItem);
                // The same CheckRect that DrawCell paints with, given the cell's full rectangle in
                // both places, so the part that reacts to a click is the box the user sees.
                const RECT box = self->CheckRect(cell);
                const bool onCheck =
                    self->model_->Cell(hit.iItem, hit.iSubItem).Check != TCheck::None &&
                    PtInRect(&box, hit.pt);
                // A click on the check box or without Ctrl and Shift is handled here. Other clicks
                // with Ctrl or Shift are left to the list view, which extends or toggles the
                // selection by its own rules.
                if (onCheck || (w & (MK_CONTROL | MK_SHIFT)) == 0) {
                    // The list view's own click would start a drag; the cell
                    // becomes current here, and not the first one on focus.
                    self->clicking_ = true;
                    SetFocus(window);
                    self->clicking_ = false;
                    self->ClickCell(hit.iItem, hit.iSubItem, onCheck, w);
                    if (message == WM_LBUTTONDBLCLK && !onCheck && self->activated_)
                        self->activated_(hit.iItem, hit.iSubItem);
                    return 0;
                }
                // Set before the list view handles the click: its notifications run NoteSelection
                // during that call, and this is the column they record and report.
                self->currentColumn_ = hit.iSubItem;
            }
            break;
        }
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MOUSELEAVE:
            self->MouseAt(window, message, w, l);
            break;
        case WM_KEYDOWN:
            if (self->Key(w)) return 0;
            break;
        // `l` points to the message the dialog is asking about, or is null when it asks in
        // general. Just the Enter key is claimed, so Tab and Escape keep their meaning in the
        // dialog.
        case WM_GETDLGCODE:
            // Enter activates the current cell when the form listens for it.
            if (self->activated_ && l && reinterpret_cast<const MSG*>(l)->message == WM_KEYDOWN &&
                reinterpret_cast<const MSG*>(l)->wParam == VK_RETURN)
                return DefSubclassProc(window, message, w, l) | DLGC_WANTALLKEYS;
            break;
        case WM_CHAR:
            if (w == L' ') return 0;  // Space ticks; it finds no row by its text
            break;
        case WM_NOTIFY: {
            auto& header = *reinterpret_cast<NMHDR*>(l);
            if (header.hwndFrom == self->tip_ && header.code == TTN_GETDISPINFOW) {
                self->ToolTipText(*reinterpret_cast<NMTTDISPINFOW*>(l));
                return 0;
            }
            break;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            // The list view takes or loses the focus first. Afterwards both views are painted
            // anew, because DrawCell chooses the highlight colours and the focus rectangle by
            // whether list_ has the focus.
            const LRESULT result = DefSubclassProc(window, message, w, l);
            if (message == WM_SETFOCUS && !self->clicking_ && self->CurrentRow() < 0 &&
                self->rows_ > 0) {
                // The first check box of the first row (else its first cell)
                // becomes current, so that Space ticks at once.
                int column = 0;
                // model_ needs no test here: rows_ is above zero only while there is a model, as
                // SetModel and Reload set it from the model's own count.
                for (int c = 0; c < self->columns_; ++c)
                    if (self->model_->Cell(0, c).Check != TCheck::None) {
                        column = c;
                        break;
                    }
                self->SetCurrentInternal(0, column, true);
            }
            InvalidateRect(window, nullptr, FALSE);
            if (self->fixed_) InvalidateRect(self->fixed_, nullptr, FALSE);
            return result;
        }
        // With list_ null, LayOut, AfterMessage and CurrentRow return early for whatever still
        // arrives while the host is being destroyed.
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, ListProc, 1);
            self->list_ = nullptr;
            return DefSubclassProc(window, message, w, l);
        default:
            break;
    }
    const LRESULT result = DefSubclassProc(window, message, w, l);
    self->AfterMessage(false);
    return result;
}

// The fixed columns' list view and both headers: the pointer's clicks go to
// the main list view's rows, the wheel scrolls it.
LRESULT CALLBACK TTableControl::FixedProc(HWND window, UINT message, WPARAM w, LPARAM l,
                                          UINT_PTR id, DWORD_PTR data) {
    // This view never keeps the focus and shows no selection of its own. DrawRow reads the
    // selection from the main list view, so a click here has to change that one.
    auto* self = reinterpret_cast<TTableControl*>(data);
    const bool header = id == 3;
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_MOUSELEAVE:
            self->MouseAt(window, message, w, l);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            self->MouseAt(window, message, w, l);
            if (!header) {
                LVHITTESTINFO hit{};
                hit.pt = {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
                ListView_SubItemHitTest(window, &hit);
                // Set just when a row was hit: ClickCell then chooses the cell, and ListProc must
                // not make the first one current in between. A click below the last row leaves it
                // false, so if nothing is current the focus picks a first cell as it does with
                // Tab.
                self->clicking_ = hit.iItem >= 0;
                if (self->list_) SetFocus(self->list_);
                self->clicking_ = false;
                if (self->model_ && hit.iItem >= 0 && hit.iSubItem >= 0 &&
                    hit.iSubItem < static_cast<int>(self->fixedColumns_.size())) {
                    const int column = self->fixedColumns_[static_cast<std::size_t>(hit.iSubItem)];
                    bool onCheck = false;
                    if (column == 0) {
                        RECT cell{};
                        // For sub-item 0 the list view gives the bounds of the whole row, so the
                        // right edge is taken from the column's width instead.
                        ListView_GetSubItemRect(window, hit.iItem, hit.iSubItem, LVIR_BOUNDS,
                                                &cell);
                        cell.right = cell.left + ListView_GetColumnWidth(window, hit.iSubItem);
                        const RECT box = self->CheckRect(cell);
                        onCheck = self->model_->Cell(hit.iItem, 0).Check != TCheck::None &&
                                  PtInRect(&box, hit.pt);
                    }
                    // A row number picks the row, its current column kept.
                    const int current = column >= 0 ? column : std::max(self->currentColumn_, 0);
                    self->ClickCell(hit.iItem, current, onCheck, w);
                    if (message == WM_LBUTTONDBLCLK && !onCheck && self->activated_)
                        self->activated_(hit.iItem, current);
                }
                return 0;
            }
            break;
        // Wheel messages go to the main list view, and AfterMessage there brings the fixed rows
        // along. Scrolling this view by itself would put the two out of step until the next
        // message.
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            if (!header && self->list_) return SendMessageW(self->list_, message, w, l);
            break;
        case WM_SETFOCUS:
            // Hands the focus on at once, so that the keys always work on the main list view and
            // its current cell.
            if (!header && self->list_) {
                SetFocus(self->list_);
                return 0;
            }
            break;
        case WM_NOTIFY: {
            auto& nm = *reinterpret_cast<NMHDR*>(l);
            if (nm.hwndFrom == self->tip_ && nm.code == TTN_GETDISPINFOW) {
                self->ToolTipText(*reinterpret_cast<NMTTDISPINFOW*>(l));
                return 0;
            }
            break;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, FixedProc, id);
            if (window == self->fixed_) self->fixed_ = nullptr;
            return DefSubclassProc(window, message, w, l);
        default:
            break;
    }
    const LRESULT result = DefSubclassProc(window, message, w, l);
    self->AfterMessage(header && GetParent(window) == self->fixed_);
    return result;
}

// After any message to the list views or their headers: the fixed columns
// stay on the main list view's rows, as wide as its column 0, and the pane
// fits the list view's client area (scroll bars come and go).
void TTableControl::AfterMessage(bool fromFixedHeader) {
    // syncing_ is a counter, not a flag, because the guarded steps nest: LayOut is called from
    // here and counts up and down itself. While it is above zero, messages caused by these very
    // changes come through here without starting another round.
    if (!list_ || !fixed_ || syncing_) return;
    ++syncing_;
    RECT client{};
    GetClientRect(list_, &client);
    // The frozen column is the last of the fixed ones, after the row numbers if there are any. The
    // count is compared with the header's to make sure that the header and fixedColumns_ describe
    // the same columns before an index from one is used in the other.
    const bool frozenWidthChanged =
        fromFixedHeader && (style_ & kTableFrozenFirstColumn) && columns_ > 0 &&
        static_cast<int>(fixedColumns_.size()) == Header_GetItemCount(ListView_GetHeader(fixed_)) &&
        !fixedColumns_.empty() &&
        ListView_GetColumnWidth(fixed_, static_cast<int>(fixedColumns_.size()) - 1) !=
            ListView_GetColumnWidth(list_, 0);
    if (frozenWidthChanged) {
        // The user widened column 0 in the pane's header.
        ListView_SetColumnWidth(
            list_, 0, ListView_GetColumnWidth(fixed_, static_cast<int>(fixedColumns_.size()) - 1));
        InvalidateRect(list_, nullptr, FALSE);
    }
    // A client area that differs from the one LayOut last stored means that a scroll bar came or
    // went or the view was resized, so the pane no longer fits.
    if (frozenWidthChanged || !EqualRect(&client, &listClient_)) LayOut();
    SyncFixedRows();
    --syncing_;
}

// ---- Notifications -------------------------------------------------------------------

LRESULT TTableControl::Notify(NMHDR& header) {
    const bool fixed = header.hwndFrom == fixed_ && fixed_;
    if (header.hwndFrom != list_ && !fixed) return 0;
    switch (header.code) {
        case NM_CUSTOMDRAW:
            return CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header), fixed);
        case LVN_GETDISPINFOW:
            DisplayInfo(reinterpret_cast<NMLVDISPINFOW&>(header), fixed);
            return 0;
        // -1 tells the list view that no row matches, so typing letters does not move the current
        // row.
        case LVN_ODFINDITEMW:
            return -1;
        case LVN_ITEMCHANGED: {
            const auto& change = reinterpret_cast<NMLISTVIEW&>(header);
            if (fixed || !(change.uChanged & LVIF_STATE)) return 0;
            // A row can become current by keys or by the list view's own handling before a column
            // was chosen; the first column is then taken, so that a current row has a current
            // column.
            if ((change.uNewState & LVIS_FOCUSED) && currentColumn_ < 0 && columns_ > 0)
                currentColumn_ = 0;
            // A row losing the focus: another gains it next (by keys), or the
            // code that took it notes the selection itself.
            if ((change.uOldState & LVIS_FOCUSED) && !(change.uNewState & LVIS_FOCUSED)) return 0;
            NoteSelection();
            if (fixed_) InvalidateRect(fixed_, nullptr, FALSE);
            return 0;
        }
        // A list view without stored rows reports a changed range of rows, as after Shift with an
        // arrow key, by this one notification instead of one for each row.
        case LVN_ODSTATECHANGED:
            if (!fixed) {
                NoteSelection();
                if (fixed_) InvalidateRect(fixed_, nullptr, FALSE);
            }
            return 0;
        case LVN_COLUMNCLICK: {
            // In the pane the index counts the fixed columns and has to be turned into the
            // model's. With row numbers and a frozen column, fixedColumns_ is {-1, 0}: index 1
            // means column 0, and index 0, the row numbers' caption, gives -1 and does nothing.
            const int sub = reinterpret_cast<NMLISTVIEW&>(header).iSubItem;
            int column = sub;
            if (fixed)
                column = sub >= 0 && sub < static_cast<int>(fixedColumns_.size())
                             ? fixedColumns_[static_cast<std::size_t>(sub)]
                             : -1;
            if (model_ && column >= 0 && column < columns_) {
                model_->CaptionClicked(column);
                Refresh();
            }
            return 0;
        }
        default:
            return 0;
    }
}

LRESULT TTableControl::CustomDraw(NMLVCUSTOMDRAW& draw, bool fixed) {
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT: {
            // Where each column up to the right edge in sight starts, once
            // for the rows of this paint.
            HWND list = fixed ? fixed_ : list_;
            auto& lefts = fixed ? fixedLefts_ : lefts_;
            const int count = fixed ? static_cast<int>(fixedColumns_.size()) : columns_;
            RECT client{};
            GetClientRect(list, &client);
            // In the content's coordinates, that is, with the scrolled distance added. Widths of
            // 100, 50 and 80 with no scrolling and a client width of 120 give lefts {0, 100, 150}:
            // the third column starts past the edge and is left out. DrawRow then sees two
            // columns, one less than there are entries.
            const int edge = GetScrollPos(list, SB_HORZ) + client.right;
            lefts.assign(1, 0);
            for (int c = 0; c < count && lefts.back() <= edge; ++c)
                lefts.push_back(lefts.back() + ListView_GetColumnWidth(list, c));
            return model_ ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
        }
        case CDDS_ITEMPREPAINT:
            DrawRow(draw.nmcd.hdc, static_cast<int>(draw.nmcd.dwItemSpec), fixed);
            // The row is painted in full by DrawRow, so the list view must not draw its own text,
            // selection or focus over it.
            return CDRF_SKIPDEFAULT;
        default:
            return CDRF_DODEFAULT;
    }
}

// ---- Drawing -------------------------------------------------------------------------

void TTableControl::DrawRow(HDC dc, int row, bool fixed) {
    // A paint can ask for rows the model no longer has, or come when there is no model; neither
    // may reach Cell.
    if (!model_ || row < 0 || row >= rows_) return;
    HWND list = fixed ? fixed_ : list_;
    RECT bounds{};
    ListView_GetItemRect(list, row, &bounds, LVIR_BOUNDS);
    RECT clip{};
    GetClipBox(dc, &clip);
    RECT client{};
    GetClientRect(list, &client);
    const int right = std::min(clip.right, client.right);
    // Asked of the main list view for both views, as the fixed one has no selection of its own.
    // The current row below is the same for both.
    const bool selected = ListView_GetItemState(list_, row, LVIS_SELECTED) & LVIS_SELECTED;
    const bool currentRow = row == CurrentRow();
    const auto& lefts = fixed ? fixedLefts_ : lefts_;
    const int count = static_cast<int>(lefts.size()) - 1;
    // What the pane covers of the main list view is drawn by the pane.
    const int covered = fixed ? 0 : FrozenWidth();
    for (int c = 0; c < count; ++c) {
        // bounds.left is negative when the view is scrolled sideways, which moves the content
        // coordinates in `lefts` into the window's.
        RECT cell = {bounds.left + lefts[static_cast<std::size_t>(c)], bounds.top,
                     bounds.left + lefts[static_cast<std::size_t>(c) + 1], bounds.bottom};
        if (cell.left >= right) break;
        // Skips columns that end left of the part to paint or under the pane, and those of no
        // width. It goes on instead of stopping, since later columns lie further right; past the
        // right edge the loop can stop.
        if (cell.right <= std::max<LONG>(clip.left, covered) || cell.right <= cell.left) continue;
        const int column = fixed ? fixedColumns_[static_cast<std::size_t>(c)] : c;
        if (column < 0) {
            // A row number, drawn as the captions are.
            Fill(dc, cell, GetSysColor(COLOR_BTNFACE));
            RECT text = cell;
            InflateRect(&text, -Padding(), 0);
            // Numbers of selected rows are bold, which is why RowNumberWidth measures with the
            // bold font.
            SelectObject(dc, selected ? fonts_[1] : fonts_[0]);
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            SetBkMode(dc, TRANSPARENT);
            const std::wstring number = std::to_wstring(row + 1);
            DrawTextW(dc, number.c_str(), -1, &text,
                      DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
            RECT edge = {cell.right - 1, cell.top, cell.right, cell.bottom};
            Fill(dc, edge, GetSysColor(COLOR_BTNSHADOW));
            edge = {cell.left, cell.bottom - 1, cell.right, cell.bottom};
            Fill(dc, edge, GetSysColor(COLOR_BTNSHADOW));
            continue;
        }
        DrawCell(dc, cell, row, column, selected, currentRow && column == currentColumn_);
    }
}

void TTableControl::DrawCell(HDC dc, const RECT& rect, int row, int column, bool selected,
                             bool current) {
    const TTableCell cell = model_->Cell(row, column);
    const bool focused = GetFocus() == list_;
    // In a table with row selection every cell of a selected row is highlighted, otherwise just
    // the current one. A current cell whose row was taken out of the selection with Ctrl keeps the
    // focus rectangle but not the highlight.
    const bool highlight = selected && ((style_ & kTableRowSelect) || current);
    COLORREF back = GetSysColor(COLOR_WINDOW);
    // Later choices win: the stripe gives way to the cell's own background, and that to the
    // highlight. Rows count from 0, so the second, fourth and so on are striped.
    if ((style_ & kTableStripes) && row % 2) back = Blend(back, GetSysColor(COLOR_BTNFACE));
    if (cell.Background) back = ColorRef(*cell.Background);
    COLORREF fore = cell.Foreground ? ColorRef(*cell.Foreground) : GetSysColor(COLOR_WINDOWTEXT);
    if (highlight) {
        back = GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        fore = GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    }
    RECT inner = rect;
    if (!(style_ & kTableNoGrid)) {
        // The grid: a line at each cell's right and foot.
        const COLORREF grid = Blend(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
        RECT edge = {rect.right - 1, rect.top, rect.right, rect.bottom};
        Fill(dc, edge, grid);
        edge = {rect.left, rect.bottom - 1, rect.right, rect.bottom};
        Fill(dc, edge, grid);
        inner.right -= 1;
        inner.bottom -= 1;
    }
    Fill(dc, inner, back);
    RECT text = inner;
    InflateRect(&text, -Padding(), 0);
    if (cell.Check != TCheck::None) {
        // Placed from `rect`, not `inner`, because the click handlers work from the full cell;
        // taking off the grid line first could shift the box by a pixel against the area that
        // reacts.
        const RECT box = CheckRect(rect);
        DrawCheck(dc, box, cell.Check);
        text.left = box.right + Padding();
    }
    if (!cell.Text.empty() && text.right > text.left) {
        const std::wstring wide = WideFromContent(cell.Text);
        // The index matches the bits SetFonts uses: 0 plain, 1 bold, 2 italic, 3 both.
        SelectObject(dc, fonts_[(cell.Bold ? 1 : 0) + (cell.Italic ? 2 : 0)]);
        SetTextColor(dc, fore);
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(
            dc, wide.c_str(), static_cast<int>(wide.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | AlignFlags(cell.Align));
    }
    if (current && focused) {
        RECT focus = inner;
        DrawFocusRect(dc, &focus);
    }
}

void TTableControl::DrawCheck(HDC dc, const RECT& box, TCheck check) const {
    // The theme is opened at the first drawing. themeOpened_ also remembers that none was found,
    // so that it is not looked for at each check box; theme_ is then null and the classic frame
    // control below is drawn.
    if (!themeOpened_) {
        themeOpened_ = true;
        theme_ = IsAppThemed() ? OpenThemeData(list_, L"BUTTON") : nullptr;
    }
    RECT r = box;
    if (theme_) {
        const int state = check == TCheck::On        ? CBS_CHECKEDNORMAL
                          : check == TCheck::Partial ? CBS_MIXEDNORMAL
                                                     : CBS_UNCHECKEDNORMAL;
        DrawThemeBackground(theme_, dc, BP_CHECKBOX, state, &r, nullptr);
        return;
    }
    UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
    if (check == TCheck::On) state |= DFCS_CHECKED;
    if (check == TCheck::Partial) state |= DFCS_BUTTON3STATE | DFCS_CHECKED;
    DrawFrameControl(dc, &r, DFC_BUTTON, state);
}

RECT TTableControl::CellRect(int row, int column) const {
    RECT bounds{};
    // Without a list view or outside the table the rectangle is empty, which no point lies in, so
    // a hit test against it fails.
    if (!list_ || row < 0 || row >= rows_ || column < 0 || column >= columns_) return bounds;
    ListView_GetItemRect(list_, row, &bounds, LVIR_BOUNDS);
    int left = bounds.left;
    // Adds up the widths before the column, so the result is in the main list view's client
    // coordinates and may lie outside its visible part.
    for (int c = 0; c < column; ++c) left += ListView_GetColumnWidth(list_, c);
    return {left, bounds.top, left + ListView_GetColumnWidth(list_, column), bounds.bottom};
}

RECT TTableControl::CheckRect(const RECT& cell) const {
    // Centres the box in the cell's height, one padding from its left. At 96 DPI, with a box of 13
    // and a padding of 4, a cell 21 high with its corner at (0, 0) gives top (21 - 13) / 2 = 4 and
    // a box from (4, 4) to (17, 17).
    const int size = CheckSize();
    const int top = cell.top + (cell.bottom - cell.top - size) / 2;
    const int left = cell.left + Padding();
    return {left, top, left + size, top + size};
}

// ---- Texts asked by the list views ----------------------------------------------------

void TTableControl::DisplayInfo(NMLVDISPINFOW& info, bool fixed) {
    // Answers a request for an item's text. The cells on screen do not come from here, as DrawCell
    // reads the model directly. The buffer is emptied first, so a request outside the table gets
    // an empty text.
    if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return;
    info.item.pszText[0] = L'\0';
    const int row = info.item.iItem;
    // After the mapping below, -1 stands for the row numbers and -2 for a fixed column that does
    // not exist; the test that follows lets -1 through and turns -2 away.
    int column = info.item.iSubItem;
    if (fixed)
        column = column >= 0 && column < static_cast<int>(fixedColumns_.size())
                     ? fixedColumns_[static_cast<std::size_t>(column)]
                     : -2;
    if (!model_ || row < 0 || row >= rows_ || column < -1 || column >= columns_) return;
    dispText_ =
        column < 0 ? std::to_wstring(row + 1) : WideFromContent(model_->Cell(row, column).Text);
    // Cuts the text to the buffer and ends it with a null: at most cchTextMax - 1 characters are
    // copied.
    lstrcpynW(info.item.pszText, dispText_.c_str(), info.item.cchTextMax);
}

void TTableControl::MouseAt(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (!tip_) return;
    const POINT at = {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    int row = -1, column = -1;
    bool onHeader = false;
    // Just a move changes the remembered cell. The other messages, such as a button press, are
    // passed to the tooltip without one, so that it can hide or start its timing again.
    if (message == WM_MOUSEMOVE) {
        if (window == list_ || window == fixed_) {
            LVHITTESTINFO hit{};
            hit.pt = at;
            ListView_SubItemHitTest(window, &hit);
            row = hit.iItem;
            column = hit.iSubItem;
            if (window == fixed_)
                column = column >= 0 && column < static_cast<int>(fixedColumns_.size())
                             ? fixedColumns_[static_cast<std::size_t>(column)]
                             : -1;
        } else {
            // A header has no rows, so `row` stays -1 and tipOnHeader_ keeps a caption apart from
            // a cell. The hit test gives -1 beside the last caption, which ToolTipText answers
            // with an empty text.
            HDHITTESTINFO hit{};
            hit.pt = at;
            column = static_cast<int>(
                SendMessageW(window, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
            if (GetParent(window) == fixed_)
                column = column >= 0 && column < static_cast<int>(fixedColumns_.size())
                             ? fixedColumns_[static_cast<std::size_t>(column)]
                             : -1;
            onHeader = true;
        }
        if (row != tipRow_ || column != tipColumn_ || onHeader != tipOnHeader_) {
            // Another cell: the tip it shows goes, and the next one is asked
            // for once the pointer rests again.
            SendMessageW(tip_, TTM_POP, 0, 0);
            tipRow_ = row;
            tipColumn_ = column;
            tipOnHeader_ = onHeader;
        }
    }
    MSG relayed = {window, message, w, l, static_cast<DWORD>(GetMessageTime()), at};
    SendMessageW(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void TTableControl::ToolTipText(NMTTDISPINFOW& info) {
    // The text is kept in a member because the tooltip reads it through the pointer after this
    // call has returned. It stays empty over row numbers, beside the cells and for a cell that has
    // no tip, and no tip is then shown.
    tipText_.clear();
    if (model_ && tipColumn_ >= 0 && tipColumn_ < columns_) {
        if (tipOnHeader_)
            tipText_ = WideFromContent(model_->Column(tipColumn_).ToolTip);
        else if (tipRow_ >= 0 && tipRow_ < rows_)
            tipText_ = WideFromContent(model_->CellToolTip(tipRow_, tipColumn_));
    }
    info.lpszText = tipText_.data();
    info.szText[0] = L'\0';
    info.hinst = nullptr;
}

// ---- Layout --------------------------------------------------------------------------

void TTableControl::SetFonts(HFONT font) {
    // A null font, as WM_SETFONT may bring, means the system's message font.
    if (!font) font = win32::MessageFont(dpi_);
    font_ = font;
    for (HFONT& made : fonts_)
        if (made) DeleteObject(made);
    LOGFONTW face{};
    GetObjectW(font, sizeof face, &face);
    // Bit 0 of the index is bold and bit 1 italic, so fonts_[3] is both. DrawCell and FitColumns
    // build their index in the same way.
    for (int i = 0; i < 4; ++i) {
        LOGFONTW variant = face;
        if (i & 1) variant.lfWeight = FW_BOLD;
        if (i & 2) variant.lfItalic = TRUE;
        fonts_[i] = CreateFontIndirectW(&variant);
    }
    for (HWND list : {list_, fixed_})
        if (list) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    MakeCheckImages();
    // Rows as tall as a check box needs, with room around the text.
    HDC dc = GetDC(host_);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    averageChar_ = metrics.tmAveCharWidth;
    SelectObject(dc, old);
    ReleaseDC(host_, dc);
    // At 96 DPI a font 15 high gives max(15 + 4, 13 + 4) = 19, and one 12 high gives max(16, 17) =
    // 17, where the check box decides.
    const int height =
        std::max<int>(metrics.tmHeight + Scaled(4, dpi_), CheckSize() + Scaled(4, dpi_));
    if (rowHeightImages_) ImageList_Destroy(rowHeightImages_);
    // The list holds no image and is one pixel wide; it is given to the list views for its height
    // alone, which they make their rows at least as tall as.
    rowHeightImages_ = ImageList_Create(1, height, ILC_COLOR32, 1, 0);
    for (HWND list : {list_, fixed_})
        if (list) ListView_SetImageList(list, rowHeightImages_, LVSIL_STATE);
    LayOut();
}

// Check box images for the captions: off, on, partial.
void TTableControl::MakeCheckImages() {
    const int size = CheckSize();
    if (checkImages_) ImageList_Destroy(checkImages_);
    checkImages_ = ImageList_Create(size, size, ILC_COLOR32, 3, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The three boxes are drawn side by side in one bitmap, which ImageList_Add cuts into images
    // by the list's width. Their order has to match the image numbers in SetCaption: 0 off, 1 on,
    // 2 partial.
    HBITMAP strip = CreateCompatibleBitmap(screen, size * 3, size);
    const HGDIOBJ old = SelectObject(dc, strip);
    const RECT all = {0, 0, size * 3, size};
    Fill(dc, all, GetSysColor(COLOR_BTNFACE));
    const TCheck states[] = {TCheck::Off, TCheck::On, TCheck::Partial};
    for (int i = 0; i < 3; ++i) DrawCheck(dc, {i * size, 0, (i + 1) * size, size}, states[i]);
    // The bitmap has to leave the device context before the image list reads it. ImageList_Add
    // copies the pixels, so the strip can be deleted right after.
    SelectObject(dc, old);
    ImageList_Add(checkImages_, strip, nullptr);
    DeleteObject(strip);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    for (HWND list : {list_, fixed_})
        if (list) Header_SetImageList(ListView_GetHeader(list), checkImages_);
}

// Sets what a caption shows, sending the list view only what changed:
// a table of many columns refreshes its captions after every check click.
void TTableControl::SetCaption(HWND list, int index, int column) {
    TTableColumn caption;
    if (column >= 0) caption = model_->Column(column);
    // Each list view has its own record of what its captions show. Whoever deletes columns has to
    // drop their records too; otherwise a new column at the same index would count as already set
    // and stay blank.
    auto& shown = list == list_ ? captions_ : fixedCaptions_;
    if (index >= static_cast<int>(shown.size())) shown.resize(static_cast<std::size_t>(index) + 1);
    TShownCaption& was = shown[static_cast<std::size_t>(index)];
    if (!was.Set || was.Text != caption.Text) {
        std::wstring text = WideFromContent(caption.Text);
        // A header item shows one line: the caption's lines side by side.
        std::replace(text.begin(), text.end(), L'\n', L' ');
        LVCOLUMNW lv{};
        lv.mask = LVCF_TEXT | LVCF_FMT;
        lv.fmt = column < 0 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        lv.pszText = text.data();
        ListView_SetColumn(list, index, &lv);
    }
    // A new column shows no check box until it has one.
    if ((was.Set || caption.Check != TCheck::None) &&
        (!was.Set || was.Check != caption.Check || was.Text != caption.Text)) {
        const HWND header = ListView_GetHeader(list);
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        // The present format is read first, so that just the image flag changes and the alignment
        // set with the text is kept. This part also runs when the text alone changed, because the
        // format given with the text above has no image in it.
        Header_GetItem(header, index, &item);
        item.mask = HDI_FORMAT | HDI_IMAGE;
        item.fmt &= ~HDF_IMAGE;
        item.iImage = 0;
        if (caption.Check != TCheck::None) {
            item.fmt |= HDF_IMAGE;
            item.iImage = caption.Check == TCheck::On        ? 1
                          : caption.Check == TCheck::Partial ? 2
                                                             : 0;
        }
        Header_SetItem(header, index, &item);
    }
    was = {std::move(caption.Text), caption.Check, true};
}

void TTableControl::LoadColumns() {
    if (!list_) return;
    // Inserting and deleting columns sends many messages through ListProc and the headers;
    // AfterMessage must not lay out against half-built columns.
    ++syncing_;
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    RebuildColumns();
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
    --syncing_;
}

void TTableControl::RebuildColumns() {
    const int columns = model_ ? model_->ColumnCount() : 0;
    // Columns go from the end and new ones are added at the end, so those that stay keep the
    // widths the user gave them. The resize then drops the records of the deleted captions.
    int have = Header_GetItemCount(ListView_GetHeader(list_));
    while (have > columns) ListView_DeleteColumn(list_, --have);
    captions_.resize(static_cast<std::size_t>(have));
    for (int c = have; c < columns; ++c) {
        LVCOLUMNW lv{};
        lv.mask = LVCF_WIDTH | LVCF_SUBITEM;
        lv.cx = defaultWidth_;
        lv.iSubItem = c;
        ListView_InsertColumn(list_, c, &lv);
    }
    columns_ = columns;
    for (int c = 0; c < columns; ++c) SetCaption(list_, c, c);

    if (!fixed_) return;
    // The fixed columns are made anew each time. An entry is the model's column it shows, or -1
    // for the row numbers, which come first when both are present.
    fixedColumns_.clear();
    if (style_ & kTableRowNumbers) fixedColumns_.push_back(-1);
    if ((style_ & kTableFrozenFirstColumn) && columns > 0) fixedColumns_.push_back(0);
    // Deletes the first column until the call fails because none is left.
    while (ListView_DeleteColumn(fixed_, 0)) {
    }
    fixedCaptions_.clear();
    for (std::size_t f = 0; f < fixedColumns_.size(); ++f) {
        LVCOLUMNW lv{};
        lv.mask = LVCF_WIDTH;
        lv.cx = fixedColumns_[f] < 0 ? RowNumberWidth() : ListView_GetColumnWidth(list_, 0);
        ListView_InsertColumn(fixed_, static_cast<int>(f), &lv);
        SetCaption(fixed_, static_cast<int>(f), fixedColumns_[f]);
    }
}

int TTableControl::FrozenWidth() const {
    return (style_ & kTableFrozenFirstColumn) && columns_ > 0 && list_
               ? ListView_GetColumnWidth(list_, 0)
               : 0;
}

int TTableControl::RowNumberWidth() const {
    if (!(style_ & kTableRowNumbers)) return 0;
    // As many zeros as the last row number has digits: 1234 rows are measured as "0000". An empty
    // table counts as one row, so the column does not shrink to nothing.
    const std::wstring widest(std::to_wstring(std::max(rows_, 1)).size(), L'0');
    HDC dc = GetDC(host_);
    const HGDIOBJ old = SelectObject(dc, fonts_[1] ? fonts_[1] : font_);
    const int width = ExtentOf(dc, widest);
    SelectObject(dc, old);
    ReleaseDC(host_, dc);
    // DrawRow insets the number by one padding on either side; the third is extra room.
    return width + 3 * Padding();
}

int TTableControl::CheckSize() const {
    return Scaled(13, dpi_);
}

int TTableControl::Padding() const {
    return Scaled(4, dpi_);
}

int TTableControl::RowHeight() const {
    // Measured from row 0 instead of being calculated, as the list view decides the height itself.
    // The 1 for an empty table keeps products with it harmless, as there is nothing to scroll.
    RECT first{};
    if (rows_ > 0 && ListView_GetItemRect(list_, 0, &first, LVIR_BOUNDS))
        return first.bottom - first.top;
    return 1;
}

void TTableControl::LayOut() {
    if (!host_ || !list_) return;
    ++syncing_;
    RECT client{};
    GetClientRect(host_, &client);
    // The main list view starts right of the row numbers, whose width grows with the digits: going
    // from 99 to 100 rows moves it. That is why a changed row count has to be followed by this
    // method.
    const int numbers = RowNumberWidth();
    MoveWindow(list_, numbers, 0, std::max<LONG>(client.right - numbers, 0), client.bottom, TRUE);
    // Read after the move, because the new size may have brought up or removed a scroll bar.
    // AfterMessage compares against this value.
    GetClientRect(list_, &listClient_);
    if (pane_ && fixed_) {
        const int frozen = FrozenWidth();
        // The pane covers the row numbers and, over the main list view, the frozen column, but not
        // that view's vertical scroll bar. Its height stops above the horizontal one, so both
        // views show the same number of rows and can scroll to the same last row.
        const int width = std::min<int>(numbers + frozen, numbers + listClient_.right);
        const int height = listClient_.bottom;
        MoveWindow(pane_, 0, 0, width, height, TRUE);
        // The fixed view's own scroll bar lies outside the pane.
        MoveWindow(fixed_, 0, 0,
                   width + GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_) + Scaled(4, dpi_), height,
                   TRUE);
        for (std::size_t f = 0; f < fixedColumns_.size(); ++f)
            ListView_SetColumnWidth(fixed_, static_cast<int>(f),
                                    fixedColumns_[f] < 0 ? numbers : frozen);
        ShowWindow(pane_, width > 0 ? SW_SHOWNA : SW_HIDE);
    }
    --syncing_;
    SyncFixedRows();
}

void TTableControl::SyncFixedRows() {
    if (!fixed_ || !list_ || rows_ == 0) return;
    // A list view in this mode scrolls by whole rows, so the difference in top rows times the row
    // height levels the two: tops 12 and 9 with rows 20 high scroll the fixed view by 60 pixels.
    const int top = ListView_GetTopIndex(list_);
    const int fixedTop = ListView_GetTopIndex(fixed_);
    if (top == fixedTop) return;
    ++syncing_;
    ListView_Scroll(fixed_, 0, (top - fixedTop) * RowHeight());
    --syncing_;
}

int TTableControl::ColumnLeft(int column) const {
    RECT bounds{};
    // Row 0 shares the sideways offset of all rows, so its left edge tells where the content
    // starts even when the row is scrolled out of sight. An empty table has no row to ask and goes
    // by the scroll bar.
    int left = rows_ > 0 && ListView_GetItemRect(list_, 0, &bounds, LVIR_BOUNDS)
                   ? bounds.left
                   : -GetScrollPos(list_, SB_HORZ);
    for (int c = 0; c < column; ++c) left += ListView_GetColumnWidth(list_, c);
    return left;
}

// Scrolls sideways so that `column` is in sight beside the frozen column.
void TTableControl::EnsureColumnVisible(int column) {
    if (!list_ || column < 0 || column >= columns_) return;
    // The frozen column is shown by the pane at any scroll position.
    if (column == 0 && FrozenWidth() > 0) return;
    RECT client{};
    GetClientRect(list_, &client);
    const int left = ColumnLeft(column);
    const int right = left + ListView_GetColumnWidth(list_, column);
    const int from = FrozenWidth();
    // With a frozen width of 100 and a client width of 400, a column from 350 to 470 scrolls by
    // min(70, 250) = 70. One from 150 to 600 does not fit and scrolls by min(200, 50) = 50, so
    // that its start stays beside the frozen column. One starting at 40 scrolls back by 60.
    int dx = 0;
    if (left < from)
        dx = left - from;
    else if (right > client.right)
        dx = std::min<int>(right - client.right, left - from);
    if (dx) ListView_Scroll(list_, dx, 0);
}

// ---- The table's calls ----------------------------------------------------------------

void TTableControl::SetModel(TTableModel* model) {
    // The model is used by pointer and not deleted by this class, so it has to live until another
    // model, or null, is set. Null gives an empty table.
    model_ = model;
    // Clearing the states makes the list view send notifications. Held back here, they cannot note
    // keys from a model that is just being exchanged.
    noting_ = false;
    rows_ = model ? model->RowCount() : 0;
    currentColumn_ = -1;
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemCountEx(list_, rows_, 0);
    if (fixed_) ListView_SetItemCountEx(fixed_, rows_, 0);
    LoadColumns();
    noting_ = true;
    // Keys of the old model mean nothing in the new one, so a later Reload must not look for them.
    currentKey_ = -1;
    notedColumn_ = -1;
    selectedKeys_.clear();
    LayOut();
    InvalidateRect(host_, nullptr, TRUE);
}

void TTableControl::Reload() {
    if (!model_) return SetModel(nullptr);
    const int top = ListView_GetTopIndex(list_);
    const int horizontal = GetScrollPos(list_, SB_HORZ);
    // Stays false until the selection is restored. Each state set below sends a notification, and
    // NoteSelection would then clear selectedKeys_ while the loop is still walking through it.
    noting_ = false;
    rows_ = model_->RowCount();
    if (model_->ColumnCount() != columns_)
        LoadColumns();
    else
        for (int c = 0; c < columns_; ++c) SetCaption(list_, c, c);
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemCountEx(list_, rows_, LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
    if (fixed_) ListView_SetItemCountEx(fixed_, rows_, LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);

    // The rows of the noted keys, where the table still has them.
    std::unordered_map<std::int64_t, int> rowOf;
    // The map costs a pass over all rows, so it is built just when there is something to find. If
    // two rows share a key, emplace keeps the first.
    if (currentKey_ >= 0 || !selectedKeys_.empty())
        for (int row = 0; row < rows_; ++row) rowOf.emplace(model_->RowKey(row), row);
    const auto find = [&](std::int64_t key) {
        const auto it = rowOf.find(key);
        return it == rowOf.end() ? -1 : it->second;
    };
    for (const std::int64_t key : selectedKeys_)
        if (const int row = find(key); row >= 0)
            ListView_SetItemState(list_, row, LVIS_SELECTED, LVIS_SELECTED);
    // -1 means that no row was current, so a model's keys should not be negative if the current
    // row is to be found again.
    const int current = currentKey_ >= 0 ? find(currentKey_) : -1;
    // The row may have gone, or its column if the table got narrower; then nothing is current, and
    // NoteSelection below reports that to the form.
    if (current >= 0 && notedColumn_ < columns_) {
        ListView_SetItemState(list_, current, LVIS_FOCUSED, LVIS_FOCUSED);
        ListView_SetSelectionMark(list_, current);
        currentColumn_ = notedColumn_;
    } else {
        currentColumn_ = -1;
    }

    // The scroll position stays.
    LayOut();
    // Compared after LayOut, which may itself have moved the view. The rows keep their place by
    // index, not by key: the row at the top is the one with the same number as before.
    const int newTop = ListView_GetTopIndex(list_);
    if (newTop != top) ListView_Scroll(list_, 0, (top - newTop) * RowHeight());
    const int newHorizontal = GetScrollPos(list_, SB_HORZ);
    if (newHorizontal != horizontal) ListView_Scroll(list_, horizontal - newHorizontal, 0);
    noting_ = true;
    NoteSelection();
    SyncFixedRows();
    InvalidateRect(list_, nullptr, FALSE);
    if (fixed_) InvalidateRect(fixed_, nullptr, FALSE);
}

void TTableControl::Refresh() {
    // For changes in what the cells and captions show. The row count and the number of columns are
    // not read again here; that is what Reload does.
    if (model_)
        for (int c = 0; c < columns_; ++c) SetCaption(list_, c, c);
    if (fixed_ && model_)
        for (std::size_t f = 0; f < fixedColumns_.size(); ++f)
            SetCaption(fixed_, static_cast<int>(f), fixedColumns_[f]);
    InvalidateRect(list_, nullptr, FALSE);
    if (fixed_) InvalidateRect(fixed_, nullptr, FALSE);
}

void TTableControl::FitColumns(int room) {
    if (!model_ || !list_) return;
    // Measures the rows in sight and one more, which may be partly visible at the foot, so the
    // cost does not grow with the table. Wider texts further down are not taken into account.
    const int top = rows_ > 0 ? ListView_GetTopIndex(list_) : 0;
    const int end = std::min(rows_, top + ListView_GetCountPerPage(list_) + 1);
    HDC dc = GetDC(list_);
    const HGDIOBJ old = SelectObject(dc, font_);
    // The padding on both sides and the grid line. At 96 DPI this is 9 and `check` is 17: a
    // caption 50 wide with a check box needs 50 + 18 + 21 = 89, and a cell text 80 wide beside a
    // box needs 80 + 9 + 17 = 106, so the column gets 106.
    const int padding = 2 * Padding() + 1;
    const int check = CheckSize() + Padding();
    std::vector<int> widths;
    for (int c = 0; c < columns_; ++c) {
        const TTableColumn caption = model_->Column(c);
        SelectObject(dc, font_);
        // The caption's text, its check box and the room Windows keeps around them.
        int width = ExtentOf(dc, WideFromContent(caption.Text)) + 2 * padding +
                    (caption.Check != TCheck::None ? check + Padding() : 0);
        for (int row = top; row < end; ++row) {
            const TTableCell cell = model_->Cell(row, c);
            SelectObject(dc, fonts_[(cell.Bold ? 1 : 0) + (cell.Italic ? 2 : 0)]);
            width = std::max(width, ExtentOf(dc, WideFromContent(cell.Text)) + padding +
                                        (cell.Check != TCheck::None ? check : 0));
        }
        // The first row decides whether this is a column of check boxes, which gets no extra room.
        // Any other is widened by `room` average characters: 2 at 6 pixels add 12.
        const bool checks = rows_ > 0 && model_->Cell(0, c).Check != TCheck::None;
        if (!checks) width += room * averageChar_;
        widths.push_back(width);
    }
    SelectObject(dc, old);
    ReleaseDC(list_, dc);
    SetColumnWidths(widths);
}

// The list view moves every later column at each width it is given, which
// makes giving many columns their widths one by one cost the square of
// their number: from a few on, the columns are made anew with theirs.
void TTableControl::SetColumnWidths(const std::vector<int>& widths) {
    ++syncing_;
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    const int columns = static_cast<int>(widths.size());
    if (columns <= 16) {
        for (int c = 0; c < columns; ++c)
            ListView_SetColumnWidth(list_, c, widths[static_cast<std::size_t>(c)]);
    } else {
        // Deleting the columns loses the sideways scroll position, so it is noted here and
        // restored once the new ones stand.
        const int horizontal = GetScrollPos(list_, SB_HORZ);
        for (int c = Header_GetItemCount(ListView_GetHeader(list_)); c > 0; --c)
            ListView_DeleteColumn(list_, c - 1);
        // The new columns have no captions yet; with the old records SetCaption would find nothing
        // changed and send none.
        captions_.clear();
        for (int c = 0; c < columns; ++c) {
            LVCOLUMNW lv{};
            lv.mask = LVCF_WIDTH | LVCF_SUBITEM;
            lv.cx = widths[static_cast<std::size_t>(c)];
            lv.iSubItem = c;
            ListView_InsertColumn(list_, c, &lv);
            SetCaption(list_, c, c);
        }
        ListView_Scroll(list_, horizontal - GetScrollPos(list_, SB_HORZ), 0);
    }
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    --syncing_;
    LayOut();
    InvalidateRect(list_, nullptr, TRUE);
}

int TTableControl::CurrentRow() const {
    if (!list_ || !model_) return -1;
    // The current row is not stored here: it is the list view's focused row. One past the model's
    // count is treated as none.
    const int row = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
    return row >= 0 && row < rows_ ? row : -1;
}

int TTableControl::CurrentColumn() const {
    return CurrentRow() < 0 ? -1 : currentColumn_;
}

void TTableControl::SetCurrent(int row, int column) {
    // A cell outside the table clears the selection and leaves nothing current; SetCurrent(-1, -1)
    // is a way to do that.
    if (!model_ || row < 0 || row >= rows_ || column < 0 || column >= columns_) {
        noting_ = false;
        ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        currentColumn_ = -1;
        noting_ = true;
        NoteSelection();
        InvalidateRect(list_, nullptr, FALSE);
        return;
    }
    SetCurrentInternal(row, column, true);
}

void TTableControl::SetCurrentInternal(int row, int column, bool clearSelection) {
    // The steps below send several notifications with the row and column still out of step. Held
    // back, they become the one NoteSelection at the end, so the form hears of the final cell and
    // not of the states between.
    noting_ = false;
    if (clearSelection) ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
    ListView_SetItemState(list_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The selection mark is the row from which the list view itself extends a selection with
    // Shift.
    ListView_SetSelectionMark(list_, row);
    currentColumn_ = column;
    ListView_EnsureVisible(list_, row, FALSE);
    EnsureColumnVisible(column);
    noting_ = true;
    NoteSelection();
    SyncFixedRows();
    InvalidateRect(list_, nullptr, FALSE);
    if (fixed_) InvalidateRect(fixed_, nullptr, FALSE);
}

std::vector<int> TTableControl::SelectedRows() const {
    std::vector<int> rows;
    if (!list_ || !model_) return rows;
    for (int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED); row >= 0 && row < rows_;
         row = ListView_GetNextItem(list_, row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

void TTableControl::NoteSelection() {
    // Every change of the current cell or the selection ends here, either from a notification or
    // from code that held the notifications back.
    if (!noting_) return;
    // The form's callback runs first and may change the table, even its model, so the model and
    // the current row are read after it.
    ReportCurrent();
    if (!model_) return;
    const int row = CurrentRow();
    currentKey_ = row >= 0 ? model_->RowKey(row) : -1;
    notedColumn_ = currentColumn_;
    selectedKeys_.clear();
    for (const int selected : SelectedRows()) selectedKeys_.push_back(model_->RowKey(selected));
}

void TTableControl::ClickCell(int row, int column, bool onCheck, WPARAM modifiers) {
    if (!model_ || row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
    // Read before anything changes, since the Shift case needs the row that was current until this
    // click.
    const int current = CurrentRow();
    if ((style_ & kTableRowSelect) && (modifiers & MK_CONTROL)) {
        // Ctrl: this row in or out of the selection.
        noting_ = false;
        const bool selected = ListView_GetItemState(list_, row, LVIS_SELECTED) & LVIS_SELECTED;
        ListView_SetItemState(list_, row, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        currentColumn_ = column;
        noting_ = true;
        NoteSelection();
    } else if ((style_ & kTableRowSelect) && (modifiers & MK_SHIFT) && current >= 0) {
        // Shift: the rows from the current one.
        noting_ = false;
        ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
        // With row 7 current, a Shift click on row 4 selects 4 to 7. Row 4 is then current, so the
        // next one on row 9 selects 4 to 9.
        for (int r = std::min(current, row); r <= std::max(current, row); ++r)
            ListView_SetItemState(list_, r, LVIS_SELECTED, LVIS_SELECTED);
        ListView_SetItemState(list_, row, LVIS_FOCUSED, LVIS_FOCUSED);
        currentColumn_ = column;
        noting_ = true;
        NoteSelection();
    } else {
        SetCurrentInternal(row, column, true);
    }
    // The cell is made current before the model hears of the click. Refresh paints all cells and
    // captions again, as one tick may change others, such as a caption's own check box.
    if (onCheck) {
        model_->CheckClicked(row, column);
        Refresh();
    }
    InvalidateRect(list_, nullptr, FALSE);
    if (fixed_) InvalidateRect(fixed_, nullptr, FALSE);
}

bool TTableControl::Key(WPARAM key) {
    // True means that the key is used up and the list view does not see it. Up, Down, Page Up and
    // the like give false, and the list view moves the current row itself.
    if (!model_) return false;
    const int row = CurrentRow();
    switch (key) {
        case VK_RETURN:
            // Without a listener Enter is not taken. With one it is, even when no cell is current,
            // and then does nothing.
            if (!activated_) return false;
            if (row >= 0 && currentColumn_ >= 0) activated_(row, currentColumn_);
            return true;
        case VK_SPACE:
            if (row >= 0 && currentColumn_ >= 0 && currentColumn_ < columns_ &&
                model_->Cell(row, currentColumn_).Check != TCheck::None) {
                model_->CheckClicked(row, currentColumn_);
                Refresh();
            }
            // Space is taken also on a cell without a check box, so the list view does not act on
            // it.
            return true;
        case VK_LEFT:
        case VK_RIGHT: {
            if (row < 0) return false;
            // Stops at the first and last column. From -1, no column yet, both arrows lead to
            // column 0.
            const int column = std::clamp(currentColumn_ + (key == VK_LEFT ? -1 : 1), 0,
                                          std::max(columns_ - 1, 0));
            if (column != currentColumn_) {
                currentColumn_ = column;
                EnsureColumnVisible(column);
                NoteSelection();
                InvalidateRect(list_, nullptr, FALSE);
                if (fixed_) InvalidateRect(fixed_, nullptr, FALSE);
            }
            return true;
        }
        default:
            return false;
    }
}

void TTableControl::ReportCurrent() {
    const int row = CurrentRow(), column = CurrentColumn();
    // Selection changes that leave the current cell as it was are not reported. The new values are
    // stored before the call, so a callback that comes back here with the same cell is not called
    // again.
    if (row == reportedRow_ && column == reportedColumn_) return;
    reportedRow_ = row;
    reportedColumn_ = column;
    if (currentChanged_) currentChanged_(row, column);
}

void TTableControl::Reset() {
    // Setting the same model again reads everything anew and, unlike Reload, forgets the
    // selection, the current cell and their keys.
    SetModel(model_);
}

void TTableControl::SetOnCurrentChanged(std::function<void(int row, int column)> changed) {
    currentChanged_ = std::move(changed);
}

void TTableControl::SetOnActivated(std::function<void(int row, int column)> activated) {
    activated_ = std::move(activated);
}

int TTableControl::ColumnWidth(int column) const {
    return list_ && column >= 0 && column < columns_ ? ListView_GetColumnWidth(list_, column) : 0;
}

void TTableControl::SetColumnWidth(int column, int width) {
    if (!list_ || column < 0 || column >= columns_) return;
    ++syncing_;
    // A negative width counts as 0, which hides the column. LayOut has to follow, because the pane
    // is as wide as column 0.
    ListView_SetColumnWidth(list_, column, std::max(width, 0));
    --syncing_;
    LayOut();
    InvalidateRect(list_, nullptr, FALSE);
}

void TTableControl::SetDefaultColumnWidth(int width) {
    // Applies to the columns there are, replacing widths set before, and to those RebuildColumns
    // adds later. It is in pixels and is not scaled here.
    defaultWidth_ = std::max(width, 0);
    SetColumnWidths(std::vector<int>(static_cast<std::size_t>(columns_), defaultWidth_));
}

int TTableControl::TextWidth(std::string_view text, bool caption) const {
    // The captions are in the cells' font, their lines side by side.
    std::wstring wide = WideFromContent(text);
    if (caption) std::replace(wide.begin(), wide.end(), L'\n', L' ');
    HDC dc = GetDC(host_);
    const HGDIOBJ old = SelectObject(dc, font_);
    const int width = ExtentOf(dc, wide);
    SelectObject(dc, old);
    ReleaseDC(host_, dc);
    return width;
}

// ---- The makers ------------------------------------------------------------------------

HWND MakeTableControl(HWND parent, int id, const RECT& pixels, unsigned style) {
    // Once the window exists it owns the object, which is deleted in WM_NCDESTROY, so the caller
    // keeps just the handle. The delete below is for the case where there is no window to do it.
    auto* table = new TTableControl(parent, id, pixels, style);
    if (HWND handle = table->Handle()) return handle;
    delete table;
    return nullptr;
}

TTable* TableOfControl(HWND control) {
    // Null when the window is not one of these tables.
    return TTableControl::Of(control);
}

}  // namespace quelt
