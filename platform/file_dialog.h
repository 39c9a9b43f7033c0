#pragma once
// Conversions between the file dialog forms the program uses and Qt's.

#include <string>
#include <string_view>
#include <vector>

#include <QStringList>

namespace quelt {

// Qt name filters from a filter of the form "text|pattern|...||". Each
// becomes "text (patterns)"; ';' between patterns becomes a blank and "*.*"
// becomes "*", which matches every name (also names without a period).
// A text already ending in "(pattern)" keeps it shown as it is (the dialog
// hides the added pattern list).
QStringList NameFiltersFromFilter(std::string_view filter);

// What a multiple-selection file dialog hands over for `paths` (full paths of
// the chosen files, all in one folder): one path gives the path itself,
// quoted when it holds a blank; two or more give the folder, then each name,
// separated by single blanks, any folder or name that holds a blank in
// double quotes. An empty list gives "".
std::string FormatFileSelection(const std::vector<std::string>& paths);

}  // namespace quelt
