#pragma once
// Find first / find next over one folder: the folder search of a path
// pattern, with the one wildcard matcher of the program. The batch run
// searches its data files with it, the watch matches the names it sees,
// and the tools expand their arguments (cli/wildcards.h).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quelt {

// State of one search. Name holds the bare name of the current match, whole;
// the batch run also keeps the current name of a list here.
struct TFindRecord {
    std::string Name;

    std::vector<std::string> Matches;  // every match of the search, in byte order
    std::size_t Next = 0;              // index of the match FindNext gives
};

// True when `name` matches `pattern`: '*' stands for any run of characters,
// '?' for one character (a UTF-8 sequence or a byte), letters compare without regard to case (ASCII
// only; other bytes compare as they are). A pattern ending in ".*" also matches a name without a
// period, so "*.*" matches every name.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// The pattern holds '*' or '?'.
bool HasWildcard(std::string_view pattern);

// Something is there by exactly the name `path` gives: an entry of any kind,
// a dangling link included.
bool EntryExists(std::string_view path);

// Searches the folder of `pattern` (the text before its last path separator,
// or the current folder) for names matching its last component. A last
// component without '*' or '?' that names an existing entry exactly gives
// that entry alone (on Windows, where names of any case open it, under the
// name as its folder stores it); only when there is none of that exact name is it
// matched without regard to case like a pattern. Every kind of entry
// matches (files, folders, FIFOs, devices, links); hidden entries (names
// beginning with '.') match only by their exact name. Matches come in byte
// order of their names. Gives false when nothing matches (an unreadable or
// missing folder included).
bool FindFirst(std::string_view pattern, TFindRecord& record);
// The next match of the search FindFirst began, or false when none is left.
bool FindNext(TFindRecord& record);

// The paths a command-line argument stands for, where the tool expands
// wildcards itself: an argument with '*' or '?' in its last part gives its
// folder part followed by each match of FindFirst, in byte order of the
// names. Any other argument, and a pattern that matches nothing, is given
// back alone, so that opening it fails as a missing file does.
std::vector<std::string> ExpandArgument(std::string_view argument);

}  // namespace quelt
