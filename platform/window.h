#pragma once
// What the program does with a window it only holds by handle (a window
// of its own, such as a Results window): show it, close it, and know
// whether it still exists.

#include <memory>

#include "platform/dialog_template.h"
#include "platform/window_handle.h"

namespace quelt {

// Shows `window` (a top-level window of its own, not above any other).
void ShowWindow(TWindowHandle window);
// Closes `window` as its close button does.
void CloseWindow(TWindowHandle window);
// Destroys `window`; a window closed by the user is destroyed anyway (see
// DestroyOnClose).
void DestroyWindow(TWindowHandle window);
// From now on closing `window` also destroys it.
void DestroyOnClose(TWindowHandle window);
void SetWindowIcon(TWindowHandle window, const TIconTemplate& icon);

// A weak reference to a window: Get() is nullptr once the window has been
// destroyed, by whomever.
class TWindowRef {
  public:
    explicit TWindowRef(TWindowHandle window);
    ~TWindowRef();
    TWindowRef(TWindowRef&&) noexcept;
    TWindowRef& operator=(TWindowRef&&) noexcept;

    TWindowHandle Get() const;

  private:
    struct TState;
    std::unique_ptr<TState> state_;
};

}  // namespace quelt
