/*
 * Carries out window operations on QWidget handles, where a null handle does nothing, and keeps a
 * window reference that notices the widget's destruction.
 */
#include "platform/window.h"

#include <QPointer>
#include <QWidget>

#include "platform/qt/window_icon.h"

namespace quelt {

void ShowWindow(TWindowHandle window) {
    if (window) window->show();
}

void CloseWindow(TWindowHandle window) {
    // The widget's close event may refuse; an accepted close only hides the widget unless
    // WA_DeleteOnClose is set.
    if (window) window->close();
}

void DestroyWindow(TWindowHandle window) {
    delete window;
}

void DestroyOnClose(TWindowHandle window) {
    if (window) window->setAttribute(Qt::WA_DeleteOnClose);
}

void SetWindowIcon(TWindowHandle window, const TIconTemplate& icon) {
    if (window) window->setWindowIcon(QIconOf(icon));
}

struct TWindowRef::TState {
    // Becomes null when the widget is destroyed, so Get() does not return a dangling handle.
    QPointer<QWidget> Window;
};

TWindowRef::TWindowRef(TWindowHandle window) : state_(std::make_unique<TState>(TState{window})) {}
TWindowRef::~TWindowRef() = default;
TWindowRef::TWindowRef(TWindowRef&&) noexcept = default;
TWindowRef& TWindowRef::operator=(TWindowRef&&) noexcept = default;

TWindowHandle TWindowRef::Get() const {
    // A moved-from reference has no state.
    return state_ ? state_->Window.data() : nullptr;
}

}  // namespace quelt
