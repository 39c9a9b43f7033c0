#pragma once
// TTemporaryDialog: the splash, template 1000. Runs modally before the main
// window exists, centres itself on the desktop and closes itself when its
// one timer first fires.

#include "platform/dialog.h"
#include "resources/resource_ids.h"

namespace quelt {

struct TPoint {
    int X = 0;
    int Y = 0;
};

// Where the splash goes: half the desktop's size less half the splash's, each
// half truncated toward zero before the subtraction.
TPoint CentredOrigin(const TRect& desktop, const TRect& splash);

class TTemporaryDialog : public TDialog {
  public:
    // `periodMs` is the product's 5 seconds; tests pass a shorter one.
    explicit TTemporaryDialog(TServices& services, TWindowHandle parent = nullptr,
                              int periodMs = res::kSplashTimerMs);

  protected:
    void SetupWindow() override;
    void EvTimer(int id) override;

  private:
    int periodMs_;
};

}  // namespace quelt
