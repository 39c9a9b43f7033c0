#pragma once
// The GUI test driver: what a user does to the windows of the platform
// layer, and what the user sees of them, through the layer's own handles
// (TWindowHandle, TDialog, TFrameWindow) alone. A form's test is written
// against these calls and runs unchanged on every backend.
//
// Link quelt_platform_testing: it brings the scripted services
// (scripted_services.h), this driver with its backend's side
// (platform/<backend>/testing/) and the backend's main(), which makes the
// application and arms the modal watchdog around every test.
//
// The calls on a control of `dialog` do nothing (and return empty values)
// when the dialog is closed or has no such control; those on a list box, a
// table, a tabs control or a menu item that does not exist throw
// std::logic_error, so that the test fails where it looked.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog.h"
#include "platform/table.h"
#include "platform/window_handle.h"

namespace quelt::testing {

// ---- The event loop ----------------------------------------------------------------

// Processes events (posted commands, timers) for `ms` milliseconds.
void PumpEvents(int ms);
// Processes what is pending without waiting for more.
void ProcessPendingEvents();
// Processes events until `done` holds or `timeoutMs` passed; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Calls `call` once from the event loop, `ms` milliseconds from now.
void After(int ms, std::function<void()> call);

// Runs `dialog` modally; `script` runs once the dialog's event loop is
// running, with the window and controls in place. A dialog the script leaves
// open is then ended with EndDialog(kIdCancel). Returns Execute()'s result.
int ExecuteWith(TDialog& dialog, std::function<void()> script);

// Waits until `window` is on the screen; or makes it the active window, as
// a user's keys need it, and waits until it is. False after `timeoutMs`.
bool WaitUntilShown(TWindowHandle window, int timeoutMs = 5000);
bool WaitUntilActive(TWindowHandle window, int timeoutMs = 5000);

// ---- Windows -------------------------------------------------------------------------

// The modal window in front (a form, a message box, a file dialog);
// nullptr when none is open.
TWindowHandle ActiveModal();
// Calls `action` once the next modal window has opened, from within its
// event loop; fails the test after `timeoutMs` without one.
void WhenModalOpens(std::function<void(TWindowHandle modal)> action, int timeoutMs = 5000);
// The form whose window is `window` (as WhenModalOpens hands it on), as T;
// nullptr when it is no such form.
TDialog* DialogOf(TWindowHandle window);
template <class T>
T* FormOf(TWindowHandle window) {
    return dynamic_cast<T*>(DialogOf(window));
}
// Ends the modal window `window` as its close button does, without asking
// a form's CanClose: a form's run ends with kIdCancel.
void CloseModal(TWindowHandle window);
// The window's caption, whether it is shown, and what names it in a
// failure: its kind, caption and, for a message box, its text.
std::string WindowTitle(TWindowHandle window);
bool IsShown(TWindowHandle window);
std::string DescribeWindow(TWindowHandle window);
// The window that owns `window` (the parent given to a form, a message
// box's owner); nullptr for a top-level window of its own.
TWindowHandle OwnerOf(TWindowHandle window);
// Whether `window` is a frame window's (TFrameWindow) rather than a form's.
bool IsFrameWindow(TWindowHandle window);
// The sizes (in pixels, square) the window's icon comes in; empty: none.
std::vector<int> WindowIconSizes(TWindowHandle window);
// Whether the client area of frame window `window` holds no control.
bool HasEmptyClientArea(TWindowHandle window);

// Hears the layer's top-level windows (frame windows and forms) as they
// show and hide, for as long as it lives.
class TWindowWatch {
  public:
    explicit TWindowWatch(std::function<void(TWindowHandle window, bool shown)> heard);
    ~TWindowWatch();
    TWindowWatch(const TWindowWatch&) = delete;
    TWindowWatch& operator=(const TWindowWatch&) = delete;

  private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// Fails the running test and closes the window when a modal window stays
// open longer than the limit. The test main arms one around every test.
class TModalWatchdog {
  public:
    explicit TModalWatchdog(int limitMs = 10000);
    ~TModalWatchdog();
    TModalWatchdog(const TModalWatchdog&) = delete;
    TModalWatchdog& operator=(const TModalWatchdog&) = delete;

    void Start();
    void Stop();
    void SetLimit(int limitMs) { limitMs_ = limitMs; }

  private:
    struct TState;
    void Check();
    std::unique_ptr<TState> state_;
    TWindowHandle watched_ = nullptr;
    std::int64_t since_ = 0;
    int limitMs_;
};

// ---- Controls, by id -----------------------------------------------------------------

// The keys a test presses; Enter is the keypad's.
enum class TKey { Return, Enter, Escape, Tab, Backtab, Up, Down, Space, Backspace };
enum class TModifier { None, Control, Shift };

// Click presses control `id` with the mouse (a push button, a check box, a
// radio button); PressKey sends one key to it; Type types `text` into it a
// character at a time; SetEditText puts `text` into edit `id` at once, as a
// paste over its whole text does.
void Click(const TDialog& dialog, int id);
void PressKey(const TDialog& dialog, int id, TKey key);
void Type(const TDialog& dialog, int id, std::string_view text);
void SetEditText(const TDialog& dialog, int id, std::string_view text);

// The same through the dialog's window, as the window system delivers keys
// and clicks: to the control that has the focus, and to an open popup (a
// list of completions) first.
void PressKeyInWindow(const TDialog& dialog, TKey key);
void TypeInWindow(const TDialog& dialog, std::string_view text);
void ClickInWindow(const TDialog& dialog, int id);

// What static `id` shows now (the text cut to fit, an elided path), and
// the tooltip of control `id`.
std::string ShownText(const TDialog& dialog, int id);
std::string ToolTipOf(const TDialog& dialog, int id);
// The text control `control` shows (an edit's, a static's, a button's).
std::string ControlText(TWindowHandle control);
// Where the cursor of edit `id` stands, in characters from its start.
int CaretPosition(const TDialog& dialog, int id);
// Whether what static `id` shows fits into its width.
bool ShownTextFits(const TDialog& dialog, int id);

// A click on tab `tab` of tabs control `id`.
void ClickTab(const TDialog& dialog, int id, int tab);

// Control `id` of a template anywhere in `window` (on a page of a frame
// window's tabs, say); nullptr when there is none. A click on it as Click
// does, and whether it (a check box, a radio button) is checked.
TWindowHandle FindControl(TWindowHandle window, int id);
void ClickControl(TWindowHandle control);
bool IsControlChecked(TWindowHandle control);

// The text of pane `pane` (the name TStatusBar::AddPane gave it) of the
// status bar of frame window `window`, as shown.
std::string StatusPaneText(TWindowHandle window, std::string_view pane);

// Moves the pointer to (x, y) of canvas control `canvas` (pixels from its
// top-left corner), as the user does, and returns the tooltip shown then;
// "" when none shows.
std::string CanvasToolTipAt(TWindowHandle canvas, int x, int y);
// An empty child window of `parent`, owned by it: a page for a tabs
// control, a window to place.
TWindowHandle BlankPage(TWindowHandle parent);

// ---- List boxes ----------------------------------------------------------------------

// The lines of list box `id` as shown (UTF-8), and their tooltips.
std::vector<std::string> ListLines(const TDialog& dialog, int id);
std::vector<std::string> ListLineToolTips(const TDialog& dialog, int id);
// A click on line `row`, with a modifier key held; a double click on it;
// a double click on the empty room below the last line.
void ClickLine(const TDialog& dialog, int id, int row, TModifier modifier = TModifier::None);
void DoubleClickLine(const TDialog& dialog, int id, int row);
void DoubleClickBelowLines(const TDialog& dialog, int id);
// The current line (where the keyboard is), -1 for none.
int CurrentLine(const TDialog& dialog, int id);
// The selected lines, ascending.
std::vector<int> SelectedLines(const TDialog& dialog, int id);

// ---- Completions of an edit (TDialog::SetCompletions) --------------------------------

// The values edit `id` offers, all of them, in their order; those its list
// shows now for the typed text; whether that list is open; a click on its
// line `row` through the window.
std::vector<std::string> Completions(const TDialog& dialog, int id);
std::vector<std::string> ShownCompletions(const TDialog& dialog, int id);
bool CompletionsOpen(const TDialog& dialog, int id);
void ClickCompletion(const TDialog& dialog, int id, int row);

// ---- Tables (platform/table.h) -------------------------------------------------------

// What table control `id` shows: a cell as a TTableCell (its text, colours,
// weight, italics, check state and alignment), its tooltip, a caption (its
// text, tooltip and check state), the rows and columns.
TTableCell TableCell(const TDialog& dialog, int id, int row, int column);
std::string TableCellToolTip(const TDialog& dialog, int id, int row, int column);
TTableColumn TableCaption(const TDialog& dialog, int id, int column);
int TableRows(const TDialog& dialog, int id);
int TableColumns(const TDialog& dialog, int id);
// A click on a caption, on a cell's check box; a key on the table.
void ClickTableCaption(const TDialog& dialog, int id, int column);
void ClickTableCheck(const TDialog& dialog, int id, int row, int column);
void TableKey(const TDialog& dialog, int id, TKey key);
// Adds row `row` to the selection, as a click on it with Control held does.
void AddTableRowToSelection(const TDialog& dialog, int id, int row);

// The same for a table a window hands out (TTable*, as a frame window's
// page has it) rather than by a dialog's id.
TTableCell TableCell(const TTable& table, int row, int column);
std::string TableCellToolTip(const TTable& table, int row, int column);
TTableColumn TableCaption(const TTable& table, int column);
// The caption at the left of row `row`: its number, counted from 1, in a
// table with kTableRowNumbers; "" in one without.
std::string TableRowCaption(const TTable& table, int row);
int TableRows(const TTable& table);
int TableColumns(const TTable& table);
// A click on a cell, and a double click on it.
void ClickTableCell(const TTable& table, int row, int column);
void DoubleClickTableCell(const TTable& table, int row, int column);
// Selects the range of cells from (top, left) to (bottom, right) and no
// others; the current cell stays where it is.
void SelectTableCells(const TTable& table, int top, int left, int bottom, int right);
bool IsTableCellSelected(const TTable& table, int row, int column);
// Scrolls cell (row, column) into view, as the scroll bars do, and where
// the scroll bars stand (the backend's units; 0, 0 at the top-left).
struct TScrollPosition {
    int X = 0;
    int Y = 0;
    bool operator==(const TScrollPosition&) const = default;
};
void ScrollTableTo(const TTable& table, int row, int column);
TScrollPosition TableScrollPosition(const TTable& table);

// ---- Menus of a window (a frame window's, a dialog's) --------------------------------

// One item of a menu as shown: "-" for a separator.
struct TMenuItemView {
    int Command = 0;  // 0 for a separator and for items of no command
    std::string Text;
    bool Enabled = true;
    bool Checked = false;
};

// The menu bar of `window`: its pop-ups' texts, and the items of pop-up
// `index` ("-" for each separator).
std::vector<std::string> MenuBarTexts(TWindowHandle window);
std::vector<std::string> PopupTexts(TWindowHandle window, int index);
// The items of pop-up `index` with their commands.
std::vector<TMenuItemView> PopupItems(TWindowHandle window, int index);
// The item of `command`, anywhere in the menu bar; whether there is one.
bool HasMenuItem(TWindowHandle window, int command);
TMenuItemView MenuItem(TWindowHandle window, int command);
std::string MenuItemStatusTip(TWindowHandle window, int command);
// The key that chooses the item while the window is active, as "Ctrl+R"
// or "F1"; "" for none.
std::string MenuItemShortcut(TWindowHandle window, int command);
// Chooses the item of `command`, as a click on it does (nothing when it is
// disabled).
void TriggerMenuItem(TWindowHandle window, int command);
// The items of submenu `command` (TDialog::SetSubmenu), and a click on one.
std::vector<TMenuItemView> SubmenuItems(TWindowHandle window, int command);
void TriggerSubmenuItem(TWindowHandle window, int command, int index);
// Opens pop-up `index` of the menu bar with Alt and its mnemonic, as the
// user does in the active window; whether it showed. It is closed again.
bool OpenPopupByKey(TWindowHandle window, int index, char mnemonic);

// ---- Dropped files -------------------------------------------------------------------

// Local files dragged over the middle of `target` (a control or a window),
// as a file manager drags them. DragFiles tells whether the cursor shows
// the drop taken; DropFiles drags and then drops, also where the cursor
// showed the drop refused, and tells whether the drop was taken.
bool DragFiles(TWindowHandle target, const std::vector<std::string>& paths);
bool DropFiles(TWindowHandle target, const std::vector<std::string>& paths);

}  // namespace quelt::testing
