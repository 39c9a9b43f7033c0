#pragma once
// Wildcards in the data file arguments of a tool, expanded with the matcher
// of a run, so that "D:\CMM data\*.DAT" names the same files for every tool
// and on every system. Windows shells leave every pattern to the tool; sh
// expands those it is given unquoted, so on POSIX only an argument that is
// not the name of an entry is a pattern (a quoted one, or one that matched
// nothing).

#include <string>
#include <vector>

#include "io/find_files.h"
#include "io/os.h"

namespace quelt::cli {

// The paths an argument stands for: its matches when it is a pattern,
// else the argument alone.
inline std::vector<std::string> ExpandedPaths(const std::string& argument) {
    // The argument, as it stands, names an entry (a file, a folder, a link).
    if (os::kShellExpandsWildcards && EntryExists(argument)) return {argument};
    return ExpandArgument(argument);
}

// Every argument in turn, each pattern replaced by its matches.
inline std::vector<std::string> ExpandedArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> paths;
    for (const std::string& argument : arguments)
        for (std::string& path : ExpandedPaths(argument)) paths.push_back(std::move(path));
    return paths;
}

// An argument that names one file: a pattern is replaced by its match.
// False when it matches several files, which is a wrong command line, as
// the several names a shell would hand over are.
inline bool ExpandedArgument(std::string& argument) {
    std::vector<std::string> paths = ExpandedPaths(argument);
    if (paths.size() != 1) return false;
    argument = std::move(paths.front());
    return true;
}

}  // namespace quelt::cli
