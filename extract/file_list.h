#pragma once
// The file list of a batch run, as the data files field holds it: either a
// folder followed by file names (the multiple selection of a file dialog), or
// one path pattern.

#include <string>
#include <string_view>
#include <vector>

namespace quelt {

struct TFileList {
    // true: a folder followed by names; false: one path pattern.
    bool ListMode = false;
    // The text the data folder is taken from (up to its last path separator).
    std::string Directory;
    // Pattern mode: the pattern searched for.
    std::string Pattern;
    // List mode: the names in list order; doubled or trailing blanks give
    // empty names.
    std::vector<std::string> Names;
};

// Without double quotes the old rules hold: a text with a blank is a list, its
// first blank separates the folder from the names and becomes a path
// separator, every further blank ends a name, and the data folder is taken
// from the whole list so changed (so a blank inside the folder part splits
// the folder there). A text without a blank is a pattern. One exception for
// a path typed by hand with a blank in a folder name ("/data/CMM data/*.dat"):
// when the list's data folder does not exist while the whole text names an
// existing file, or holds a wildcard in its last part and its folder exists,
// the whole text is one pattern.
//
// A text with double quotes is split at the blanks outside quotes, and the
// quotes are dropped: one part is a pattern, several parts a folder and names,
// so folders and names may hold blanks ("/data/line 3" a.dat "b c.dat").
//
// Relative paths are taken from `folder` (empty: the current folder): the
// checks for existing files and folders look there, and the list's Directory
// and Pattern come back taken from it.
TFileList ParseFileList(std::string_view text, std::string_view folder = {});

// The folder a data file's path names: the path up to, not including, its
// last separator ('/'; on Windows also '\\'). A separator at the very start
// stands for the root folder and is kept, as is the one of a drive's root
// ("D:\\"); on Windows a drive without separator ("D:*.dat") gives the
// drive alone ("D:", its current folder). `found` tells whether the path
// has a folder part; without one the result is empty.
std::string FolderOfPath(std::string_view path, bool& found);

// `path` as taken from `folder`: unchanged when it is empty or absolute, or
// when `folder` is empty.
std::string PathFrom(std::string_view folder, std::string_view path);

// A list of one path pattern, taken as it stands (blanks and quotes included).
TFileList PatternList(std::string_view pattern);

}  // namespace quelt
