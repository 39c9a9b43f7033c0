/*
 * Turns the texts of an adjust request into a path and 16-bit numbers, or into the first complaint
 * with the field to correct. CheckAdjustFields reads each number through ReadNumberField, which
 * looks at four bytes at most, and asks TooLong about the whole text, because the cut would hide
 * the excess. Values are written as the checks proceed, so after a refusal `values` can mix new
 * and earlier contents.
 */
#include "adjust/adjust_input.h"

#include "io/utf8.h"

namespace quelt {

namespace {

constexpr std::size_t kNumberFieldLength = 4;

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The characters of `text`: those of UTF-8 when it is valid UTF-8 (the
// form's texts always are), else its bytes.
std::size_t CharacterCount(std::string_view text) {
    return utf8::IsValid(text) ? utf8::CharacterCount(text) : text.size();
}

bool TooLong(std::string_view text) {
    return CharacterCount(text) > kNumberFieldLength;
}

}  // namespace

TNumberField ReadNumberField(std::string_view text) {
    // The cut counts bytes, not characters. A UTF-8 character split here does no harm to the
    // number: its bytes are no digits and just end it.
    text = text.substr(0, kNumberFieldLength);
    TNumberField field;
    if (text.empty()) return field;
    field.Empty = false;
    std::size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i])) ++i;
    bool negative = false;
    // The sign uses up one of the four places, so results run from -999 to 9999 and the 16-bit
    // cast below loses nothing.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int value = 0;  // four characters hold at most 9999
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    field.Value = static_cast<std::int16_t>(negative ? -value : value);
    return field;
}

TAdjustCheck CheckAdjustFields(const TAdjustFields& fields, TAdjustValues& values) {
    const auto refuse = [](std::string_view message, TAdjustField focus) {
        return TAdjustCheck{false, message, focus};
    };
    values.ConfigPath.assign(fields.ConfigFile);
    if (values.ConfigPath.empty())
        return refuse("No Config File Entered", TAdjustField::ConfigFile);

    const TNumberField start = ReadNumberField(fields.Start);
    if (start.Empty) return refuse("No Start Number Entered", TAdjustField::Start);
    // Tested before the store: "12345" leaves values.Start as it was, while "0" is stored and then
    // refused.
    if (TooLong(fields.Start)) return refuse("Invalid Start Number Entered", TAdjustField::Start);
    values.Start = start.Value;
    if (start.Value < 1) return refuse("Invalid Start Number Entered", TAdjustField::Start);

    const TNumberField end = ReadNumberField(fields.End);
    if (end.Empty) return refuse("No End Number Entered", TAdjustField::End);
    if (TooLong(fields.End)) return refuse("Invalid End Number Entered", TAdjustField::End);
    values.End = end.Value;
    if (end.Value < 1) return refuse("Invalid End Number Entered", TAdjustField::End);

    const TNumberField amount = ReadNumberField(fields.Amount);
    if (amount.Empty) return refuse("No Amount Number Entered", TAdjustField::Amount);
    if (TooLong(fields.Amount))
        return refuse("Invalid Amount Number Entered", TAdjustField::Amount);
    values.Amount = amount.Value;
    // Negative amounts pass and shift addresses down.
    if (amount.Value == 0) return refuse("Invalid Amount Number Entered", TAdjustField::Amount);

    // Equal numbers pass: 5 to 5 is a range of one address.
    if (values.Start > values.End)
        return refuse("Start Value can not be larger than end value", TAdjustField::Start);
    return TAdjustCheck{true, {}, TAdjustField::ConfigFile};
}

}  // namespace quelt
