#pragma once
// TOptions: Functions / Options..., template 5000: the program's own choices
// (app/user_settings.h), kept in the user's settings. Today one choice: how
// result files whose name does not end in .xlsx are written, with commas and
// decimal points or with semicolons and decimal commas. OK saves it, Cancel
// leaves it, Help opens the help file at its section.

#include "platform/dialog.h"

namespace quelt {

class TOptions : public TDialog {
  public:
    TOptions(TServices& services, TWindowHandle parent);

  protected:
    // The choice as the settings hold it.
    void SetupWindow() override;

  private:
    // OK: saves the choice; a settings file that cannot be written is told
    // and the dialog stays open.
    void CmOk();
    void CmHelp();
};

}  // namespace quelt
