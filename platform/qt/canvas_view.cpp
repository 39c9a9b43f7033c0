/*
 * Makes canvas widgets and finds them by id, handing each out twice in one TCanvasControl: as a
 * window and as a canvas.
 */
#include "platform/canvas_view.h"

#include "platform/control_host.h"

#include "platform/qt/canvas_widget.h"
#include "platform/qt/text.h"

namespace quelt {

TCanvasControl MakeCanvasView(TWindowHandle parent, std::string_view name) {
    auto* view = new TCanvasWidget(parent);
    view->setObjectName(QStringFromUtf8(name));
    return {view, view};
}

TCanvasControl TControlHost::CanvasOf(int id) const {
    // For another kind of control the cast gives null, and so both halves are null.
    auto* view = dynamic_cast<TCanvasWidget*>(Control(id));
    return {view, view};
}

void SetAccessibleName(TWindowHandle control, std::string_view name) {
    if (control) control->setAccessibleName(QStringFromUtf8(name));
}

}  // namespace quelt
