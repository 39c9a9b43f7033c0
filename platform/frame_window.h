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
// Unbound, the Exit command (kCmFrameExit, 24310) closes the window.

#include <string>

#include <QMainWindow>

#include "platform/command_table.h"
#include "platform/dialog_template.h"
#include "platform/services.h"

namespace quelt {

class TFrameWindow : public QMainWindow {
    Q_OBJECT
  public:
    using THandler = TCommandTable::THandler;

    // `menu` nullptr builds no menu bar; else it must outlive the window
    // (the resources are static).
    TFrameWindow(TServices& services, const std::string& caption, const TMenuTemplate* menu,
                 QWidget* parent = nullptr);
    ~TFrameWindow() override;

    TServices& Services() const { return services_; }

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

    // The menu item of `command`, or nullptr (for tests and for hiding).
    QAction* MenuAction(int command) const;
    // Takes the item of `command` out of the menu; a separator left first,
    // last or doubled in its pop-up goes with it.
    void RemoveMenuItem(int command);

  private:
    TServices& services_;
    TCommandTable commands_;
};

}  // namespace quelt
