// TControlHost::SetSearchField on Qt: the placeholder text, the clear button and
// Enter that moves on rather than pressing the default button.

#include <QKeyEvent>
#include <QLineEdit>

#include "platform/dialog.h"
#include "platform/qt/control_cast.h"
#include "platform/qt/text.h"

namespace quelt {
namespace {

class TEnterMovesOn : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        auto* edit = static_cast<QWidget*>(watched);
        // The TAB order's next stop gets the focus, as a TAB would give it.
        for (QWidget* next = edit->nextInFocusChain(); next && next != edit;
             next = next->nextInFocusChain())
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        return true;
    }
};

}  // namespace

void TControlHost::SetSearchField(int id, std::string_view cue) {
    auto* edit = ControlAs<QLineEdit>(id);
    if (!edit) return;
    edit->setPlaceholderText(QStringFromUtf8(cue));
    edit->setClearButtonEnabled(true);
    if (!edit->findChild<TEnterMovesOn*>()) edit->installEventFilter(new TEnterMovesOn(edit));
}

}  // namespace quelt
