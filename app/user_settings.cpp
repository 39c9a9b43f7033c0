#include "app/user_settings.h"

#include <QSettings>

#include "formats/result_format.h"
#include "platform/text.h"

namespace quelt {

namespace {

constexpr const char* kCsvFormatKey = "Results/CsvFormat";

QSettings UserFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quelt"),
                     QStringLiteral("quelt"));
}

}  // namespace

std::string TQtOptionSettings::Value(const std::string& key, const std::string& defaultValue) {
    const QSettings file = UserFile();
    const QVariant value = file.value(QString::fromStdString(key));
    return value.isValid() ? value.toString().toStdString() : defaultValue;
}

bool TQtOptionSettings::SetValue(const std::string& key, const std::string& value) {
    QSettings file = UserFile();
    file.setValue(QString::fromStdString(key), QString::fromStdString(value));
    file.sync();
    return file.status() == QSettings::NoError;
}

std::string TQtOptionSettings::Location() {
    return PathFromQString(UserFile().fileName());
}

TResultFormat CsvFormatSetting(TOptionSettings& settings) {
    const std::string name =
        settings.Value(kCsvFormatKey, std::string(FormatName(TResultFormat::Csv)));
    const std::optional<TResultFormat> format = FormatFromName(name);
    // Anything else (a workbook, a typing error) keeps today's CSV.
    return format == TResultFormat::CsvDecimalComma ? *format : TResultFormat::Csv;
}

bool SetCsvFormatSetting(TOptionSettings& settings, TResultFormat format) {
    return settings.SetValue(kCsvFormatKey, std::string(FormatName(format)));
}

}  // namespace quelt
