// TIniUserSettings on Qt: QSettings in the INI format.
#include <QSettings>
#include <QStringList>

#include "platform/qt/text.h"
#include "platform/user_settings.h"

namespace quelt {
namespace {

// QSettings reports a file it cannot read when it parses it, which it does
// only once for an unchanged file: the object remembers.
bool Readable(const QSettings& settings, bool& unreadable) {
    // Each call below opens its own QSettings, so the flag carries the failure from one to the
    // next. Nothing here clears it: after one failure reads give empty or default values and
    // writes are refused.
    if (settings.status() != QSettings::NoError) unreadable = true;
    return !unreadable;
}

}  // namespace

std::string DefaultUserSettingsFile() {
    // The object is made only to learn the path; with no value set, no file is written.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quelt"),
                             QStringLiteral("quelt"));
    return PathFromQString(settings.fileName());
}

TIniUserSettings::TIniUserSettings(std::string file)
    : file_(file.empty() ? DefaultUserSettingsFile() : std::move(file)) {}

std::vector<std::string> TIniUserSettings::ReadList(const std::string& key) {
    const QSettings settings(QStringFromPath(file_), QSettings::IniFormat);
    std::vector<std::string> values;
    if (!Readable(settings, unreadable_)) return values;
    // A missing key gives an empty list, and a single stored string reads as a list of one.
    for (const QString& value : settings.value(QStringFromUtf8(key)).toStringList())
        if (!value.isEmpty()) values.push_back(PathFromQString(value));
    return values;
}

void TIniUserSettings::WriteList(const std::string& key, const std::vector<std::string>& values) {
    QSettings settings(QStringFromPath(file_), QSettings::IniFormat);
    // Writing would replace what could not be read (another window's
    // settings among it) with the little that could.
    if (!Readable(settings, unreadable_)) return;
    // An empty list is stored as no key at all, which ReadList returns as an empty list again.
    if (values.empty()) {
        settings.remove(QStringFromUtf8(key));
    } else {
        QStringList list;
        // Values go through the path conversion and keys through UTF-8. Reading must use the
        // matching conversion, or text would come back changed.
        for (const std::string& value : values) list << QStringFromPath(value);
        settings.setValue(QStringFromUtf8(key), list);
    }
    settings.sync();
}

std::string TIniUserSettings::ReadValue(const std::string& key, const std::string& defaultValue) {
    const QSettings settings(QStringFromPath(file_), QSettings::IniFormat);
    if (!Readable(settings, unreadable_)) return defaultValue;
    const QVariant value = settings.value(QStringFromUtf8(key));
    // Validity tells a missing key from a stored empty value: the first gives the default, the
    // second an empty string.
    return value.isValid() ? PathFromQString(value.toString()) : defaultValue;
}

bool TIniUserSettings::WriteValue(const std::string& key, const std::string& value) {
    QSettings settings(QStringFromPath(file_), QSettings::IniFormat);
    if (!Readable(settings, unreadable_)) return false;
    settings.setValue(QStringFromUtf8(key), QStringFromPath(value));
    settings.sync();
    // setValue() only changes memory. The status is asked after sync(), because a failure to write
    // the file shows up there.
    return settings.status() == QSettings::NoError;
}

std::string TIniUserSettings::ReadBytes(const std::string& key) {
    const QSettings settings(QStringFromPath(file_), QSettings::IniFormat);
    if (!Readable(settings, unreadable_)) return {};
    // A missing key gives empty bytes, the same result as an unreadable file.
    const QByteArray bytes = settings.value(QStringFromUtf8(key)).toByteArray();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

bool TIniUserSettings::WriteBytes(const std::string& key, const std::string& bytes) {
    QSettings settings(QStringFromPath(file_), QSettings::IniFormat);
    if (!Readable(settings, unreadable_)) return false;
    // Stored as a byte array and not as text, so zero bytes and bytes that are not valid UTF-8
    // survive the round trip.
    settings.setValue(QStringFromUtf8(key),
                      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace quelt
