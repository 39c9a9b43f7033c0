#include "io/find_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "io/os.h"
#include "io/utf8.h"

namespace quelt {
namespace {

char FoldCase(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Glob match with '*' and '?', backtracking to the last star only, so the cost
// stays linear in practice and never exponential.
bool Glob(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += utf8::CharacterLength(name.substr(n));  // a UTF-8 or a Latin-1 character
        } else if (p < pattern.size() && FoldCase(pattern[p]) == FoldCase(name[n])) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    if (Glob(pattern, name)) return true;
    // As on the old platform, "X.*" also takes names that have no extension.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return Glob(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

bool HasWildcard(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}

bool EntryExists(std::string_view path) {
    std::error_code ec;
    const auto status =
        std::filesystem::symlink_status(os::SystemPath(os::PathFromBytes(path)), ec);
    return !ec && status.type() != std::filesystem::file_type::not_found;
}

namespace {

// A name without wildcards that is there by exactly that name (as any kind
// of entry, hidden or not, a dangling link included).
bool NamesAnEntry(std::string_view folder, std::string_view component) {
    if (component.empty() || component == "." || component == ".." || HasWildcard(component))
        return false;
    return EntryExists(std::string(folder) + std::string(component));
}

}  // namespace

bool FindFirst(std::string_view pattern, TFindRecord& record) {
    record.Name.clear();
    record.Matches.clear();
    record.Next = 0;

    const std::size_t last = os::FolderPartLength(pattern);
    const std::string_view folder = pattern.substr(0, last);  // separator or drive kept
    const std::string_view component = pattern.substr(last);
    if (NamesAnEntry(folder, component)) {
        record.Matches.push_back(os::StoredName(
            os::PathFromBytes(std::string(folder) + std::string(component)), component));
        return FindNext(record);
    }

    // A listing that broke off still gives the names it read.
    std::vector<std::string> names;
    const std::filesystem::path where =
        folder.empty() ? std::filesystem::path(".") : os::PathFromBytes(folder);
    if (!os::FolderNames(where, names) && names.empty()) return false;
    for (std::string& name : names) {
        if (name.empty() || name[0] == '.') continue;
        // Every kind of entry counts (a FIFO or a device too), so that the
        // run gives it its error row instead of passing over it.
        if (MatchesWildcard(component, name)) record.Matches.push_back(std::move(name));
    }
    std::sort(record.Matches.begin(), record.Matches.end());
    return FindNext(record);
}

bool FindNext(TFindRecord& record) {
    if (record.Next >= record.Matches.size()) return false;
    record.Name = record.Matches[record.Next++];
    return true;
}

std::vector<std::string> ExpandArgument(std::string_view argument) {
    const std::size_t folder = os::FolderPartLength(argument);
    TFindRecord record;
    if (!HasWildcard(argument.substr(folder)) || !FindFirst(argument, record))
        return {std::string(argument)};
    std::vector<std::string> paths;
    paths.reserve(record.Matches.size());
    for (const std::string& name : record.Matches)
        paths.push_back(std::string(argument.substr(0, folder)) + name);
    return paths;
}

}  // namespace quelt
