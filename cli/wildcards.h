#pragma once
// Wildcards in the data file arguments of a tool, where the shell leaves
// them to the tool (Windows): expanded with the matcher of a run, so that
// "D:\CMM data\*.DAT" names the same files for every tool. Where the shell
// expands them, the arguments are taken as they are.

#include <string>
#include <vector>

#include "extract/find_files.h"
#include "io/os.h"

namespace quelt::cli {

// Every argument in turn, each pattern replaced by its matches.
inline std::vector<std::string> ExpandedArguments(const std::vector<std::string>& arguments) {
    if (os::kShellExpandsWildcards) return arguments;
    std::vector<std::string> paths;
    for (const std::string& argument : arguments)
        for (std::string& path : ExpandArgument(argument)) paths.push_back(std::move(path));
    return paths;
}

// An argument that names one file: a pattern is replaced by its match.
// False when it matches several files, which is a wrong command line, as
// the several names a shell would hand over are.
inline bool ExpandedArgument(std::string& argument) {
    if (os::kShellExpandsWildcards) return true;
    std::vector<std::string> paths = ExpandArgument(argument);
    if (paths.size() != 1) return false;
    argument = std::move(paths.front());
    return true;
}

}  // namespace quelt::cli
