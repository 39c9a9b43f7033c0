#pragma once
// TAbout: the About box, template 22000: the product name and the version.
// Made for one Help / About, run modally, destroyed when it closes.

#include <string_view>

#include "platform/dialog.h"

namespace quelt {

inline constexpr std::string_view kVersionText = QUELT_VERSION;

class TAbout : public TDialog {
  public:
    TAbout(TServices& services, TWindowHandle parent);

  protected:
    void SetupWindow() override;
};

}  // namespace quelt
