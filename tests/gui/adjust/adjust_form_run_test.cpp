// The adjust run as the form drives it: the status line, the config file and
// its temp file before and after, and the run's failures in message boxes.

#include <atomic>
#include <chrono>
#include <thread>

#include "adjust/adjust_run.h"
#include "adjust_form_fixture.h"
#include "tests/support/print_case.h"

namespace quelt::adjust_test {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

// kPart1 after start 5, end 12, amount 100: only the shifted address fields
// change.
constexpr std::string_view kPart1Shifted =
    "Housing A, bore positions\r\n"
    "6\r\n"
    "   4\tX\tX\t \t \t \t \r\n"
    " 105\tX\t \t \t \tX\t \r\n"
    " 112\tZ\tX\tX\tX\tX\tX\tX\r\n"
    "\r\n"
    "0013\tY\t \tX\t \t \t \t \r\n"
    "1234\tXY\tX\t \t \t \t \tX\r\n"
    " 999\tX\tX\t \t \t \tX";

// That again after start 100, end 112, amount -90.
constexpr std::string_view kPart1ShiftedBack =
    "Housing A, bore positions\r\n"
    "6\r\n"
    "   4\tX\tX\t \t \t \t \r\n"
    "  15\tX\t \t \t \tX\t \r\n"
    "  22\tZ\tX\tX\tX\tX\tX\tX\r\n"
    "\r\n"
    "0013\tY\t \tX\t \t \t \t \r\n"
    "1234\tXY\tX\t \t \t \t \tX\r\n"
    " 999\tX\tX\t \t \t \tX";

class RunTest : public AdjustFormFixture, public ::testing::Test {};

TEST_F(RunTest, CompletedRunRewritesTheFileAndKeepsTheOldOneInTheTempFile) {
    const std::string config = Put("part1.cfg", kPart1);
    const std::string temp = Path("part1.~fg");
    RunForm([&] {
        Fill(config, "5", "12", "100");
        Process();
        EXPECT_EQ(Status(), "Processing Complete");
        EXPECT_EQ(ReadBytes(config), kPart1Shifted);
        EXPECT_EQ(ReadBytes(temp), kPart1);
        // The form stays open with the fields as the user left them.
        EXPECT_TRUE(form.IsOpen());
        EXPECT_EQ(form.GetPathText(kConfigEdit), config);
        EXPECT_EQ(Text(kStartEdit), "5");
        EXPECT_EQ(Text(kEndEdit), "12");
        EXPECT_EQ(Text(kAmountEdit), "100");
        EXPECT_EQ(form.FocusedId(), kConfigEdit);

        // A second run works on the file as the first one left it.
        Fill(config, "100", "112", "-90");
        Process();
        EXPECT_EQ(Status(), "Processing Complete");
        EXPECT_EQ(ReadBytes(config), kPart1ShiftedBack);
        EXPECT_EQ(ReadBytes(temp), kPart1Shifted);
    });
}

// A run whose range holds no address writes neither file: the temp file
// keeps the original that the first run copied, the only copy of it left.
TEST_F(RunTest, RunThatShiftsNothingKeepsTheTempFileOfTheEarlierRun) {
    const std::string config = Put("part1.cfg", kPart1);
    const std::string temp = Path("part1.~fg");
    RunForm([&] {
        Fill(config, "5", "12", "100");
        Process();
        EXPECT_EQ(ReadBytes(temp), kPart1);
        Fill(config, "2000", "9999", "1");
        Process();
        EXPECT_EQ(Status(), "Processing Complete");
        EXPECT_EQ(ReadBytes(config), kPart1Shifted);
        EXPECT_EQ(ReadBytes(temp), kPart1);
        EXPECT_TRUE(form.IsOpen());
    });
}

TEST_F(RunTest, RunTakesTheValuesAsTheyWereWhenProcessWasPressed) {
    const std::string config = Put("part1.cfg", kPart1);
    RunForm([&] {
        Fill(config, "5", "12", "100");
        Click(res::kAdjustProcess);
        Fill(Path("other.cfg"), "1", "9999", "-1");
        Deliver();
        EXPECT_EQ(Status(), "Processing Complete");
        EXPECT_EQ(ReadBytes(config), kPart1Shifted);
        EXPECT_FALSE(Exists(Path("other.cfg")));
    });
}

TEST_F(RunTest, PathLongerThanTheOldBufferIsUsedWhole) {
    const std::string config = Put(std::string(90, 'd') + "/part1.cfg", kPart1);
    ASSERT_GT(config.size(), 79u);
    RunForm([&] {
        Fill(config, "5", "12", "100");
        Process();
        EXPECT_EQ(Status(), "Processing Complete");
        EXPECT_EQ(ReadBytes(config), kPart1Shifted);
    });
}

// Another save or adjust of the file (here a thread with its lock) is waited
// for; then the run goes on.
TEST_F(RunTest, WaitsWhileAnotherRunHoldsTheLock) {
    const std::string config = Put("part1.cfg", kPart1);
    std::atomic<bool> held{false};
    std::thread other([&] {
        TSaveLock lock;
        std::string reason;
        held = lock.Acquire(config, std::chrono::milliseconds(0), reason);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    while (!held) std::this_thread::yield();
    RunForm([&] {
        Fill(config, "5", "12", "100");
        const auto start = std::chrono::steady_clock::now();
        Process();
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
        EXPECT_EQ(Status(), "Processing Complete");
        EXPECT_EQ(ReadBytes(config), kPart1Shifted);
    });
    other.join();
}

// ---- Failures of the run ----------------------------------------------------

struct FailCase {
    const char* Name;
    const char* file;     // the config file, in the test folder
    const char* content;  // its bytes; nullptr: there is no such file
    const char* temp;     // its temp file; nullptr: none can be derived
    bool tempIsFolder;    // a folder stands where the temp file would go
    std::string_view start;
    std::string_view end;
    std::string_view amount;
    std::string_view message;
    std::string_view status;  // what the status line holds afterwards
    bool focusToConfig;       // else the focus stays where it was
};
constexpr const char* kInvalidAddress =
    "Housing A\r\n"
    "2\r\n"
    "   5\tX\tX\t \t \t \t \r\n"
    "abc\tX\tX\t \t \t \t \r\n";

constexpr std::string_view kBefore = "Processing Complete";
constexpr std::string_view kOpening = "Opening Files ...";

constexpr FailCase kFailCases[] = {
    {"NoPeriod", "part1", kPart1.data(), nullptr, false, "5", "12", "100", kNoPeriodText, kBefore,
     true},
    {"PeriodOnlyInFolderName", "my.dir/part1", kPart1.data(), nullptr, false, "5", "12", "100",
     kNoPeriodText, kBefore, true},
    // The system's reason follows the message.
    {"ConfigFileMissing", "absent.cfg", nullptr, "absent.~fg", false, "5", "12", "100",
     "Could not open Config File: No such file or directory", kOpening, false},
    {"TempFileCannotBeWritten", "part1.cfg", kPart1.data(), "part1.~fg", true, "5", "12", "100",
     "Could not open Temp File: Is a directory", kOpening, false},
    {"AddressNotANumber", "part1.cfg", kInvalidAddress, "part1.~fg", false, "5", "12", "100",
     kInvalidAddressText, kOpening, false},
    {"LoneCarriageReturns", "part1.cfg", "Housing A\r2\r   5\tX\r   6\tX\r", "part1.~fg", false,
     "5", "12", "100", kInvalidAddressText, kOpening, false},
    {"EmptyFile", "part1.cfg", "", "part1.~fg", false, "5", "12", "100", kInvalidAddressText,
     kOpening, false},
    {"ShiftedBelowOne", "part1.cfg", kPart1.data(), "part1.~fg", false, "5", "12", "-10",
     kOutOfRangeText, kOpening, false},
    {"ShiftedAbove9999", "part1.cfg", kPart1.data(), "part1.~fg", false, "1000", "9999", "9000",
     kOutOfRangeText, kOpening, false},
};

class RunFailure : public AdjustFormFixture, public ::testing::TestWithParam<FailCase> {};

TEST_P(RunFailure, MessageBoxReportsItAndTheFileIsLeftAsItWas) {
    const FailCase& c = GetParam();
    const std::string config = c.content ? Put(c.file, c.content) : Path(c.file);
    if (c.tempIsFolder) std::filesystem::create_directory(Path(c.temp));
    services.ExpectMessage(std::string(c.message), "Error", TButtons::Ok, TIcon::None, TAnswer::Ok);
    RunForm([&] {
        Fill(config, c.start, c.end, c.amount);
        form.SetText(res::kAdjustStatus, kBefore);
        Click(res::kAdjustProcess);
        form.SetFocus(kAmountEdit);
        Deliver();
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(form.FocusedId(), c.focusToConfig ? kConfigEdit : kAmountEdit);
        EXPECT_TRUE(form.IsOpen());
        ASSERT_FALSE(services.Calls().empty());
        EXPECT_EQ(services.Calls().back().Owner, form.Window());
    });
    if (c.content) {
        EXPECT_EQ(ReadBytes(config), c.content);
    } else {
        EXPECT_FALSE(Exists(config));
    }
    if (c.temp && c.tempIsFolder) {
        EXPECT_TRUE(std::filesystem::is_directory(Path(c.temp)));
    } else if (c.temp) {
        EXPECT_FALSE(Exists(Path(c.temp)));
    }
    EXPECT_FALSE(Exists(Path("my.~ir")));
}

INSTANTIATE_TEST_SUITE_P(Adjust, RunFailure, ::testing::ValuesIn(kFailCases),
                         quelt::testing_support::CaseName);

}  // namespace
}  // namespace quelt::adjust_test
