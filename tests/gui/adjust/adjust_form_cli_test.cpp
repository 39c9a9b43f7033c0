// quelt-adjust and the Config Adjust form, given the same file and the same
// four texts, leave the same bytes in the config file and its temp file and
// report the same message.

#include "adjust/adjust_run.h"
#include "adjust_form_fixture.h"
#include "tests/support/print_case.h"
#include "tests/support/run_program.h"

namespace quelt::adjust_test {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

// One row feeds both sides: the same content and the same three texts go to the form and to the
// program, and message alone decides which outcome is expected of both.
struct SameCase {
    const char* Name;
    const char* content;
    std::string_view start;
    std::string_view end;
    std::string_view amount;
    std::string_view message;  // empty: the run completes
};
// Bare line feeds, blank lines and no final line end. The 010 on the second line also lies in the
// range 7 to 12 that this content is run with, so if only one side shifted it, the byte comparison
// would fail.
constexpr const char* kUnpaddedAndBlank =
    "Bracket\n"
    " 010 \n"
    "7\tD\tX\tX\t \t \t \t \n"
    "\n"
    "\n"
    "  12\tZ\tX\t \t \t \tX\t \n"
    "0012\tZZ\t \t \t \t \t \tX";

// RangeOfOne reaches the top of the range, 1234 + 8765 = 9999, while OutOfRange would turn 5 into
// 0. ShiftDown makes 5 a second 4 and still completes. A row with an empty message must change its
// file, as the test checks that too.
constexpr SameCase kSameCases[] = {
    {"Shift", kPart1.data(), "5", "12", "100", ""},
    {"ShiftDown", kPart1.data(), "5", "9999", "-1", ""},
    {"RangeOfOne", kPart1.data(), "1234", "1234", "8765", ""},
    {"FiveDigitEnd", kPart1.data(), "1", "99999", "1", "Invalid End Number Entered"},
    {"AmountMinus1000", kPart1.data(), "5", "12", "-1000", "Invalid Amount Number Entered"},
    {"TrailingText", kPart1.data(), "4x", "5 6", "+3z", ""},
    {"UnpaddedZeroPaddedBlankLines", kUnpaddedAndBlank, "7", "12", "-2", ""},
    {"StartBlank", kPart1.data(), " ", "12", "1", "Invalid Start Number Entered"},
    {"EndEmpty", kPart1.data(), "5", "", "1", "No End Number Entered"},
    {"AmountZero", kPart1.data(), "5", "12", "0", "Invalid Amount Number Entered"},
    {"StartAboveEnd", kPart1.data(), "12", "5", "1",
     "Start Value can not be larger than end value"},
    {"OutOfRange", kPart1.data(), "5", "12", "-5", kOutOfRangeText},
    {"AddressNotANumber", "x\r\n1\r\nab\tX\tX\t \t \t \t \r\n", "5", "12", "1",
     kInvalidAddressText},
};

class SameAsCli : public AdjustFormFixture, public ::testing::TestWithParam<SameCase> {};

TEST_P(SameAsCli, ConfigAndTempFileBytesAndMessageAgree) {
    const SameCase& c = GetParam();
    // Separate folders keep the two runs off each other's files, while the equal file name gives
    // both temp files the same name.
    const std::string formConfig = Put("form/part1.cfg", c.content);
    const std::string cliConfig = Put("cli/part1.cfg", c.content);

    // Scripted before the form runs, since the message box is answered during Process.
    if (!c.message.empty())
        services.ExpectMessage(std::string(c.message), "Error", TButtons::Ok, TIcon::None,
                               TAnswer::Ok);
    RunForm([&] {
        Fill(formConfig, c.start, c.end, c.amount);
        Process();
        EXPECT_EQ(Status() == "Processing Complete", c.message.empty()) << Status();
    });

    const testing_support::TProgramRun cli =
        testing_support::RunProgram({QUELT_ADJUST_BINARY, cliConfig, std::string(c.start),
                                     std::string(c.end), std::string(c.amount)});
    EXPECT_EQ(cli.Code, c.message.empty() ? 0 : 1);
    const std::string& err = cli.Err;
    if (c.message.empty()) {
        EXPECT_TRUE(err.starts_with("quelt-adjust: ")) << err;
        EXPECT_TRUE(
            err.ends_with(" shifted; the old file is kept as " + Path("cli/part1.~fg") + "\n"))
            << err;
    } else {
        const std::string prefix = "quelt-adjust: ";
        // Stops the test here on a mismatch, because substr below throws if the output is shorter
        // than the prefix.
        ASSERT_EQ(err.rfind(prefix, 0), 0u) << err;
        const std::string text = err.substr(prefix.size());
        // Only the text up to the first colon or line break is compared, so a row's message can
        // contain neither.
        EXPECT_EQ(text.substr(0, text.find_first_of(":\n")), c.message) << err;
    }

    EXPECT_EQ(ReadBytes(cliConfig), ReadBytes(formConfig));
    EXPECT_EQ(Exists(Path("cli/part1.~fg")), Exists(Path("form/part1.~fg")));
    EXPECT_EQ(ReadBytes(Path("cli/part1.~fg")), ReadBytes(Path("form/part1.~fg")));
    // Without this, two sides that both left the file alone would agree and pass.
    if (c.message.empty()) {
        EXPECT_NE(ReadBytes(formConfig), c.content);
    }
}

INSTANTIATE_TEST_SUITE_P(Adjust, SameAsCli, ::testing::ValuesIn(kSameCases),
                         quelt::testing_support::CaseName);

}  // namespace
}  // namespace quelt::adjust_test
