#pragma once
// Config files as the Configuration form reads and writes them: a
// description line, a count line, then the entry lines, each line ended with
// CR LF. The form's entry list holds the entry lines as they stand in the
// file, kept in list order.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/entry_list.h"
#include "io/safe_save.h"

namespace quelt {

class TInStream;

// Longest description the file keeps. The longest entry line read,
// kEntryLineLength, comes with the entry lines.
inline constexpr std::size_t kDescriptionLength = 79;

struct TConfigFile {
    std::string Description;
    std::vector<std::string> Lines;  // in the order of the file
};

// Reads as the Configuration form does: at most 79 characters of line 1 as
// the description; the count; the rest of line 2 skipped (at most 20
// characters); then exactly `count` lines of at most 20 characters each,
// unchanged, an empty line for each one missing at the end of the file. A
// count that is not a number, or lies outside -32768..32767, counts as 0;
// a count below 1 gives no lines.
void ReadConfig(TInStream& in, TConfigFile& file);
// The same from a file. False when the file cannot be opened; `file` is then
// empty.
bool ReadConfigFile(const std::filesystem::path& path, TConfigFile& file);
// The same, keeping in `state` what the file held, for the check before a
// later save over it.
bool ReadConfigFile(const std::filesystem::path& path, TConfigFile& file, TFileState& state);

// The description as the forms show it when a config file is picked: at most
// 79 characters of the first line. A file that cannot be read gives an empty
// description and false.
bool ReadConfigDescription(const std::filesystem::path& path, std::string& description);

// The file's bytes: the first 79 characters of the description, the number
// of lines in decimal, every line, each followed by CR LF.
std::string ConfigFileText(std::string_view description, const std::vector<std::string>& lines);

// Writes that text through the safe save; false when the file could not be
// written, the old one then being left as it was.
bool WriteConfigFile(const std::filesystem::path& path, std::string_view description,
                     const std::vector<std::string>& lines);

// A save as the Configuration form makes it: the text is written through the
// safe save while the file's save lock is held (a save or adjust of the same
// file at the same time waits for it up to `lockWait`). With `expected`, the
// file must still be as it was then (what the form read or last wrote); when
// it is not, nothing is written and Changed tells the caller to ask. `state`
// gets what the file holds afterwards: the file as written after Saved, as
// found after Changed. Failed leaves the old file as it was, with `reason`
// when a reason is known (the lock), empty otherwise.
enum class TConfigSave { Saved, Changed, Failed };
TConfigSave SaveConfigFile(const std::filesystem::path& path, std::string_view description,
                           const std::vector<std::string>& lines, const TFileState* expected,
                           TFileState& state, std::string& reason,
                           std::chrono::milliseconds lockWait = kSaveLockWait);

// A name ending in ".cfg", letters without regard to case: what the forms
// take for a config file when files are dropped on them.
bool HasConfigExtension(std::string_view path);
// `paths` is one existing file (not a folder) with that ending.
bool IsOneConfigFile(const std::vector<std::string>& paths);


}  // namespace quelt
