#include "extract/find_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "io/os.h"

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
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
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

namespace {

// A name without wildcards that is there by exactly that name (as any kind
// of entry, hidden or not, a dangling link included).
bool NamesAnEntry(std::string_view folder, std::string_view component) {
    if (component.empty() || component == "." || component == ".." || HasWildcard(component))
        return false;
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(
        os::PathFromBytes(std::string(folder) + std::string(component)), ec);
    return !ec && status.type() != std::filesystem::file_type::not_found;
}

}  // namespace

bool FindFirst(std::string_view pattern, TFindRecord& record) {
    record.Name.clear();
    record.Matches.clear();
    record.Next = 0;

    std::size_t last = pattern.size();
    while (last > 0 && !os::IsPathSeparator(pattern[last - 1])) --last;
    const std::string_view folder = pattern.substr(0, last);  // separator kept: "/" stays root
    const std::string_view component = pattern.substr(last);
    if (NamesAnEntry(folder, component)) {
        record.Matches.emplace_back(component);
        return FindNext(record);
    }

    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path where = folder.empty() ? fs::path(".") : os::PathFromBytes(folder);
    fs::directory_iterator it(where, ec);
    if (ec) return false;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::string name = os::BytesFromPath(it->path().filename());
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

}  // namespace quelt
