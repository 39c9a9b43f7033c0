#pragma once
// The input of an adjust run as the Config Adjust form and quelt-adjust take
// it: four texts, checked in a fixed order before the run may start.

#include <cstdint>
#include <string>
#include <string_view>

namespace quelt {

// A number field: at most its first 4 characters count. No characters is
// empty; otherwise leading white space is skipped, one sign taken, then
// decimal digits up to the first other character, no digit giving 0 ("7x"
// gives 7, "x7" and " " give 0).
struct TNumberField {
    bool Empty = true;
    std::int16_t Value = 0;
};
TNumberField ReadNumberField(std::string_view text);

enum class TAdjustField { ConfigFile, Start, End, Amount };

// The texts as they stand in the fields.
struct TAdjustFields {
    std::string_view ConfigFile;
    std::string_view Start;
    std::string_view End;
    std::string_view Amount;
};

// What the run is given; each value is stored as soon as it is converted.
struct TAdjustValues {
    std::string ConfigPath;  // the config file field, whole
    std::int16_t Start = 0;
    std::int16_t End = 0;
    std::int16_t Amount = 0;
};

// Result of the checks: the message of the first one that failed (empty
// when all passed) and the field that gets the focus.
struct TAdjustCheck {
    bool Passed = false;
    std::string_view Message;
    TAdjustField Focus = TAdjustField::ConfigFile;
};

// The checks in their order: config file empty, start empty, start longer
// than 4 characters or below 1, end empty, end longer or below 1, amount
// empty, amount longer or 0, and only then start above end. A text longer
// than the field's 4 characters gets the field's message for an invalid
// value rather than being cut ("-1000" is not -100). When all pass, the
// focus is on the config file field.
TAdjustCheck CheckAdjustFields(const TAdjustFields& fields, TAdjustValues& values);

}  // namespace quelt
