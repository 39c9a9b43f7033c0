#include "extract/file_list.h"

#include <filesystem>
#include <system_error>

#include "io/os.h"

namespace quelt {
namespace {

// Splits at every blank; quotes group blanks into a part and are dropped.
std::vector<std::string> SplitQuoted(std::string_view text) {
    std::vector<std::string> parts(1);
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ' ' && !quoted)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Each blank ends one name, so "a  b" holds an empty name and "a " ends with one.
std::vector<std::string> SplitAtBlanks(std::string_view text) {
    std::vector<std::string> names;
    std::size_t from = 0;
    for (;;) {
        const std::size_t blank = text.find(' ', from);
        names.emplace_back(text.substr(from, blank - from));
        if (blank == std::string_view::npos) return names;
        from = blank + 1;
    }
}

bool IsFolder(std::string_view folder, std::string_view path) {
    std::error_code ec;
    return std::filesystem::is_directory(os::PathFromBytes(PathFrom(folder, path)), ec);
}

// The text after the last path separator.
std::string_view LastPart(std::string_view path) {
    return path.substr(os::FolderPartLength(path));
}

bool IsFileOrPatternInFolder(std::string_view folder, std::string_view text) {
    std::error_code ec;
    const std::filesystem::path whole = os::PathFromBytes(PathFrom(folder, text));
    if (std::filesystem::exists(whole, ec) && !std::filesystem::is_directory(whole, ec))
        return true;
    if (LastPart(text).find_first_of("*?") == std::string_view::npos) return false;
    bool hasFolder = false;
    const std::string textFolder = FolderOfPath(text, hasFolder);
    return !hasFolder || IsFolder(folder, textFolder);
}

// A text without quotes, split into a list: taken whole instead when the
// list's data folder does not exist but the whole text names a file or a
// pattern in a folder that does.
bool IsOnePath(std::string_view text, const TFileList& split, std::string_view folder) {
    bool found = false;
    const std::string listFolder = FolderOfPath(split.Directory, found);
    if (found && IsFolder(folder, listFolder)) return false;
    return IsFileOrPatternInFolder(folder, text);
}

void TakeFrom(std::string_view folder, TFileList& list) {
    list.Directory = PathFrom(folder, list.Directory);
    if (!list.ListMode) list.Pattern = PathFrom(folder, list.Pattern);
}

TFileList Parse(std::string_view text, std::string_view folder) {
    TFileList list;
    if (text.find('"') != std::string_view::npos) {
        std::vector<std::string> parts = SplitQuoted(text);
        if (parts.size() == 1) return PatternList(parts[0]);
        list.ListMode = true;
        list.Directory = parts[0] + os::kPreferredSeparator;
        list.Names.assign(std::make_move_iterator(parts.begin() + 1),
                          std::make_move_iterator(parts.end()));
        return list;
    }

    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return PatternList(text);
    list.ListMode = true;
    list.Directory = text;
    list.Directory[blank] = os::kPreferredSeparator;
    list.Names = SplitAtBlanks(text.substr(blank + 1));
    if (IsOnePath(text, list, folder)) return PatternList(text);
    return list;
}

}  // namespace

std::string FolderOfPath(std::string_view path, bool& found) {
    const std::size_t part = os::FolderPartLength(path);
    found = part > 0;
    if (!found) return {};
    // A drive alone ("D:") is the folder; a root keeps its separator.
    if (!os::IsPathSeparator(path[part - 1])) return std::string(path.substr(0, part));
    const std::size_t last = part - 1;
    const bool driveRoot = os::kHasDrives && last == 2 && path[1] == ':';
    return std::string(path.substr(0, last == 0 || driveRoot ? last + 1 : last));
}

std::string PathFrom(std::string_view folder, std::string_view path) {
    if (folder.empty() || path.empty()) return std::string(path);
    const std::filesystem::path p = os::PathFromBytes(path);
    if (p.is_absolute()) return std::string(path);
    return os::BytesFromPath(os::PathFromBytes(folder) / p);
}

TFileList PatternList(std::string_view pattern) {
    TFileList list;
    list.Pattern = pattern;
    list.Directory = pattern;
    return list;
}

TFileList ParseFileList(std::string_view text, std::string_view folder) {
    TFileList list = Parse(text, folder);
    TakeFrom(folder, list);
    return list;
}

}  // namespace quelt
