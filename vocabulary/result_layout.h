#pragma once
// The layout of a result file, as every format writes it and every reader
// reads it: a header row of "File Name" and one column title per wanted
// value, "ADR:10 SY:X ACT" (address and SY without blanks, then the kind's
// name from the value-kind table), then a row per data file: its name and
// its values, or the one cell "Error in processing header for NAME".

#include <string>
#include <string_view>

#include "vocabulary/value_kind.h"

namespace quelt {

// The first cell of a result file: the title over the data files' names.
inline constexpr std::string_view kFileNameTitle = "File Name";

// The error row of a data file without header line: this, then its name.
inline constexpr std::string_view kErrorRowPrefix = "Error in processing header for ";

inline std::string ErrorRowText(std::string_view fileName) {
    std::string text(kErrorRowPrefix);
    return text.append(fileName);
}

// "ADR:10 SY:X": the title of a feature's columns without the kind.
inline std::string FeatureTitle(std::string_view address, std::string_view sy) {
    std::string title("ADR:");
    return title.append(address).append(" SY:").append(sy);
}

// "ADR:10 SY:X ACT": the title of a feature's column of value kind `kind`.
inline std::string ColumnTitle(std::string_view address, std::string_view sy, int kind) {
    return FeatureTitle(address, sy).append(" ").append(KindInfo(kind).Name);
}

// A column title taken apart; the views point into the title.
struct TColumnTitle {
    std::string_view Address;  // "10"
    std::string_view SY;       // "X"; may be empty
    int Kind = -1;             // the kind's row of kValueKindTable
};

// Takes apart "ADR:<address> SY:<sy> <KIND>", KIND a name of the value-kind
// table as it spells it. False for any other title (a column of its own,
// such as a comment), which then names no feature.
constexpr bool ParseColumnTitle(std::string_view title, TColumnTitle& parsed) {
    constexpr std::string_view kAddress = "ADR:";
    constexpr std::string_view kSY = " SY:";
    if (!title.starts_with(kAddress)) return false;
    const std::size_t space = title.rfind(' ');
    if (space == std::string_view::npos || space < kAddress.size()) return false;
    const int kind = KindByName(title.substr(space + 1));
    if (kind < 0) return false;
    const std::string_view middle = title.substr(kAddress.size(), space - kAddress.size());
    const std::size_t sy = middle.find(kSY);
    if (sy == std::string_view::npos) return false;
    parsed.Address = middle.substr(0, sy);
    parsed.SY = middle.substr(sy + kSY.size());
    parsed.Kind = kind;
    return true;
}

}  // namespace quelt
