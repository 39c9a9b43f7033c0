/*
 * Keeps the CSV dialect in the user settings as a format name under one key, and reads it back as
 * one of two formats.
 */
#include "app/user_settings.h"

#include <optional>
#include <string>

#include "formats/result_format.h"

namespace quelt {

namespace {

constexpr const char* kCsvFormatKey = "Results/CsvFormat";

}  // namespace

TResultFormat CsvFormatSetting(TUserSettings& settings) {
    const std::string name =
        settings.ReadValue(kCsvFormatKey, std::string(FormatName(TResultFormat::Csv)));
    const std::optional<TResultFormat> format = FormatFromName(name);
    // Anything else (a workbook, a typing error) keeps today's CSV.
    return format == TResultFormat::CsvDecimalComma ? *format : TResultFormat::Csv;
}

// Any format is written by its name, but only CsvDecimalComma reads back as itself; others return
// as Csv.
bool SetCsvFormatSetting(TUserSettings& settings, TResultFormat format) {
    return settings.WriteValue(kCsvFormatKey, std::string(FormatName(format)));
}

}  // namespace quelt
