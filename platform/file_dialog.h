#pragma once
// What a file dialog hands over, the same on every backend.

#include <string>
#include <string_view>
#include <vector>

namespace quelt {

// What a multiple-selection file dialog hands over for `paths` (full paths of
// the chosen files, all in one folder): one path gives the path itself,
// quoted when it holds a blank; two or more give the folder, then each name,
// separated by single blanks, any folder or name that holds a blank in
// double quotes. An empty list gives "".
std::string FormatFileSelection(const std::vector<std::string>& paths);

}  // namespace quelt
