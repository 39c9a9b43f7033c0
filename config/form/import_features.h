#pragma once
// The Configuration form's Import Features dialog as the form runs it:
// modally over `owner`, the features of one data file to pick from.
// (The dialog itself is TImportDialog in import_dialog.h.)

#include <optional>
#include <string>
#include <vector>

#include "config/features.h"
#include "platform/services.h"
#include "platform/window_handle.h"

namespace quelt {

// The features picked and their ticked kinds, in file order; nothing when
// the user cancels. `fileName` is the data file's name as shown (UTF-8).
std::optional<std::vector<TFeaturePick>> PickFeatures(TServices& services,
                                                      const TFeatureList& features,
                                                      const std::string& fileName,
                                                      TWindowHandle owner);

}  // namespace quelt
