/*
 * Holds settings in memory and adds helpers that work on a TUserSettings through its virtual
 * calls. The helpers that change a list read a copy of it, edit that and write it back whole, so a
 * change made to the same key in between would be lost. A dialog's folder is stored as a list of
 * one entry, in the same store as the field histories, so the two need different keys.
 */
#include "platform/user_settings.h"

#include <algorithm>
#include <filesystem>

namespace quelt {

std::vector<std::string> TMemoryUserSettings::ReadList(const std::string& key) {
    const auto it = lists_.find(key);
    return it == lists_.end() ? std::vector<std::string>() : it->second;
}

void TMemoryUserSettings::WriteList(const std::string& key,
                                    const std::vector<std::string>& values) {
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

// failWrites_ is checked here alone; WriteList goes on storing.
bool TMemoryUserSettings::WriteValue(const std::string& key, const std::string& value) {
    if (failWrites_) return false;
    values_[key] = value;
    return true;
}

void RememberValue(TUserSettings& settings, const std::string& key, const std::string& value,
                   std::size_t limit) {
    if (value.empty()) return;
    std::vector<std::string> values = settings.ReadList(key);
    // Erasing before inserting moves a known value up: with limit 3, b turns a, b, c into b, a, c,
    // and a new d then gives d, b, a.
    std::erase(values, value);
    values.insert(values.begin(), value);
    if (values.size() > limit) values.resize(limit);
    settings.WriteList(key, values);
}

void ForgetValue(TUserSettings& settings, const std::string& key, const std::string& value) {
    std::vector<std::string> values = settings.ReadList(key);
    if (std::erase(values, value) > 0) settings.WriteList(key, values);
}

std::string LastFolder(TUserSettings& settings, const std::string& key) {
    const std::vector<std::string> folders = settings.ReadList(key);
    return folders.empty() ? std::string() : folders.front();
}

void RememberFolderOf(TUserSettings& settings, const std::string& key, const std::string& file) {
    const std::string folder = std::filesystem::path(file).parent_path().string();
    // A bare "part.cfg" has no parent path, so the folder remembered before stays.
    if (!folder.empty()) settings.WriteList(key, {folder});
}

}  // namespace quelt
