/*
 * Reads and writes config files as a description, a count and entry lines. Both whole-file readers
 * end in ReadConfig, fed either from the open file or from bytes already taken into a TFileState.
 * Both writers end in SaveConfigFile, which takes the save lock, compares the file with an
 * expected state if one is given, writes, then reads the state back for the next save.
 */
#include "config/config_file.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "io/os.h"
#include "io/safe_save.h"
#include "io/text_stream.h"

namespace quelt {

void ReadConfig(TInStream& in, TConfigFile& file) {
    char buffer[kDescriptionLength + 1];
    in.ReadBounded(buffer, kDescriptionLength, '\n');
    file.Description.assign(buffer, in.LastStored());

    long long count = 0;
    if (!in.ReadInt(count) || count < -32768 || count > 32767) count = 0;
    in.ReadBounded(buffer, kEntryLineLength, '\n');

    file.Lines.clear();
    for (long long i = 0; i < count; ++i) {
        in.ReadBounded(buffer, kEntryLineLength, '\n');
        file.Lines.emplace_back(buffer, in.LastStored());
    }
}

bool ReadConfigFile(const std::filesystem::path& path, TConfigFile& file) {
    file = TConfigFile{};
    TInStream in;
    if (!in.Open(path)) return false;
    ReadConfig(in, file);
    return true;
}

bool ReadConfigFile(const std::filesystem::path& path, TConfigFile& file, TFileState& state) {
    file = TConfigFile{};
    if (!ReadFileState(path, state) || !state.Exists) return false;
    TInStream in;
    // The lines are parsed from the very bytes kept in the state, so the two cannot differ even if
    // the file changes meanwhile.
    in.OpenText(state.Bytes);
    ReadConfig(in, file);
    return true;
}

bool ReadConfigDescription(const std::filesystem::path& path, std::string& description) {
    description.clear();
    TInStream in;
    if (!in.Open(path)) return false;
    char buffer[kDescriptionLength + 1];
    in.ReadBounded(buffer, kDescriptionLength, '\n');
    description.assign(buffer, in.LastStored());
    return true;
}

std::string ConfigFileText(std::string_view description, const std::vector<std::string>& lines) {
    std::string text(description.substr(0, kDescriptionLength));
    text += "\r\n";
    text += std::to_string(lines.size());
    text += "\r\n";
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool WriteConfigFile(const std::filesystem::path& path, std::string_view description,
                     const std::vector<std::string>& lines) {
    TFileState state;
    std::string reason;
    return SaveConfigFile(path, description, lines, nullptr, state, reason) == TConfigSave::Saved;
}

TConfigSave SaveConfigFile(const std::filesystem::path& path, std::string_view description,
                           const std::vector<std::string>& lines, const TFileState* expected,
                           TFileState& state, std::string& reason,
                           std::chrono::milliseconds lockWait) {
    reason.clear();
    TSaveLock lock;
    if (!lock.Acquire(path, lockWait, reason)) return TConfigSave::Failed;
    // The comparison has to run under the lock: done before it, another locked save could land in
    // between and be overwritten unnoticed.
    if (expected != nullptr) {
        TFileState now;
        ReadFileState(path, now);
        // Worked out before the found state is moved out to the caller, who gets it whether or not
        // it differs.
        const bool changed = !(now == *expected);
        state = std::move(now);
        if (changed) return TConfigSave::Changed;
    }
    if (!SafeSave(path, ConfigFileText(description, lines))) return TConfigSave::Failed;
    // Given back as the expected state of the next save, this lets that save pass unless the file
    // was changed in between.
    ReadFileState(path, state);
    return TConfigSave::Saved;
}

bool HasConfigExtension(std::string_view path) {
    constexpr std::string_view kExtension = ".cfg";
    if (path.size() < kExtension.size()) return false;
    // The size test above keeps this subtraction from wrapping. PART.CFG gives .CFG, which folds
    // to a match.
    const std::string_view end = path.substr(path.size() - kExtension.size());
    return std::equal(end.begin(), end.end(), kExtension.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

bool IsOneConfigFile(const std::vector<std::string>& paths) {
    if (paths.size() != 1 || !HasConfigExtension(paths.front())) return false;
    // With the error code overload a path that cannot be examined counts as no file instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(os::PathFromBytes(paths.front()), ec);
}

}  // namespace quelt
