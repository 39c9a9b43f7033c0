#include "platform/frame_window.h"

#include <utility>

// What every backend's frame windows do alike: commands by their table,
// Exit when nothing else takes it, and the help's contents over the window.

namespace quelt {

void TFrameWindow::Bind(int command, THandler handler) {
    commands_.Bind(command, std::move(handler));
}

bool TFrameWindow::Dispatch(int command) {
    if (commands_.Dispatch(command)) return true;
    if (command == kCmFrameExit) {
        Close();
        return true;
    }
    return false;
}

void TFrameWindow::ShowHelpContents() {
    ShowHelpFile(services_, Window(), THelpCommand::Contents, 0);
}

}  // namespace quelt
