/*
 * Stores lists and single values under string keys, in maps or in an INI file, and builds
 * histories and last-used folders on top of that interface. The INI variant opens a new QSettings
 * for each read or write, passes it through Readable, and syncs after a change instead of leaving
 * the write for later. The free functions read a whole list, change their copy and write it back.
 */
#include "platform/user_settings.h"

#include <algorithm>
#include <filesystem>

#include <QSettings>
#include <QStringList>

#include "platform/text.h"

namespace quelt {

std::vector<std::string> TMemoryUserSettings::ReadList(const std::string& key) {
    const auto it = lists_.find(key);
    return it == lists_.end() ? std::vector<std::string>() : it->second;
}

void TMemoryUserSettings::WriteList(const std::string& key,
                                    const std::vector<std::string>& values) {
    // Both an absent key and an empty list read back as empty, so no entry is kept for the latter.
    if (values.empty())
        lists_.erase(key);
    else
        lists_[key] = values;
}

std::string TMemoryUserSettings::ReadValue(const std::string& key,
                                           const std::string& defaultValue) {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool TMemoryUserSettings::WriteValue(const std::string& key, const std::string& value) {
    // FailWrites affects single values only; WriteList goes on storing.
    if (failWrites_) return false;
    values_[key] = value;
    return true;
}

std::string DefaultUserSettingsFile() {
    // Built only to ask Qt for the file name it would use.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quelt"),
                             QStringLiteral("quelt"));
    return PathFromQString(settings.fileName());
}

TIniUserSettings::TIniUserSettings(std::string file)
    : file_(file.empty() ? DefaultUserSettingsFile() : std::move(file)) {}

// QSettings reports a file it cannot read when it parses it, which it does
// only once for an unchanged file: the object remembers.
bool TIniUserSettings::Readable(const QSettings& settings) {
    if (settings.status() != QSettings::NoError) unreadable_ = true;
    return !unreadable_;
}

std::vector<std::string> TIniUserSettings::ReadList(const std::string& key) {
    const QSettings settings(QStringFromPath(file_), QSettings::IniFormat);
    std::vector<std::string> values;
    if (!Readable(settings)) return values;
    // QSettings gives an INI entry with one item back as a plain string, which toStringList turns
    // into a list of one. A missing key gives an empty list.
    for (const QString& value : settings.value(QStringFromUtf8(key)).toStringList())
        if (!value.isEmpty()) values.push_back(PathFromQString(value));
    return values;
}

void TIniUserSettings::WriteList(const std::string& key, const std::vector<std::string>& values) {
    QSettings settings(QStringFromPath(file_), QSettings::IniFormat);
    // Writing would replace what could not be read (another window's
    // settings among it) with the little that could.
    if (!Readable(settings)) return;
    if (values.empty()) {
        settings.remove(QStringFromUtf8(key));
    } else {
        QStringList list;
        for (const std::string& value : values) list << QStringFromPath(value);
        settings.setValue(QStringFromUtf8(key), list);
    }
    settings.sync();
}

std::string TIniUserSettings::ReadValue(const std::string& key, const std::string& defaultValue) {
    const QSettings settings(QStringFromPath(file_), QSettings::IniFormat);
    if (!Readable(settings)) return defaultValue;
    const QVariant value = settings.value(QStringFromUtf8(key));
    // Validity tells a missing key from one stored empty: the first gives the default, the second
    // "".
    return value.isValid() ? PathFromQString(value.toString()) : defaultValue;
}

bool TIniUserSettings::WriteValue(const std::string& key, const std::string& value) {
    QSettings settings(QStringFromPath(file_), QSettings::IniFormat);
    if (!Readable(settings)) return false;
    settings.setValue(QStringFromUtf8(key), QStringFromPath(value));
    settings.sync();
    // setValue changes only memory; a failed write shows in the status once sync() has run.
    return settings.status() == QSettings::NoError;
}

void RememberValue(TUserSettings& settings, const std::string& key, const std::string& value,
                   std::size_t limit) {
    if (value.empty()) return;
    std::vector<std::string> values = settings.ReadList(key);
    // Old copies go before the list is cut, so repeating a value pushes nothing out. With limit 3
    // and a, b, c stored, remembering c gives c, a, b, while d gives d, a, b.
    std::erase(values, value);
    values.insert(values.begin(), value);
    if (values.size() > limit) values.resize(limit);
    settings.WriteList(key, values);
}

void ForgetValue(TUserSettings& settings, const std::string& key, const std::string& value) {
    std::vector<std::string> values = settings.ReadList(key);
    // Writes only when something was removed, which spares the file a needless rewrite.
    if (std::erase(values, value) > 0) settings.WriteList(key, values);
}

std::string LastFolder(TUserSettings& settings, const std::string& key) {
    const std::vector<std::string> folders = settings.ReadList(key);
    return folders.empty() ? std::string() : folders.front();
}

void RememberFolderOf(TUserSettings& settings, const std::string& key, const std::string& file) {
    // "/data/part.cfg" gives "/data". A bare "part.cfg" has no parent path, so the folder
    // remembered before stays.
    const std::string folder = std::filesystem::path(file).parent_path().string();
    if (!folder.empty()) settings.WriteList(key, {folder});
}

}  // namespace quelt
