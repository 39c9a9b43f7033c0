#pragma once
// The tabs control: pages of a window, one shown at a time, chosen by their
// tabs. Each backend has one maker (platform/qt/tabs_widget.h on Qt), for a
// template's TControlKind::Tabs (TDialog::TabsOf) and for a frame window's
// client area (MakeTabs).

#include <functional>
#include <string>
#include <string_view>

#include "platform/window_handle.h"

namespace quelt {

class TTabs {
  public:
    virtual ~TTabs() = default;
    // Adds `page` (a window of the backend, which becomes the tabs' child)
    // as the last tab, named `text` ('&' marks its mnemonic); returns its
    // index.
    virtual int AddTab(TWindowHandle page, std::string_view text) = 0;
    virtual int TabCount() const = 0;
    virtual std::string TabText(int tab) const = 0;
    virtual int CurrentTab() const = 0;
    virtual void SetCurrentTab(int tab) = 0;
    // Runs whenever another tab becomes the current one, by the user or by
    // SetCurrentTab.
    virtual void SetOnChanged(std::function<void(int tab)> changed) = 0;
    // The control's own window, to place it or hand it on as a parent.
    virtual TWindowHandle Handle() = 0;
};

// A tabs control, a child of `parent`, owned by it.
TTabs* MakeTabs(TWindowHandle parent);

}  // namespace quelt
