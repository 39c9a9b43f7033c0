#include "extract/file_list.h"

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

}  // namespace

TFileList PatternList(std::string_view pattern) {
    TFileList list;
    list.Pattern = pattern;
    list.Directory = pattern;
    return list;
}

TFileList ParseFileList(std::string_view text) {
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
    return list;
}

}  // namespace quelt
