#pragma once
// TAdjust: the Config Adjust form. The user names a config file, a range of
// address record numbers and an amount; Process checks the four fields and
// posts the run to the form itself, so that it starts once the click has
// been handled. The run rewrites the config file with the addresses in the
// range shifted, and keeps the old content in the temp file beside it.

#include <string>
#include <vector>

#include "adjust/adjust_input.h"
#include "adjust/adjust_run.h"
#include "platform/dialog.h"

namespace quelt {

class TAdjust : public TDialog {
  public:
    TAdjust(TServices& services, TWindowHandle parent);

    // The values the last Process stored, as far as its checks got; the run
    // takes them as they were when Process was pressed.
    const TAdjustValues& Values() const { return Validated; }
    // The first line of the file last picked through Browse.
    const std::string& Description() const { return DescriptionText; }

    void CmProcess();
    void CmAdjust();
    void CmBrowse();
    void CmHelp();

  protected:
    void SetupWindow() override;
    // A config file dropped on the form fills the config field as Browse does.
    bool CanDrop(const std::vector<std::string>& paths) const override;
    void Drop(const std::vector<std::string>& paths) override;

  private:
    // The config field as a choice in the Browse dialog fills it: the path,
    // its description, the focus on the start address.
    void Fill(const std::string& path);
    // `path` was used in the config field: first of its completions.
    void Remember(const std::string& path);

    TAdjustValues Validated;
    std::string DescriptionText;
};

}  // namespace quelt
