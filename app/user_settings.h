#pragma once
// The program's own choices, kept with the rest of what it remembers for its
// user (platform/user_settings.h, TServices::UserSettings: quelt/quelt.ini
// in the user's configuration folder).
//
// Keys:
//   Results/CsvFormat  the format of result files whose name does not end
//                      in .xlsx: "csv" (comma and decimal point, the
//                      default) or "csv-decimal-comma"

#include "formats/result_format.h"
#include "platform/user_settings.h"

namespace quelt {

// The format set for result files whose name does not end in .xlsx: the
// CSV of comma and decimal point unless the decimal-comma one is set.
TResultFormat CsvFormatSetting(TUserSettings& settings);
// Sets it; false when the settings could not be written.
bool SetCsvFormatSetting(TUserSettings& settings, TResultFormat format);

}  // namespace quelt
