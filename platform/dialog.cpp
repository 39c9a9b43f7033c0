#include "platform/dialog.h"

#include <utility>

// What every backend's dialogs do alike: commands and notifications by
// their tables, the closing commands, and the boxes and help they open over
// the dialog's window. The window itself is the backend's (dialog.cpp of
// platform/<backend>/).

namespace quelt {

void TDialog::Bind(int command, THandler handler) {
    commands_.Bind(command, std::move(handler));
}

TCommandTable& TDialog::Notifications(TNotify code) {
    return notifications_[static_cast<std::size_t>(code)];
}

void TDialog::BindNotify(int id, TNotify code, THandler handler) {
    Notifications(code).Bind(id, std::move(handler));
}

bool TDialog::Dispatch(int command) {
    // A bound handler comes first, even for OK and Cancel, so a form that binds one of them must
    // end the run itself. For the unbound ones true means handled, not closed: CanClose may have
    // refused.
    if (commands_.Dispatch(command)) return true;
    if (command == kIdOk || command == kIdCancel) {
        CloseWindow(command);
        return true;
    }
    return false;
}

void TDialog::DispatchNotify(int id, TNotify code) {
    Notifications(code).Dispatch(id);
}

void TDialog::PostClose() {
    PostCommand(kIdCancel);
}

TAnswer TDialog::MessageBox(const std::string& text, const std::string& caption, TButtons buttons,
                            TIcon icon) {
    return services_.MessageBox(Window(), text, caption, buttons, icon);
}

void TDialog::ShowHelp(int context, int helpButton, int defaultButton) {
    ShowHelpFile(services_, Window(), THelpCommand::Context, context);
    SetButtonStyle(helpButton, TButtonStyle::Push);
    SetButtonStyle(defaultButton, TButtonStyle::DefPush);
}

}  // namespace quelt
