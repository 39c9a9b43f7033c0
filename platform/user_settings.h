#pragma once
// What the program remembers for its user from one start to the next: the
// folder each file dialog was last left in, the values last used in a field,
// the config files last opened or saved. They are kept in the program's own
// settings file, never in Tamrel.ini, which the program only reads.
//
// Values are paths and field texts in the local 8-bit encoding; a key is
// "Group/Name". Nothing here ever fails loudly: a file that cannot be read
// gives empty lists, one that cannot be written loses the change. Single
// values (the choices of Functions / Options...) are kept the same way, and
// their writer is told whether the file took them.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace quelt {

class TUserSettings {
  public:
    virtual ~TUserSettings() = default;
    // The list under `key`, most recent first; empty when there is none.
    virtual std::vector<std::string> ReadList(const std::string& key) = 0;
    // Replaces the list under `key`; an empty list removes it.
    virtual void WriteList(const std::string& key, const std::vector<std::string>& values) = 0;
    // The value under `key`, `defaultValue` when there is none.
    virtual std::string ReadValue(const std::string& key, const std::string& defaultValue) = 0;
    // Sets the value under `key`; false when it could not be kept.
    virtual bool WriteValue(const std::string& key, const std::string& value) = 0;
    // Where the settings are kept, for messages.
    virtual std::string Location() const = 0;
    // A value of bytes, not text (a window's geometry, TFrameWindow::
    // SaveGeometry), under `key`; "" when there is none. Kept as the value
    // itself unless the file has a form of its own for bytes.
    virtual std::string ReadBytes(const std::string& key) { return ReadValue(key, {}); }
    virtual bool WriteBytes(const std::string& key, const std::string& bytes) {
        return WriteValue(key, bytes);
    }
};

// Kept in memory for the object's life: what is remembered where nothing is
// to outlive the program (the scripted services of tests, tools).
class TMemoryUserSettings final : public TUserSettings {
  public:
    std::vector<std::string> ReadList(const std::string& key) override;
    void WriteList(const std::string& key, const std::vector<std::string>& values) override;
    std::string ReadValue(const std::string& key, const std::string& defaultValue) override;
    bool WriteValue(const std::string& key, const std::string& value) override;
    std::string Location() const override { return "memory"; }

    // From now on WriteValue fails (a settings file that cannot be written).
    void FailWrites() { failWrites_ = true; }

  private:
    std::map<std::string, std::vector<std::string>> lists_;
    std::map<std::string, std::string> values_;
    bool failWrites_ = false;
};

// The INI file `file` (platform/qt/ini_user_settings.cpp): written through a temporary file
// that replaces it in one rename, under a lock file against a second quelt
// writing at the same time. A file the backend cannot read gives nothing and is
// left as it is for the object's life.
class TIniUserSettings final : public TUserSettings {
  public:
    // "" stands for DefaultUserSettingsFile().
    explicit TIniUserSettings(std::string file = {});
    const std::string& File() const { return file_; }

    std::vector<std::string> ReadList(const std::string& key) override;
    void WriteList(const std::string& key, const std::vector<std::string>& values) override;
    std::string ReadValue(const std::string& key, const std::string& defaultValue) override;
    bool WriteValue(const std::string& key, const std::string& value) override;
    std::string Location() const override { return file_; }
    // Kept as the backend's ini form keeps bytes: on Qt as QSettings keeps a
    // QByteArray ("@ByteArray(...)"), on Win32 as hex digits ("@Hex(...)").
    std::string ReadBytes(const std::string& key) override;
    bool WriteBytes(const std::string& key, const std::string& bytes) override;

  private:
    std::string file_;
    bool unreadable_ = false;
};

// quelt/quelt.ini in the user's configuration folder ($XDG_CONFIG_HOME,
// ~/.config when unset): the file QSettings(IniFormat, UserScope, "quelt",
// "quelt") names, which the program's other windows share.
std::string DefaultUserSettingsFile();

// How many values a field offers as completions.
inline constexpr std::size_t kFieldHistoryLength = 10;

// Puts `value` first in the list under `key`, drops its copies further down
// and keeps at most `limit` values. An empty value changes nothing.
void RememberValue(TUserSettings& settings, const std::string& key, const std::string& value,
                   std::size_t limit);
// Takes `value` out of the list under `key`.
void ForgetValue(TUserSettings& settings, const std::string& key, const std::string& value);

// The folder a file dialog last left under `key`, "" when none; and the
// folder of `file` remembered as that folder ("" changes nothing).
std::string LastFolder(TUserSettings& settings, const std::string& key);
void RememberFolderOf(TUserSettings& settings, const std::string& key, const std::string& file);

}  // namespace quelt
