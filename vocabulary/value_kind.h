#pragma once
// The value kinds: one row each. A row's place in the table is the kind's
// place wherever kinds come in order: the flags of an entry line, the cells
// a feature gets in the header and in each row of the result file. Adding a
// kind is adding a row here; what else it needs (the Configuration form's
// check box and caption, the reading of older config files) is in the
// README's "Adding a value kind".

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace quelt {

struct TValueKindInfo {
    std::string_view Name;    // "ACT": ends the kind's header titles, captions its list column
    std::string_view Label;   // "Actual": the Configuration form's check box for it
    std::size_t FirstColumn;  // 1-based column of the kind's field in a feature line
    std::size_t Width;        // characters of that field
};

// clang-format off
inline constexpr TValueKindInfo kValueKindTable[] = {
    // Name   Label              FirstColumn  Width
    {"ACT",   "Actual",          27,          11},
    {"NOM",   "Nominal",         38,          11},
    {"UTOL",  "Upper Tolerance", 49,          8},
    {"LTOL",  "Lower Tolerance", 57,          8},
    {"DEV",   "Deviation",       65,          8},
    {"EXC",   "Exception",       73,          8},
};
// clang-format on

inline constexpr int kValueKinds = static_cast<int>(std::size(kValueKindTable));

constexpr const TValueKindInfo& KindInfo(int kind) {
    return kValueKindTable[kind];
}

// The kind whose name is `name`, as the table spells it; -1 for none.
constexpr int KindByName(std::string_view name) {
    for (int kind = 0; kind < kValueKinds; ++kind)
        if (kValueKindTable[kind].Name == name) return kind;
    return -1;
}

// The kind of a name the code reads by meaning (the verdicts read ACT
// against NOM and the limits): a name the table lacks does not compile.
consteval int KindNamed(std::string_view name) {
    const int kind = KindByName(name);
    if (kind < 0) throw "no value kind of this name in kValueKindTable";
    return kind;
}

// Characters of the engine's line buffer: a feature line is read in pieces
// of this many characters, so every kind's field must lie within them.
inline constexpr std::size_t kFeatureLineLength = 81;

// The widest value field: the room an entry keeps for each value.
inline constexpr std::size_t kMaxValueWidth =
    std::max_element(
        std::begin(kValueKindTable), std::end(kValueKindTable),
        [](const TValueKindInfo& a, const TValueKindInfo& b) { return a.Width < b.Width; })
        ->Width;

static_assert(std::all_of(std::begin(kValueKindTable), std::end(kValueKindTable),
                          [](const TValueKindInfo& k) {
                              return !k.Name.empty() &&
                                     k.Name.find(' ') == std::string_view::npos &&
                                     KindByName(k.Name) == static_cast<int>(&k - kValueKindTable);
                          }),
              "every kind has a name of its own without blanks, the last word of its titles");

static_assert(std::all_of(std::begin(kValueKindTable), std::end(kValueKindTable),
                          [](const TValueKindInfo& k) {
                              return k.FirstColumn >= 1 &&
                                     k.FirstColumn - 1 + k.Width <= kFeatureLineLength;
                          }),
              "every value field lies within the characters a feature line is read in");

}  // namespace quelt
