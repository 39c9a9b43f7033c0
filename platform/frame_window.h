#pragma once
// TFrameWindow: the main window's base. A caption, a menu bar built from a
// menu template, an icon, a command table, and an empty client area.
//
//     class TQueltDlgWindow : public TFrameWindow {
//     public:
//         TQueltDlgWindow(TServices& s)
//             : TFrameWindow(s, "Tamrel", &res::kMainMenuTemplate) {
//             Bind(res::kCmHelpAbout, &TQueltDlgWindow::CmHelpAbout);
//         }
//     };
//
// Unbound, the Exit command (kCmFrameExit, 24310) closes the window. A menu
// text names its item's accelerator after a TAB ("&Results\tCtrl+R"); the
// key works while the window is active. An item's hint shows in the status
// bar (StatusBarOf, platform/status_bar.h) while the item is highlighted.
//
// A window with more than an empty client area fills it with one control
// (SetClient), such as the tabs of platform/tabs.h.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/command_table.h"
#include "platform/dialog_template.h"
#include "platform/services.h"
#include "platform/window_handle.h"

namespace quelt {

// A window's size (inside its frame) and the place of its frame's top-left
// corner on the screen, in pixels at 100% scaling (the backends scale them
// with the screen, as they lay out the windows).
struct TWindowSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TWindowSize&) const = default;
};
struct TWindowPos {
    int X = 0;
    int Y = 0;
    bool operator==(const TWindowPos&) const = default;
};

class TFrameWindow {
  public:
    using THandler = TCommandTable::THandler;

    // `menu` nullptr builds no menu bar; else it must outlive the window
    // (the resources are static). The window exists from here on, hidden.
    TFrameWindow(TServices& services, const std::string& caption, const TMenuTemplate* menu,
                 TWindowHandle parent = nullptr);
    virtual ~TFrameWindow();
    TFrameWindow(const TFrameWindow&) = delete;
    TFrameWindow& operator=(const TFrameWindow&) = delete;

    TServices& Services() const { return services_; }
    // The backend's window; owner for the forms opened from this window.
    TWindowHandle Window() const;

    void Bind(int command, THandler handler);
    template <class T>
    void Bind(int command, void (T::*handler)()) {
        commands_.Bind(command, static_cast<T*>(this), handler);
    }
    // Runs the handler bound to `command`; unbound Exit closes the window.
    // Returns whether anything ran.
    bool Dispatch(int command);

    // The Help menu's Contents: the help file at its top (see ShowHelpFile).
    void ShowHelpContents();

    // The window's icon; `icon` must outlive the window (the resources are
    // static).
    void SetIcon(const TIconTemplate& icon);
    const TIconTemplate* Icon() const { return icon_; }
    void Show();
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // Makes `control` (a window made with Window() as its parent) the
    // client area; it follows the client area's size from then on.
    void SetClient(TWindowHandle control);

    // The menu item of `command`: grayed or not, and the check mark of a
    // checkable item (TMenuItem::Checkable). Unknown commands change nothing
    // and are neither enabled nor checked.
    void EnableCommand(int command, bool enabled);
    bool IsCommandEnabled(int command) const;
    void CheckCommand(int command, bool checked);
    bool IsCommandChecked(int command) const;

    TWindowSize Size() const;
    void Resize(int width, int height);
    TWindowPos Position() const;
    void Move(int x, int y);
    // The window's size, place and state as the backend keeps them (bytes,
    // not text: the Qt backend's saveGeometry), for the user's settings
    // (TUserSettings::WriteBytes); RestoreGeometry takes them back and is
    // false for bytes it cannot use, the window then unchanged.
    std::string SaveGeometry() const;
    bool RestoreGeometry(std::string_view saved);

    // Closes the window as its close button does: CanClose() is asked.
    void Close();
    bool IsVisible() const;
    // Runs after the window has been closed (Exit, the close button, Close).
    void SetOnClosed(std::function<void()> onClosed);

    // The menu item of `command`, or nullptr (for tests and for hiding).
    TMenuItemHandle MenuAction(int command) const;
    // Takes the item of `command` out of the menu; a separator left first,
    // last or doubled in its pop-up goes with it.
    void RemoveMenuItem(int command);

  protected:
    // Consulted when the window is to close; false keeps it open. The
    // place to keep what the window remembers of itself.
    virtual bool CanClose() { return true; }

  private:
    class TWidget;
    friend class TWidget;

    TServices& services_;
    TCommandTable commands_;
    std::function<void()> onClosed_;
    const TIconTemplate* icon_ = nullptr;
    std::unique_ptr<TWidget> widget_;
};

}  // namespace quelt
