#pragma once
// TPage: a child window whose controls come from a dialog template, such as
// the page of a tab or the client area of a frame window. The controls are
// reached by id with the calls of TControlHost, as on a dialog; clicks and
// notifications go to the handlers bound here.
//
// The page exists from construction, as the child of `parent`, and goes with
// the object (or with its parent, after which the object is not to be used).
// Of the template only its size, font and controls count: the controls stand
// where the template puts them, in dialog units of the template's font (0:
// the desktop's), and when the page is resized, the edges that their
// kGrowRight, kGrowDown and kMoveRight styles name keep their distance from
// the page's right and bottom edges as in the template.

#include <array>
#include <memory>
#include <utility>

#include "platform/command_table.h"
#include "platform/control_host.h"
#include "platform/dialog_template.h"
#include "platform/window_handle.h"

namespace quelt {

class TPage : public TControlHost {
  public:
    using THandler = TCommandTable::THandler;

    // `tmpl` must outlive the page (the resources are static).
    TPage(TWindowHandle parent, const TDialogTemplate& tmpl);
    ~TPage() override;

    // The page's own window, to hand to the tabs or to a frame window.
    TWindowHandle Handle() const { return window_; }

    // A push button, check box, radio button or drop-down list `id` worked
    // by the user runs the handler bound to `id`.
    void Bind(int id, THandler handler) { commands_.Bind(id, std::move(handler)); }
    template <class T>
    void Bind(int id, T* owner, void (T::*handler)()) {
        commands_.Bind(id, owner, handler);
    }
    void BindNotify(int id, TNotify code, THandler handler);

  protected:
    void ControlCommand(int id) override { commands_.Dispatch(id); }
    void ControlNotify(int id, TNotify code) override;

  private:
    struct TBackendState;

    TWindowHandle window_ = nullptr;
    std::unique_ptr<TBackendState> backend_;
    TCommandTable commands_;
    std::array<TCommandTable, 3> notifications_;  // by TNotify
};

}  // namespace quelt
