#pragma once
// The program's own settings, kept per user: QSettings in INI form under
// the organisation and application "quelt" (~/.config/quelt/quelt.ini on
// Linux). Forms reach them through TOptionSettings, so that tests hand them a
// twin in memory.
//
// Keys:
//   Results/CsvFormat  the format of result files whose name does not end
//                      in .xlsx: "csv" (comma and decimal point, the
//                      default) or "csv-decimal-comma"

#include <string>

#include "io/result_writer.h"

namespace quelt {

class TOptionSettings {
  public:
    virtual ~TOptionSettings() = default;
    // The value of `key` ("Group/Name"), or `defaultValue` when unset.
    virtual std::string Value(const std::string& key, const std::string& defaultValue) = 0;
    // Sets and saves it; false when the settings file could not be written.
    virtual bool SetValue(const std::string& key, const std::string& value) = 0;
    // Where the settings are kept, for messages.
    virtual std::string Location() = 0;
};

// The settings file of the user.
class TQtOptionSettings : public TOptionSettings {
  public:
    std::string Value(const std::string& key, const std::string& defaultValue) override;
    bool SetValue(const std::string& key, const std::string& value) override;
    std::string Location() override;
};

// The format set for result files whose name does not end in .xlsx: the
// CSV of comma and decimal point unless the decimal-comma one is set.
TResultFormat CsvFormatSetting(TOptionSettings& settings);
bool SetCsvFormatSetting(TOptionSettings& settings, TResultFormat format);

}  // namespace quelt
