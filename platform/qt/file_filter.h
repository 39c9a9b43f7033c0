#pragma once
// The program's file dialog filters as Qt's name filters.

#include <string_view>

#include <QStringList>

namespace quelt {

// Qt name filters from a filter of the form "text|pattern|...||". Each
// becomes "text (patterns)"; ';' between patterns becomes a blank and "*.*"
// becomes "*", which matches every name (also names without a period).
// A text already ending in "(pattern)" keeps it shown as it is (the dialog
// hides the added pattern list).
QStringList NameFiltersFromFilter(std::string_view filter);

}  // namespace quelt
