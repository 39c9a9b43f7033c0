#pragma once
// The INI format of the user's settings file, as the Qt backend's settings
// file has it, so that one file reads the same on either: "Group/Name" keys
// as [Group] sections with Name lines ([General] for a key without a
// group), characters outside letters, digits and "_-." in names as %XX,
// values with C-style escapes, quoted when they hold ',', ';' or '=' or
// start or end with a blank, lists as values separated by ", ", a value
// that starts with '@' with a second '@' before it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::win32 {

// One value or a list as a line's value text.
std::string IniValueText(std::string_view value);
std::string IniListText(const std::vector<std::string>& values);

// The values a line's value text holds: one for a single value, none for
// "@Invalid()" (the empty list).
std::vector<std::string> ValuesOfIniText(std::string_view text);

// A settings file's text, with its lines kept as they are but for those a
// change touches, so that another window's keys stay byte for byte.
class TIniText {
  public:
    // False when the text is no INI file (a section header without ']').
    bool Parse(std::string_view text);
    std::string Text() const;

    // The value text under `key` ("Group/Name"), nothing when missing.
    std::optional<std::string> Find(std::string_view key) const;
    // Sets the value text of `key`, adding its section when missing.
    void Set(std::string_view key, std::string_view valueText);
    // Takes `key` out; a section left without keys goes with it.
    void Remove(std::string_view key);

  private:
    struct TLine {
        std::string Text;
        std::string Section;  // of the header; "" for other lines
        std::string Key;      // of a key line; "" for other lines
        std::string Value;    // of a key line
    };
    // The section and name of `key` as the file writes them.
    static std::pair<std::string, std::string> NamesOf(std::string_view key);
    std::vector<TLine> lines_;
};

}  // namespace quelt::win32
