#pragma once
// TDialog: a modal dialog built from a dialog template.
//
// A form derives from TDialog, binds its command numbers to handlers in its
// constructor and runs with Execute(). The window and its controls exist only
// while Execute() runs: they are built anew from the template at every run
// and destroyed when it returns, while the form object and its fields live
// on. Outside a run the control calls (those of TControlHost,
// platform/control_host.h, which a dialog shares with a page) do nothing and
// return empty values.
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
#include "platform/control_host.h"
#include "platform/dialog_template.h"
#include "platform/menu.h"
#include "platform/services.h"
#include "platform/window_handle.h"

namespace quelt {

class TDialogWindow;

// A rectangle in screen coordinates, right and bottom exclusive.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

class TDialog : public TControlHost {
  public:
    using THandler = TCommandTable::THandler;

    // `parent` is the owner window (the main window, another form's Window())
    // or nullptr; it is only looked at when the window is built. `tmpl`, and
    // the menu it names, must outlive the dialog (the resources are static).
    TDialog(TServices& services, TWindowHandle parent, const TDialogTemplate& tmpl);
    ~TDialog() override;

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
    // The calls of TControlHost (platform/control_host.h): texts, checks,
    // lists, tables, tabs, number fields, by control id.
    //
    // The id of the control that has (or will get, once the window is
    // active) the focus; 0 when none, -1 for an unnamed control.
    int FocusedId() const;
    // Makes `entries` the items of submenu `command` of the dialog's menu bar
    // (platform/menu.h); choosing one dispatches its command.
    void SetSubmenu(int command, const std::vector<TMenuEntry>& entries);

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

    void ControlCommand(int id) override { Dispatch(id); }
    void ControlNotify(int id, TNotify code) override { DispatchNotify(id, code); }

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
};

}  // namespace quelt
