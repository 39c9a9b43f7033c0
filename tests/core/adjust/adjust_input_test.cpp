/*
 * Pins down how typed form fields turn into numbers and which complaint comes first when several
 * fields are bad. One table feeds single texts to ReadNumberField, the other feeds sets of four
 * fields to CheckAdjustFields and compares pass flag, message and focus. The two treat long texts
 * differently: ReadNumberField cuts to four characters, while the check refuses a number field
 * that is longer. The plain tests at the end look at the values the check hands back through its
 * second argument, on a pass and on a refusal.
 */
#include "adjust/adjust_input.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include "tests/support/print_case.h"

namespace quelt {
namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

struct FieldCase {
    const char* Name;
    std::string_view text;
    // True for a text without characters alone: a single blank is not empty and reads as 0.
    bool empty;
    // Text with no number at its start also gives 0, so the value by itself cannot tell "x7" from
    // "0".
    int value;
};

// At most four characters are read, and leading blanks or a sign use up that room: "   42" is cut
// to "   4" and gives 4, "12345" gives 1234. Reading then stops at the first character that does
// not fit, so "1 2" gives 1 and "+-3" gives 0.
constexpr FieldCase kFields[] = {
    {"Empty", "", true, 0},
    {"Digits", "12", false, 12},
    {"FourDigits", "9999", false, 9999},
    {"FiveDigitsCutToFour", "12345", false, 1234},
    {"TrailingText", "7x", false, 7},
    {"LeadingText", "x7", false, 0},
    {"SingleBlank", " ", false, 0},
    {"LeadingBlanks", "  42", false, 42},
    {"BlanksCountTowardsFour", "   42", false, 4},
    {"LeadingTab", "\t5", false, 5},
    {"Minus", "-3", false, -3},
    {"MinusFourChars", "-999", false, -999},
    {"Plus", "+12", false, 12},
    {"SignOnly", "-", false, 0},
    {"TwoSigns", "+-3", false, 0},
    {"LeadingZeros", "0012", false, 12},
    {"Zero", "0", false, 0},
    {"BlankInside", "1 2", false, 1},
    {"EightBit", "\xb2", false, 0},
};

class NumberFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(NumberFieldTest, ReadsAsTheFormDoes) {
    const FieldCase& c = GetParam();
    const TNumberField field = ReadNumberField(c.text);
    EXPECT_EQ(field.Empty, c.empty);
    EXPECT_EQ(field.Value, c.value);
}

// GoogleTest refuses duplicate case names and names with blanks or punctuation, so a new row needs
// a plain Name of its own.
INSTANTIATE_TEST_SUITE_P(Adjust, NumberFieldTest, testing::ValuesIn(kFields),
                         quelt::testing_support::CaseName);

struct CheckCase {
    const char* Name;
    // In the order config file, start, end, amount.
    TAdjustFields fields;
    std::string_view message;  // empty: every check passes
    // A pass is expected to report the config file field, which is why rows with an empty message
    // carry kConfig.
    TAdjustField focus;
};

constexpr TAdjustField kConfig = TAdjustField::ConfigFile;
constexpr TAdjustField kStart = TAdjustField::Start;
constexpr TAdjustField kEnd = TAdjustField::End;
constexpr TAdjustField kAmount = TAdjustField::Amount;

// Rows with more than one bad field fix the order of the checks: config, start, end, amount, and
// last start against end. FiveDigitStartAboveEnd shows that length comes before that comparison:
// 12345 cut to 1234 would still exceed 1000 and bring the other message, with the same focus.
constexpr CheckCase kChecks[] = {
    {"AllValid", {"part1.cfg", "5", "10", "100"}, "", kConfig},
    {"StartEqualsEnd", {"part1.cfg", "5", "5", "10"}, "", kConfig},
    {"NegativeAmount", {"part1.cfg", "5", "10", "-3"}, "", kConfig},
    {"EverythingEmpty", {"", "", "", ""}, "No Config File Entered", kConfig},
    {"NoConfigFile", {"", "5", "10", "1"}, "No Config File Entered", kConfig},
    {"BlankConfigFileIsNotEmpty", {" ", "5", "10", "1"}, "", kConfig},
    {"NoStart", {"part1.cfg", "", "", ""}, "No Start Number Entered", kStart},
    {"StartZero", {"part1.cfg", "0", "", ""}, "Invalid Start Number Entered", kStart},
    {"StartNegative", {"part1.cfg", "-3", "10", "1"}, "Invalid Start Number Entered", kStart},
    {"StartText", {"part1.cfg", "abc", "10", "1"}, "Invalid Start Number Entered", kStart},
    {"StartBlank", {"part1.cfg", " ", "10", "1"}, "Invalid Start Number Entered", kStart},
    {"NoEnd", {"part1.cfg", "5", "", ""}, "No End Number Entered", kEnd},
    {"EndZero", {"part1.cfg", "5", "0", "1"}, "Invalid End Number Entered", kEnd},
    {"EndBlank", {"part1.cfg", "5", " ", "1"}, "Invalid End Number Entered", kEnd},
    {"EndText", {"part1.cfg", "5", "abc", "1"}, "Invalid End Number Entered", kEnd},
    {"NoAmount", {"part1.cfg", "5", "10", ""}, "No Amount Number Entered", kAmount},
    {"AmountZero", {"part1.cfg", "5", "10", "0"}, "Invalid Amount Number Entered", kAmount},
    {"AmountText", {"part1.cfg", "5", "10", "abc"}, "Invalid Amount Number Entered", kAmount},
    {"AmountBlank", {"part1.cfg", "5", "10", " "}, "Invalid Amount Number Entered", kAmount},
    {"StartAboveEnd",
     {"part1.cfg", "10", "5", "1"},
     "Start Value can not be larger than end value",
     kStart},
    // Start above end is looked at only when the other fields pass.
    {"StartAboveEndButNoAmount", {"part1.cfg", "10", "5", ""}, "No Amount Number Entered", kAmount},
    {"StartAboveEndButEndInvalid",
     {"part1.cfg", "10", "-5", "1"},
     "Invalid End Number Entered",
     kEnd},
    {"StartAboveEndButNoConfig", {"", "10", "5", "1"}, "No Config File Entered", kConfig},
    // More than the field's 4 characters is an invalid value, never cut.
    {"FiveDigitStart", {"part1.cfg", "12345", "2000", "1"}, "Invalid Start Number Entered", kStart},
    {"FiveDigitStartAboveEnd",
     {"part1.cfg", "12345", "1000", "1"},
     "Invalid Start Number Entered",
     kStart},
    {"BlanksMakeStartLong",
     {"part1.cfg", "   42", "50", "1"},
     "Invalid Start Number Entered",
     kStart},
    {"FiveDigitEnd", {"part1.cfg", "1", "99999", "1"}, "Invalid End Number Entered", kEnd},
    {"TrailingTextMakesEndLong",
     {"part1.cfg", "1", "12abc", "1"},
     "Invalid End Number Entered",
     kEnd},
    {"AmountMinus1000",
     {"part1.cfg", "1", "20", "-1000"},
     "Invalid Amount Number Entered",
     kAmount},
    {"Amount10000", {"part1.cfg", "1", "20", "10000"}, "Invalid Amount Number Entered", kAmount},
    {"FourCharacterAmount", {"part1.cfg", "1", "20", "-999"}, "", kConfig},
    // Characters, not bytes: "1\u00e4\u00e4" is three characters in five bytes.
    {"Utf8CharactersCounted", {"part1.cfg", "1\xc3\xa4\xc3\xa4", "20", "1"}, "", kConfig},
    {"FiveUtf8Characters",
     {"part1.cfg", "1\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", "20", "1"},
     "Invalid Start Number Entered",
     kStart},
    {"FiveLatin1Bytes",
     {"part1.cfg", "1234\xb0", "2000", "1"},
     "Invalid Start Number Entered",
     kStart},
    // A long text is looked at in its field's turn.
    {"LongAmountButNoEnd", {"part1.cfg", "1", "", "-1000"}, "No End Number Entered", kEnd},
};

class CheckFieldsTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckFieldsTest, FirstFailingCheckSpeaks) {
    const CheckCase& c = GetParam();
    TAdjustValues values;
    const TAdjustCheck check = CheckAdjustFields(c.fields, values);
    // The table has no pass flag of its own; an empty message stands for it.
    EXPECT_EQ(check.Passed, c.message.empty());
    EXPECT_EQ(check.Message, c.message);
    EXPECT_EQ(check.Focus, c.focus);
}

INSTANTIATE_TEST_SUITE_P(Adjust, CheckFieldsTest, testing::ValuesIn(kChecks),
                         quelt::testing_support::CaseName);

// Registered as CheckFieldsTest, while the table cases run as Adjust/CheckFieldsTest, so a test
// filter for one suite name does not select the other.
TEST(CheckFieldsTest, StoresEachValueAsConverted) {
    TAdjustValues values;
    // "1234" just fills the four characters allowed, and "-3x" is short enough to pass, with the
    // text after the number dropped.
    ASSERT_TRUE(CheckAdjustFields({"part1.cfg", "1234", "2000", "-3x"}, values).Passed);
    EXPECT_EQ(values.ConfigPath, "part1.cfg");
    EXPECT_EQ(values.Start, 1234);
    EXPECT_EQ(values.End, 2000);
    EXPECT_EQ(values.Amount, -3);

    // A refusal keeps what was converted before it.
    TAdjustValues partial;
    // Start has passed its checks and is stored before End is refused for being 0, so callers
    // cannot take a filled value as a sign of success.
    EXPECT_FALSE(CheckAdjustFields({"a.cfg", "7", "0", "1"}, partial).Passed);
    EXPECT_EQ(partial.Start, 7);
    EXPECT_EQ(partial.End, 0);
}

TEST(CheckFieldsTest, ConfigPathIsNeverCut) {
    // 210 characters in all: the limit of four belongs to the number fields, not to the path.
    const std::string longPath = "/data/" + std::string(200, 'p') + ".cfg";
    TAdjustValues values;
    ASSERT_TRUE(CheckAdjustFields({longPath, "1", "2", "3"}, values).Passed);
    EXPECT_EQ(values.ConfigPath, longPath);
}

}  // namespace
}  // namespace quelt
