#pragma once
// TDialog: a modal dialog built from a dialog template.
//
// A form derives from TDialog, binds its command numbers to handlers in its
// constructor and runs with Execute(). The window and its controls exist only
// while Execute() runs: they are built anew from the template at every run
// and destroyed when it returns, while the form object and its fields live
// on. Outside a run the control calls below do nothing and return empty
// values.
//
//     class TAbout : public TDialog {
//     public:
//         TAbout(TServices& s, TWindowHandle parent) : TDialog(s, parent, res::kAboutTemplate) {}
//     protected:
//         void SetupWindow() override { SetText(res::kAboutVersion, "1.1"); }
//     };
//     TAbout(services, mainWindow).Execute();
//
// Every way of closing goes through the command kIdCancel (2): the Cancel
// button, Escape, the window's close button and PostClose(). Unless the form
// binds kIdCancel (or kIdOk, 1) itself, these call CloseWindow(), which asks
// CanClose() first.
//
// Push buttons never become the default merely by having the focus: Enter
// in an edit, a check box or anywhere else in the dialog presses the button
// that is the default push button at that moment, as SetButtonStyle() last
// set it. Enter or Space on a focused push button presses that button.

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <memory>

#include "platform/command_table.h"
#include "platform/dialog_template.h"
#include "platform/menu.h"
#include "platform/services.h"
#include "platform/window_handle.h"

namespace quelt {

class TDialogWindow;
class TStatusBar;
class TTable;
class TTabs;

// Notifications: a list box's (SelChange, DoubleClick), an edit's text
// changed by the user or the program (Change).
enum class TNotify { SelChange, DoubleClick, Change };

// A rectangle in screen coordinates, right and bottom exclusive.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

enum class TButtonStyle { Push, DefPush };
enum class TCaret { Start, End };

class TDialog {
  public:
    using THandler = TCommandTable::THandler;

    // `parent` is the owner window (the main window, another form's Window())
    // or nullptr; it is only looked at when the window is built. `tmpl`, and
    // the menu it names, must outlive the dialog (the resources are static).
    TDialog(TServices& services, TWindowHandle parent, const TDialogTemplate& tmpl);
    virtual ~TDialog();
    TDialog(const TDialog&) = delete;
    TDialog& operator=(const TDialog&) = delete;

    // Builds the window and its controls from the template, moves the focus
    // to the first TAB stop, calls SetupWindow(), runs the dialog modally and
    // destroys the window and its timers. Returns the result given to
    // CloseWindow() or EndDialog(); -1 when the dialog is already open.
    int Execute();
    bool IsOpen() const;
    // The window while open, else nullptr. Owner for nested dialogs.
    TWindowHandle Window() const;
    TServices& Services() const { return services_; }
    // The template the dialog is built from; never nullptr.
    const TDialogTemplate* Template() const { return &template_; }

    // ---- Commands ---------------------------------------------------------
    // Button clicks dispatch the button's id, menu items their command
    // number, posted commands their number.
    void Bind(int command, THandler handler);
    template <class T>
    void Bind(int command, void (T::*handler)()) {
        commands_.Bind(command, static_cast<T*>(this), handler);
    }
    // List-box notifications of control `id`; SelChange comes only from the
    // user's mouse and keys, not from the program's own changes.
    void BindNotify(int id, TNotify code, THandler handler);
    template <class T>
    void BindNotify(int id, TNotify code, void (T::*handler)()) {
        Notifications(code).Bind(id, static_cast<T*>(this), handler);
    }
    // Runs the handler bound to `command`; unbound kIdOk and kIdCancel call
    // CloseWindow() with that result. Returns whether anything ran.
    bool Dispatch(int command);
    void DispatchNotify(int id, TNotify code);
    // Queues `command` for this dialog. Whichever event loop runs next
    // delivers it (the dialog's own, a nested message box's or file dialog's),
    // queued commands in the order they were posted. A command still queued
    // when the window closes is dropped; with no window open nothing is
    // queued.
    void PostCommand(int command);
    // Queues a close request, handled like the window's close button.
    void PostClose();

    // ---- Closing ----------------------------------------------------------
    // Asks CanClose(); when it agrees, ends the modal run with `result`.
    bool CloseWindow(int result = kIdCancel);
    // Ends the modal run with `result` without asking.
    void EndDialog(int result);

    // ---- Controls, by id ---------------------------------------------------
    // The backend's window of control `id`; nullptr for unknown ids, -1, or
    // when closed. For the backend and its tests: a form works through the
    // calls below.
    TWindowHandle Control(int id) const;
    // The same as the backend's class W, nullptr when it is none (defined by
    // the backend: platform/qt/control_cast.h).
    template <class W>
    W* ControlAs(int id) const;
    // The window of the control at `index` in template order (also for id -1).
    TWindowHandle ControlAt(std::size_t index) const;
    // The id of the control that has (or will get, once the window is
    // active) the focus; 0 when none, -1 for an unnamed control.
    int FocusedId() const;

    // Text of edits, statics, buttons, check boxes and group boxes. Text is
    // UTF-8; SetText shows bytes that are not valid UTF-8 as Latin-1, so it
    // takes file content as read. Statics show their text as plain text.
    // An edit's cursor goes to the start of the new text, or with
    // TCaret::End to its end.
    std::string GetText(int id) const;
    void SetText(int id, std::string_view text, TCaret caret = TCaret::Start);
    // The same for paths and file lists, in the local 8-bit encoding.
    std::string GetPathText(int id) const;
    void SetPathText(int id, std::string_view path);

    void Enable(int id, bool enabled = true);
    bool IsEnabled(int id) const;
    // Check boxes and radio buttons.
    bool IsChecked(int id) const;
    void SetCheck(int id, bool checked);
    // Drop-down lists: the items (UTF-8) and the one chosen, -1 for none.
    void SetItems(int id, const std::vector<std::string>& items);
    // The chosen item of a drop-down list, the selected line of a list box;
    // -1 for none. SetSelIndex(-1) leaves a list box with no selected and
    // no current line.
    int GetSelIndex(int id) const;
    void SetSelIndex(int id, int index);

    // List boxes: lines in UTF-8, shown as SetText shows text.
    void AddString(int id, std::string_view text);
    void InsertString(int id, int index, std::string_view text);
    void DeleteString(int id, int index);
    void ClearList(int id);
    int GetCount(int id) const;
    // The text shown when the pointer rests on line `index`; "" for none.
    void SetItemToolTip(int id, int index, std::string_view text);
    // The TAB stops of a list box with kExpandTabs, at these x positions of
    // the dialog in dialog units (under the column captions, say).
    void SetTabStops(int id, std::vector<int> dialogX);

    // A static that shows `path` (local 8-bit) on one line, its middle left
    // out when it does not fit.
    void SetElidedPathText(int id, std::string_view path);
    // What a screen reader adds about control `id` (its description).
    void SetAccessibleDescription(int id, std::string_view text);
    // The text shown when the pointer rests on control `id`; "" for none.
    void SetToolTip(int id, std::string_view text);
    void SetFocus(int id);
    // Makes push button `id` an ordinary or the default push button and
    // redraws it. Making one button the default makes every other button of
    // the dialog an ordinary one.
    void SetButtonStyle(int id, TButtonStyle style);
    bool IsDefaultButton(int id) const;

    // Offers `values` (paths and file lists, local 8-bit) as completions
    // while the user types into edit `id`: those holding the typed text,
    // letters without regard to case, in the order given, in a list that
    // takes no key but Up and Down and no click but its own
    // (platform/qt/suggestion_list.h).
    void SetCompletions(int id, const std::vector<std::string>& values);
    // Makes `entries` the items of submenu `command` of the dialog's menu bar
    // (platform/menu.h); choosing one dispatches its command.
    void SetSubmenu(int command, const std::vector<TMenuEntry>& entries);
    // The table control `id` (platform/table.h); nullptr when it is none or
    // the dialog is closed.
    TTable* TableOf(int id) const;
    // The tabs control and the status bar `id` (platform/tabs.h,
    // platform/status_bar.h); nullptr when none or closed.
    TTabs* TabsOf(int id) const;
    TStatusBar* StatusBarOf(int id) const;
    // Number field `id`: its range, the decimals it shows, the step of its
    // arrows and the unit after the number (" s"); a value set or typed
    // beyond the range becomes its nearer end, and is rounded to the
    // decimals.
    void SetNumberRange(int id, double least, double most, int decimals, double step,
                        std::string_view suffix);
    double GetNumber(int id) const;
    void SetNumber(int id, double value);
    // Makes edit `id` a search field: `cue` shows while it is empty, a button
    // clears it, and Enter moves on to the next TAB stop instead of pressing
    // the default button (the field narrows what the next control shows).
    void SetSearchField(int id, std::string_view cue);

    // A message box owned by this dialog's window.
    TAnswer MessageBox(const std::string& text, const std::string& caption,
                       TButtons buttons = TButtons::Ok, TIcon icon = TIcon::None);

    // A form's Help button: shows the help file at topic `context` (the path
    // read anew from the settings, see ShowHelpFile), then makes `helpButton`
    // an ordinary push button and `defaultButton` the default again, so that
    // Enter goes on pressing it.
    void ShowHelp(int context, int helpButton, int defaultButton);

    // ---- Timers and geometry -----------------------------------------------
    // Starts (or restarts) timer `id`; EvTimer(id) runs every `milliseconds`
    // until KillTimer(id) or the window closes.
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    TRect WindowRect() const;       // the window, frame included
    TRect DesktopRect() const;      // the screen the window is on
    void MoveWindow(int x, int y);  // top-left of the frame; size kept

  protected:
    // After the controls exist, before the window shows.
    virtual void SetupWindow() {}
    // Consulted by CloseWindow(); false keeps the dialog open.
    virtual bool CanClose() { return true; }
    virtual void EvTimer(int id);
    // After the modal run, before the controls are destroyed.
    virtual void CleanupWindow() {}
    // Files dragged over the window (local paths, 8-bit): whether the form
    // takes them; the cursor shows a refused drop otherwise. Drop gets them
    // once they are dropped, only when CanDrop agreed.
    virtual bool CanDrop(const std::vector<std::string>& paths) const;
    virtual void Drop(const std::vector<std::string>& paths);

  private:
    friend class TDialogWindow;
    // Build() makes the window of one run, in these steps.
    void Build();
    void MakeWindow();
    TWindowHandle AddMenuAndClient();  // returns the client area
    void AddControls(TWindowHandle client);
    void SetTabOrder();
    void PlaceWindow(TWindowHandle client);
    void FocusFirstTabStop();
    void Teardown();
    TCommandTable& Notifications(TNotify code);

    // What the backend keeps of the owner and the timers.
    struct TBackendState;

    TServices& services_;
    std::unique_ptr<TBackendState> backend_;
    const TDialogTemplate& template_;
    TCommandTable commands_;
    // One table per notification, by control id.
    std::array<TCommandTable, 3> notifications_;

    // Exists only while open.
    TDialogWindow* window_ = nullptr;
    std::map<int, TWindowHandle> controls_;
    std::vector<TWindowHandle> ordered_;
};

}  // namespace quelt
