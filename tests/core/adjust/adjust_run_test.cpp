/*
 * Checks the shifting of addresses in a config file: AdjustConfigFile gets a path, a range and an
 * amount, and the tests compare what it returns, what it passes to the outlets and the exact bytes
 * left on disk. On a completed run the config holds the new content and a temp file beside it,
 * named as TempPathFor says, the old. Three tables drive the parametrized suites, for temp names,
 * runs and failures; single tests add large content, repeated runs, links, locks and leftovers.
 * The runs work in scratch folders of their own, so the tests share no files and need no order.
 */
#include "adjust/adjust_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/core/config/test_files.h"
#include "tests/support/print_case.h"

namespace quelt {
namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

namespace fs = std::filesystem;
using namespace testing_files;
using namespace std::string_view_literals;

// ---- Temp path --------------------------------------------------------------

struct TempPathCase {
    const char* Name;
    std::string_view config;
    std::string_view temp;  // empty: no period in the file name
};

// The character after the last period of the file name becomes a tilde and the rest stays:
// "part1.cfg" gives "part1.~fg" and "part1.c" gives "part1.~". With nothing after the period the
// tilde is added. A period in a folder's name does not count, so "/data/my.dir/part1" has no temp
// path.
constexpr TempPathCase kTempPaths[] = {
    {"Extension", "part1.cfg", "part1.~fg"},
    {"InFolder", "/data/parts/part1.cfg", "/data/parts/part1.~fg"},
    {"PeriodInFolderOnly", "/data/my.dir/part1", ""},
    {"PeriodInFolderAndName", "/data/my.dir/part1.cfg", "/data/my.dir/part1.~fg"},
    {"NoPeriod", "part1", ""},
    {"EndsInPeriod", "part1.", "part1.~"},
    {"LastPeriodCounts", "part1.old.cfg", "part1.old.~fg"},
    {"OneLetterExtension", "part1.c", "part1.~"},
    {"HiddenName", ".cfg", ".~fg"},
    {"RelativeFolder", "../part1.cfg", "../part1.~fg"},
    {"FolderOnly", "/data/my.dir/", ""},
    {"Empty", "", ""},
    // A character of several bytes after the period goes whole: the name
    // stays UTF-8. A byte that starts no UTF-8 sequence goes alone.
    {"TwoByteCharacterAfterPeriod",
     "pr\xc3\xbc"
     "f.\xc3\xbc"
     "bung",
     "pr\xc3\xbc"
     "f.~bung"},
    {"ThreeByteCharacterAfterPeriod",
     "teil.\xe2\x82\xac"
     "1",
     "teil.~1"},
    {"Latin1ByteAfterPeriod",
     "teil.\xfc"
     "bung",
     "teil.~bung"},
    {"CutSequenceAfterPeriod", "teil.\xe2\x82", "teil.~\x82"},
};

class TempPathTest : public testing::TestWithParam<TempPathCase> {};

TEST_P(TempPathTest, ReplacesCharacterAfterPeriodOfName) {
    const TempPathCase& c = GetParam();
    // A text that no case wants, so a call that returns true without setting the path fails the
    // comparison below.
    std::string temp = "unchanged";
    EXPECT_EQ(TempPathFor(c.config, temp), !c.temp.empty());
    // After a false return the content of temp is left open: no case checks it.
    if (!c.temp.empty()) {
        EXPECT_EQ(temp, c.temp);
    }
}

INSTANTIATE_TEST_SUITE_P(Adjust, TempPathTest, testing::ValuesIn(kTempPaths),
                         quelt::testing_support::CaseName);

// ---- Runs on config files ---------------------------------------------------

// Records what a run passed to its outlets.
struct Outlets {
    std::vector<std::string> status;
    std::vector<std::string> errors;
    // The outlet keeps a pointer to this object, so the Outlets must stay in place until the run
    // has ended. The text is copied, as a view may point into a buffer that is gone when the test
    // compares.
    TTextOutlet Status() {
        return [this](std::string_view s) { status.emplace_back(s); };
    }
    std::vector<std::string> reasons;
    // One call adds to both lists, so errors[i] and reasons[i] belong together, and a call without
    // a reason still leaves an empty entry in reasons.
    TErrorOutlet Error() {
        return [this](std::string_view s, std::string_view reason) {
            errors.emplace_back(s);
            reasons.emplace_back(reason);
        };
    }
};

// One run on a file that holds `before`. An unchanged run gives the same text again in `after`; a
// refused one leaves `after` empty, and the test then compares the file with `before` instead.
struct RunCase {
    const char* Name;
    std::string_view before;
    // Both ends belong to the range. The test casts start, end and amount to std::int16_t, so a
    // case must keep them within -32768 to 32767; ResultFarBelow and ResultFarAbove use these two
    // limits as amounts.
    int start;
    int end;
    int amount;
    TAdjustEnd want;
    std::string_view after;  // the config file after a completed run
};

constexpr TAdjustEnd kDone = TAdjustEnd::Completed;
// Differs from kDone in that nothing was shifted or written; it still ends with the complete
// status and reports no error.
constexpr TAdjustEnd kUnchanged = TAdjustEnd::Unchanged;

// A well-formed file has a description line, a count line and then entry lines that begin with the
// address. The range 5 to 10 with amount 100 turns 5, 6, 9 and 10 into 105, 106, 109 and 110 and
// leaves 4 and 11. Results must lie in 1 to 9999: 5 - 4 = 1 and 9990 + 9 = 9999 pass, while 7 - 7
// = 0 and 9999 + 1 = 10000 refuse the whole run. The count must be a number from 0 to 9999 but
// need not match the entries: 1 with three entries passes.
constexpr RunCase kRuns[] = {
    {"RangeBoundsInclusive",
     "Part\r\n6\r\n   4\tA\r\n   5\tA\r\n   6\tA\r\n   9\tA\r\n  10\tA\r\n  11\tA\r\n", 5, 10, 100,
     kDone, "Part\r\n6\r\n   4\tA\r\n 105\tA\r\n 106\tA\r\n 109\tA\r\n 110\tA\r\n  11\tA\r\n"},
    {"StartEqualsEnd", "d\r\n3\r\n   4\tA\r\n   5\tZ\tX\r\n   6\tA\r\n", 5, 5, 10, kDone,
     "d\r\n3\r\n   4\tA\r\n  15\tZ\tX\r\n   6\tA\r\n"},
    {"NegativeAmountMakesDuplicates", "d\r\n3\r\n   5\tA\r\n  10\tA\r\n  12\tB\r\n", 10, 20, -5,
     kDone, "d\r\n3\r\n   5\tA\r\n   5\tA\r\n   7\tB\r\n"},
    {"ShiftedOnlyOnce", "d\r\n2\r\n   1\tA\r\n   2\tA\r\n", 1, 5, 1, kDone,
     "d\r\n2\r\n   2\tA\r\n   3\tA\r\n"},
    // The address field is the number a line starts with and the blanks
    // before it; a shifted one comes back right-justified in four columns,
    // the others stay as written.
    {"ShiftedAddressesJustifiedOthersAsWritten", "d\r\n2\r\n12\tZ\tX\r\n7\tD\r\n", 10, 20, 1, kDone,
     "d\r\n2\r\n  13\tZ\tX\r\n7\tD\r\n"},
    {"ZeroPaddedAddressAndCount", "d\r\n010\r\n0012\tA\r\n0100\tB\r\n", 50, 200, 5, kDone,
     "d\r\n010\r\n0012\tA\r\n 105\tB\r\n"},
    {"TabBeforeAddress", "d\r\n1\r\n\t12\tA\r\n", 12, 12, 1, kDone, "d\r\n1\r\n  13\tA\r\n"},
    {"FourDigitAddresses", "d\r\n3\r\n1234\tA\r\n 999\tB\r\n9998\tC\r\n", 999, 9000, 1, kDone,
     "d\r\n3\r\n1235\tA\r\n1000\tB\r\n9998\tC\r\n"},
    {"ResultBoundsOneAnd9999", "d\r\n2\r\n   5\tA\r\n9990\tB\r\n", 5, 5, -4, kDone,
     "d\r\n2\r\n   1\tA\r\n9990\tB\r\n"},
    {"ResultUpTo9999", "d\r\n1\r\n9990\tB\r\n", 9990, 9990, 9, kDone, "d\r\n1\r\n9999\tB\r\n"},
    {"SignedAddress", "d\r\n2\r\n+12\tA\r\n  -5\tB\r\n", 12, 12, 1, kDone,
     "d\r\n2\r\n  13\tA\r\n  -5\tB\r\n"},
    {"AddressesBeyondFourColumnsKept", "d\r\n3\r\n12345\tA\r\n-1000\tB\r\n   7\tC\r\n", 1, 9999, 1,
     kDone, "d\r\n3\r\n12345\tA\r\n-1000\tB\r\n   8\tC\r\n"},
    {"BlankLinesKept", "d\r\n2\r\n\r\n   7\tA\r\n\r\n \t \r\n  12\tB\r\n\r\n", 7, 7, 1, kDone,
     "d\r\n2\r\n\r\n   8\tA\r\n\r\n \t \r\n  12\tB\r\n\r\n"},
    {"CountLineKeptAsWritten", "  Part 7  \r\n +3 \t\r\n   7\tA\r\n", 7, 7, 1, kDone,
     "  Part 7  \r\n +3 \t\r\n   8\tA\r\n"},
    // No address in the range: neither file is written, so the temp file
    // keeps the copy an earlier run made.
    {"CountZero", "Nothing here\r\n0\r\n", 1, 9999, 5, kUnchanged, "Nothing here\r\n0\r\n"},
    {"Count9999", "d\r\n9999", 1, 9999, 5, kUnchanged, "d\r\n9999"},
    {"RangeAboveEveryAddress", "d\r\n2\r\n   7\tA\r\n 120\tB\r\n", 300, 9999, 10, kUnchanged,
     "d\r\n2\r\n   7\tA\r\n 120\tB\r\n"},
    {"RangeBetweenAddresses", "d\r\n2\r\n   7\tA\r\n 120\tB\r\n", 8, 119, -1, kUnchanged,
     "d\r\n2\r\n   7\tA\r\n 120\tB\r\n"},
    {"OnlyAddressesAfterCtrlZInRange", "d\r\n1\r\n   7\tA\r\n\x1a  12\tjunk\r\n", 10, 20, 1,
     kUnchanged, "d\r\n1\r\n   7\tA\r\n\x1a  12\tjunk\r\n"},
    {"CountNotUsed", "d\r\n1\r\n   7\tA\r\n   8\tB\r\n   9\tC\r\n", 8, 9, 10, kDone,
     "d\r\n1\r\n   7\tA\r\n  18\tB\r\n  19\tC\r\n"},
    {"LastLineWithoutLineEnd", "d\r\n2\r\n   7\tA\r\n   8\tB", 8, 8, 1, kDone,
     "d\r\n2\r\n   7\tA\r\n   9\tB"},
    {"LastLineOnlyAddress", "d\r\n1\r\n   8", 8, 8, 1, kDone, "d\r\n1\r\n   9"},
    {"LfOnly", "d\n2\n   7\tA\n  12\tB\n", 12, 12, 1, kDone, "d\n2\n   7\tA\n  13\tB\n"},
    {"MixedLineEnds", "d\n2\r\n   7\tA\n  12\tB\r\n", 7, 12, 1, kDone,
     "d\n2\r\n   8\tA\n  13\tB\r\n"},
    {"CtrlZAndWhatFollowsKept", "d\r\n1\r\n   7\tA\r\n\x1a  12\tjunk\r\n\r\x1a", 1, 99, 1, kDone,
     "d\r\n1\r\n   8\tA\r\n\x1a  12\tjunk\r\n\r\x1a"},
    {"CtrlZInsideEntryLine", "d\r\n1\r\n   7\tA\x1a\r\n", 7, 7, 1, kDone,
     "d\r\n1\r\n   8\tA\x1a\r\n"},
    {"EntryFieldsCopiedAsTheyStand", "d\r\n1\r\n  12\tZA\tX\t \t \tx\tX\t \r\n", 12, 12, 3, kDone,
     "d\r\n1\r\n  15\tZA\tX\t \t \tx\tX\t \r\n"},
    {"EightBitBytesKept", "Geh\xe4use \xb0\xff\r\n1\r\n   7\t\xc4\tX\r\n", 7, 7, 1, kDone,
     "Geh\xe4use \xb0\xff\r\n1\r\n   8\t\xc4\tX\r\n"},
    {"EmptyDescription", "\r\n1\r\n   7\tA\r\n", 7, 7, 1, kDone, "\r\n1\r\n   8\tA\r\n"},
    {"CrInDescriptionKept", "a\rb\r\n1\r\n   7\tA\r\n", 7, 7, 1, kDone, "a\rb\r\n1\r\n   8\tA\r\n"},
    // Refused before anything is written: the file and its old copy stay.
    {"ResultAbove9999", "d\r\n2\r\n   7\tA\r\n9999\tB\r\n", 9999, 9999, 1, TAdjustEnd::OutOfRange,
     ""},
    {"ResultZero", "d\r\n1\r\n   7\tA\r\n", 7, 7, -7, TAdjustEnd::OutOfRange, ""},
    {"ResultFarBelow", "d\r\n1\r\n   7\tA\r\n", 1, 10, -32768, TAdjustEnd::OutOfRange, ""},
    {"ResultFarAbove", "d\r\n1\r\n9999\tA\r\n", 1, 9999, 32767, TAdjustEnd::OutOfRange, ""},
    {"OutOfRangeInLastLine", "d\r\n3\r\n   1\tA\r\n   2\tA\r\n9000\tA\r\n", 1, 9999, 1000,
     TAdjustEnd::OutOfRange, ""},
    {"EmptyFile", "", 1, 9, 1, TAdjustEnd::InvalidAddress, ""},
    {"OnlyCtrlZ", "\x1a\r\n1\r\n   7\tA\r\n", 1, 9, 1, TAdjustEnd::InvalidAddress, ""},
    {"DescriptionOnly", "d\r\n", 1, 9, 1, TAdjustEnd::InvalidAddress, ""},
    {"NoLineEnd", "d", 1, 9, 1, TAdjustEnd::InvalidAddress, ""},
    {"CrOnlyFile", "d\r1\r   7\tA\r", 1, 9, 1, TAdjustEnd::InvalidAddress, ""},
    {"LoneCrInCountLine", "d\r\n1\r   7\tA\r\n", 1, 9, 1, TAdjustEnd::InvalidAddress, ""},
    {"LoneCrInEntryLine", "d\r\n2\r\n   7\tA\r   8\tB\r\n", 1, 9, 1, TAdjustEnd::InvalidAddress,
     ""},
    {"LoneCrInBlankLine", "d\r\n1\r\n\r\r\n   7\tA\r\n", 1, 9, 1, TAdjustEnd::InvalidAddress, ""},
    {"LoneCrAtEnd", "d\r\n1\r\n   7\tA\r", 1, 9, 1, TAdjustEnd::InvalidAddress, ""},
    {"CountLineEmpty", "d\r\n\r\n   7\tA\r\n", 1, 9, 1, TAdjustEnd::InvalidAddress, ""},
    {"CountNotANumber", "d\r\nthree\r\n   7\tA\r\n", 1, 9, 1, TAdjustEnd::InvalidAddress, ""},
    {"CountWithTextAfter", "d\r\n1 entry\r\n   7\tA\r\n", 1, 9, 1, TAdjustEnd::InvalidAddress, ""},
    {"CountNegative", "d\r\n-1\r\n   7\tA\r\n", 1, 9, 1, TAdjustEnd::InvalidAddress, ""},
    {"CountAbove9999", "d\r\n10000\r\n   7\tA\r\n", 1, 9, 1, TAdjustEnd::InvalidAddress, ""},
    {"AddressNotANumber", "d\r\n2\r\n   7\tA\r\n  ab\tB\r\n", 1, 9, 1, TAdjustEnd::InvalidAddress,
     ""},
    {"LineWithoutAddress", "d\r\n2\r\n   7\tA\r\n\tZ\tX\r\n", 1, 9, 1, TAdjustEnd::InvalidAddress,
     ""},
    {"SignWithoutDigits", "d\r\n1\r\n  +\tA\r\n", 1, 9, 1, TAdjustEnd::InvalidAddress, ""},
};

// The plain TESTs further down use this name too, but not this fixture. GoogleTest lists the
// parametrized ones under Adjust/AdjustRunTest, so the two suites stay apart.
class AdjustRunTest : public testing::TestWithParam<RunCase> {};

TEST_P(AdjustRunTest, RewritesOrLeavesConfigFile) {
    const RunCase& c = GetParam();
    TScratchDir folder;
    const fs::path config = folder.Path() / "part1.cfg";
    const fs::path temp = folder.Path() / "part1.~fg";
    WriteBytes(config, c.before);
    // The copy an earlier run left: only a completed run replaces it.
    const std::string earlierCopy = "earlier\r\n1\r\n   1\tA\r\n";
    WriteBytes(temp, earlierCopy);

    Outlets out;
    // An unchanged run has to set the count to 0 itself, since the 99 put here would fail the
    // check.
    std::size_t shifted = 99;
    // The lock wait is passed here because the parameter for the count of shifted addresses comes
    // after it; most other tests leave out both.
    const TAdjustEnd end = AdjustConfigFile(
        config.string(), static_cast<std::int16_t>(c.start), static_cast<std::int16_t>(c.end),
        static_cast<std::int16_t>(c.amount), out.Status(), out.Error(), kSaveLockWait, &shifted);
    EXPECT_EQ(end, c.want);
    if (c.want == kUnchanged) {
        EXPECT_EQ(shifted, 0u);
    } else if (c.want == kDone) {
        EXPECT_GT(shifted, 0u);
    }
    if (c.want == kDone || c.want == kUnchanged) {
        EXPECT_EQ(ReadBytes(config), c.after);
        // A completed run leaves the content it replaced in the temp file. An unchanged one must
        // not touch it, or the copy of the last real change would be lost.
        EXPECT_EQ(ReadBytes(temp), c.want == kDone ? c.before : earlierCopy);
        EXPECT_TRUE(out.errors.empty());
        // ASSERT and not EXPECT: back() on an empty vector is undefined, so the test has to stop
        // here.
        ASSERT_FALSE(out.status.empty());
        EXPECT_EQ(out.status.back(), kCompleteStatus);
    } else {
        EXPECT_EQ(ReadBytes(config), c.before);
        EXPECT_EQ(ReadBytes(temp), earlierCopy);
        // A refused run reports once, neither silently nor with one error for each bad line.
        EXPECT_EQ(out.errors.size(), 1u);
    }
    // The exact set of names, so a lock file or a half-written save left in the folder fails the
    // case as well.
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"part1.cfg", "part1.~fg"}));
}

INSTANTIATE_TEST_SUITE_P(Adjust, AdjustRunTest, testing::ValuesIn(kRuns),
                         quelt::testing_support::CaseName);

TEST(AdjustRunTest, LongDescriptionAndRestCopiedWhole) {
    // Longer than the 79 and 127 characters the fields were once read with.
    const std::string description(200, 'd');
    // With the three characters in front, 303 bytes follow the address. The address takes four
    // columns before and after the shift, so 7 to 8 changes a single byte of the file.
    const std::string rest = "\tZ\t" + std::string(300, 'r');
    const std::string before = description + "\r\n2\r\n   7" + rest + "\r\n  12\tB\r\n";
    TScratchDir folder;
    const fs::path config = folder.Path() / "part1.cfg";
    WriteBytes(config, before);
    Outlets out;
    ASSERT_EQ(AdjustConfigFile(config.string(), 7, 7, 1, out.Status(), out.Error()), kDone);
    EXPECT_EQ(ReadBytes(config), description + "\r\n2\r\n   8" + rest + "\r\n  12\tB\r\n");
}

// Big inputs of the kinds that were once cut or rewritten: a long binary tail
// after a Ctrl-Z stays whole, a binary file and a count of a million digits
// are refused, an address of a million digits stays as written.
TEST(AdjustRunTest, LargeOddContent) {
    std::string binary;
    // Because 7 is odd, each block of 256 bytes holds every byte value once, and adding the
    // block's number changes the order from block to block: the first starts 0, 7, 14, the second
    // 1, 8, 15. So CR, LF, NUL and Ctrl-Z all occur, in changing surroundings.
    for (int i = 0; i < 100 * 1024; ++i) binary += static_cast<char>((i * 7 + i / 256) & 0xFF);
    // In `binary` the first Ctrl-Z is at index 150 (150 * 7 = 1050 = 4 * 256 + 26), which ends the
    // text early. This copy has none, so the bytes beyond that point count as text too.
    std::string noCtrlZ = binary;
    std::replace(noCtrlZ.begin(), noCtrlZ.end(), '\x1a', '\x1b');
    const std::string millionDigits(1000000, '9');
    struct LargeCase {
        const char* Name;
        std::string before;
        TAdjustEnd want;
        std::string after;
    };
    // The range in the loop below is 7 to 7. A count of a million digits is above 9999 and refuses
    // the file, while an address of that length merely lies outside the range, and the 7 after it
    // is still shifted.
    const LargeCase cases[] = {
        {"BinaryTailAfterCtrlZ", "d\r\n1\r\n   7\tA\r\n\x1a" + binary, kDone,
         "d\r\n1\r\n   8\tA\r\n\x1a" + binary},
        {"BinaryFile", binary, TAdjustEnd::InvalidAddress, ""},
        {"BinaryFileWithoutCtrlZ", noCtrlZ, TAdjustEnd::InvalidAddress, ""},
        {"MillionDigitCount", "d\r\n" + millionDigits + "\r\n   7\tA\r\n",
         TAdjustEnd::InvalidAddress, ""},
        {"MillionDigitAddress", "d\r\n2\r\n" + millionDigits + "\tA\r\n   7\tB\r\n", kDone,
         "d\r\n2\r\n" + millionDigits + "\tA\r\n   8\tB\r\n"},
    };
    for (const LargeCase& c : cases) {
        TScratchDir folder;
        const fs::path config = folder.Path() / "part1.cfg";
        WriteBytes(config, c.before);
        Outlets out;
        EXPECT_EQ(AdjustConfigFile(config.string(), 7, 7, 1, out.Status(), out.Error()), c.want)
            << c.Name;
        // Compared inside EXPECT_TRUE, so that a mismatch prints the case's name and not a
        // megabyte of content.
        EXPECT_TRUE(ReadBytes(config) == (c.want == kDone ? c.after : c.before)) << c.Name;
        // No earlier copy is put in place here, so a refused run must not create a temp file at
        // all.
        EXPECT_EQ(fs::exists(folder.Path() / "part1.~fg"), c.want == kDone) << c.Name;
    }
}

// Killed runs leave temp files of the safe save and a lock file behind; a
// thousand of each name neither stop the next run nor stay after it.
TEST(AdjustRunTest, LeftoversOfKilledRunsGo) {
    TScratchDir folder;
    const fs::path config = folder.Path() / "part1.cfg";
    WriteBytes(config, "d\r\n1\r\n   7\tA\r\n");
    // Names such as ".part1.cfg.save0~" and ".part1.~fg.save999~": 2000 files in all, for the
    // saves of both the config and its temp copy.
    for (int i = 0; i < 1000; ++i)
        for (const char* base : {".part1.cfg.save", ".part1.~fg.save"})
            WriteBytes(folder.Path() / (base + std::to_string(i) + "~"), "leftover");
    // The file exists but no process holds the lock, so the run must get it in spite of the file.
    WriteBytes(folder.Path() / ".part1.cfg.lock~", "");
    Outlets out;
    ASSERT_EQ(AdjustConfigFile(config.string(), 7, 7, 1, out.Status(), out.Error()), kDone);
    EXPECT_EQ(ReadBytes(config), "d\r\n1\r\n   8\tA\r\n");
    // All 2001 leftovers must be gone after this one run, those of the temp file's saves as well
    // as the config's.
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"part1.cfg", "part1.~fg"}));
}

// A run waits for another that holds the lock, and then works on what that
// one left.
TEST(AdjustRunTest, WaitsForARunInAnotherProcess) {
    TScratchDir folder;
    const fs::path config = folder.Path() / "part1.cfg";
    WriteBytes(config, "d\r\n1\r\n   7\tA\r\n");
    THoldingChild other(
        [&](const THoldingChild::THold& hold) {
            TSaveLock lock;
            std::string reason;
            if (!lock.Acquire(config, std::chrono::milliseconds(0), reason)) return false;
            hold();
            // Saved while `lock` is still held, as it lives to the end of the lambda. The waiting
            // run therefore cannot read the file between the release of the lock and this save.
            return SafeSave(config, "d\r\n1\r\n  20\tA\r\n");
        },
        std::chrono::milliseconds(300));
    // The run may start only once the child has the lock. Otherwise it could come first and shift
    // the 7 that is still in the file.
    ASSERT_TRUE(other.Ready());
    Outlets out;
    EXPECT_EQ(AdjustConfigFile(config.string(), 1, 99, 1, out.Status(), out.Error()), kDone);
    EXPECT_TRUE(other.Release());
    // 20 + 1 = 21 shows that the config was read after the wait; a run that had read it before
    // would have written 8.
    EXPECT_EQ(ReadBytes(config), "d\r\n1\r\n  21\tA\r\n");
    // The copy, too, is of what the other process saved, not of the content the test began with.
    EXPECT_EQ(ReadBytes(folder.Path() / "part1.~fg"), "d\r\n1\r\n  20\tA\r\n");
}

TEST(AdjustRunTest, TempFileFollowsEachRun) {
    TScratchDir folder;
    const fs::path config = folder.Path() / "part1.cfg";
    const fs::path temp = folder.Path() / "part1.~fg";
    // The first address is unpadded and the last line has no line end, so the temp file matches
    // only if it is a copy byte for byte, not a text put together again.
    const std::string original = "d\r\n2\r\n7\tA\r\n  12\tB";
    WriteBytes(config, original);
    Outlets out;

    // 7 lies in 1 to 10 and becomes 7 + 5 = 12, now padded to four columns. The 12 already there
    // is outside the range, so the file then holds 12 twice.
    ASSERT_EQ(AdjustConfigFile(config.string(), 1, 10, 5, out.Status(), out.Error()), kDone);
    const std::string first = ReadBytes(config);
    EXPECT_EQ(first, "d\r\n2\r\n  12\tA\r\n  12\tB");
    EXPECT_EQ(ReadBytes(temp), original);

    // A run that shifts nothing keeps the first run's copy of the original.
    ASSERT_EQ(AdjustConfigFile(config.string(), 300, 9999, 1, out.Status(), out.Error()),
              kUnchanged);
    EXPECT_EQ(ReadBytes(config), first);
    EXPECT_EQ(ReadBytes(temp), original);

    // The second run works on what the first left.
    ASSERT_EQ(AdjustConfigFile(config.string(), 12, 12, 1, out.Status(), out.Error()), kDone);
    EXPECT_EQ(ReadBytes(config), "d\r\n2\r\n  13\tA\r\n  13\tB");
    EXPECT_EQ(ReadBytes(temp), first);
}

// The old content goes to the temp file itself: a link planted under the
// temp file's name is replaced, and the file it points to keeps its bytes.
// The copy is no more readable than the config it copies.
TEST(AdjustRunTest, TempCopyNeverGoesThroughALinkAndKeepsTheConfigsMode) {
    TScratchDir folder;
    const fs::path config = folder.Path() / "part1.cfg";
    const fs::path temp = folder.Path() / "part1.~fg";
    const std::string original = "d\r\n1\r\n   7\tA\r\n";
    WriteBytes(config, original);
    // Set outright, so that the mode expected below does not hang on the umask the test runs
    // under.
    fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write);
    WriteBytes(folder.Path() / "other.txt", "precious");
    // The target is relative and so resolved from the link's own folder: it is the other.txt
    // written just above.
    fs::create_symlink("other.txt", temp);
    Outlets out;

    ASSERT_EQ(AdjustConfigFile(config.string(), 7, 7, 1, out.Status(), out.Error()), kDone);
    EXPECT_EQ(ReadBytes(folder.Path() / "other.txt"), "precious");
    // is_symlink looks at the name itself. Reading the file and fs::status would both follow a
    // link, so the checks after this one could not tell a link from a plain file.
    EXPECT_FALSE(fs::is_symlink(temp));
    EXPECT_EQ(ReadBytes(temp), original);
    EXPECT_EQ(fs::status(temp).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(config), "d\r\n1\r\n   8\tA\r\n");
}

TEST(AdjustRunTest, StatusTextsInOrder) {
    TScratchDir folder;
    const fs::path config = folder.Path() / "part1.cfg";
    WriteBytes(config, "d\r\n2\r\n   5\tA\r\n   9\tB\r\n");
    Outlets out;
    ASSERT_EQ(AdjustConfigFile(config.string(), 5, 5, 1, out.Status(), out.Error()), kDone);
    // The 5 is in the range and brings the adjusting status; the 9 after it is not, and searching
    // is reported again before the end.
    const std::vector<std::string> want = {
        std::string(kOpeningStatus),   std::string(kProcessingStatus),
        std::string(kSearchingStatus), std::string(kAdjustingStatus),
        std::string(kSearchingStatus), std::string(kCompleteStatus)};
    EXPECT_EQ(out.status, want);
}

TEST(AdjustRunTest, FolderWithPeriodKeepsTempBesideConfig) {
    TScratchDir folder;
    const fs::path dir = folder.Path() / "my.dir";
    fs::create_directory(dir);
    WriteBytes(dir / "part1.cfg", "d\r\n1\r\n   7\tA\r\n");
    Outlets out;
    ASSERT_EQ(AdjustConfigFile((dir / "part1.cfg").string(), 7, 7, 1, out.Status(), out.Error()),
              kDone);
    // The temp file has to lie beside the config. Taking the period of the folder's name instead
    // would have led to "my.~ir/part1.cfg".
    EXPECT_EQ(Names(dir), (std::set<std::string>{"part1.cfg", "part1.~fg"}));
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"my.dir"});
}

TEST(AdjustRunTest, NameEndingInPeriodGetsTildeAppended) {
    TScratchDir folder;
    WriteBytes(folder.Path() / "part1.", "d\r\n1\r\n   7\tA\r\n");
    Outlets out;
    ASSERT_EQ(
        AdjustConfigFile((folder.Path() / "part1.").string(), 7, 7, 1, out.Status(), out.Error()),
        kDone);
    // No character follows the period that could be replaced, so the tilde is added, and the old
    // content still gets a name different from the config's.
    EXPECT_EQ(ReadBytes(folder.Path() / "part1.~"), "d\r\n1\r\n   7\tA\r\n");
    EXPECT_EQ(ReadBytes(folder.Path() / "part1."), "d\r\n1\r\n   8\tA\r\n");
}

// ---- Failures with files ----------------------------------------------------

enum class Trouble {
    NoPeriodInName,    // /x/my.dir/part1
    ConfigMissing,     // nothing to read
    ConfigIsFolder,    // a folder where the file should be
    TempIsFolder,      // the temp copy cannot be written
    NamedLikeTemp,     // part1.~fg would be its own temp file
    ConfigWriteFails,  // the disk fills while the new content is written
    LockHeld,          // another process holds the config's save lock throughout
};

struct TroubleCase {
    const char* Name;
    Trouble trouble;
    TAdjustEnd want;
    std::string_view message;
    // All statuses up to the failure, in order. A name without a period is refused before the
    // opening status, so its list is empty.
    std::vector<std::string_view> status;
    // Empty where the run turns down the name itself, as for NoPeriodInName and NamedLikeTemp. For
    // LockHeld it is the save lock's own text and not one of the system's.
    std::string_view reason;  // the system's, after the message
};

// The reasons of the system are the texts of ENOENT, EISDIR and EFBIG, the last being the error
// for a write beyond a process's file size limit. The 200 ms in LockHeld repeats the wait that the
// test passes to AdjustConfigFile, so the two must change together.
const TroubleCase kTroubles[] = {
    {"NoPeriodInName",
     Trouble::NoPeriodInName,
     TAdjustEnd::NoPeriod,
     "Could not find period in file name",
     {},
     ""},
    {"ConfigMissing",
     Trouble::ConfigMissing,
     TAdjustEnd::ConfigFileFailed,
     "Could not open Config File",
     {kOpeningStatus},
     "No such file or directory"},
    {"ConfigIsFolder",
     Trouble::ConfigIsFolder,
     TAdjustEnd::ConfigFileFailed,
     "Could not open Config File",
     {kOpeningStatus},
     "Is a directory"},
    {"TempIsFolder",
     Trouble::TempIsFolder,
     TAdjustEnd::TempFileFailed,
     "Could not open Temp File",
     {kOpeningStatus},
     "Is a directory"},
    {"NamedLikeTemp",
     Trouble::NamedLikeTemp,
     TAdjustEnd::TempFileFailed,
     "Could not open Temp File",
     {kOpeningStatus},
     ""},
    {"ConfigWriteFails",
     Trouble::ConfigWriteFails,
     TAdjustEnd::ConfigFileFailed,
     "Could not open Config File",
     {kOpeningStatus, kProcessingStatus, kSearchingStatus, kAdjustingStatus},
     "File too large"},
    {"LockHeld",
     Trouble::LockHeld,
     TAdjustEnd::ConfigFileFailed,
     "Could not open Config File",
     {kOpeningStatus},
     "another program is saving it (waited 200 ms)"},
};

class AdjustTroubleTest : public testing::TestWithParam<TroubleCase> {};

TEST_P(AdjustTroubleTest, ReportsAndLeavesConfigFile) {
    const TroubleCase& c = GetParam();
    TScratchDir folder;
    // Unpadded, so that the new content is longer than the old.
    const std::string before = "d\r\n1\r\n7\tA\r\n";
    fs::path config = folder.Path() / "part1.cfg";
    // What the scratch folder must hold after the run; the cases below change it where they put
    // other files there or expect a copy.
    std::set<std::string> names = {"part1.cfg"};
    switch (c.trouble) {
        case Trouble::NoPeriodInName:
            fs::create_directory(folder.Path() / "my.dir");
            config = folder.Path() / "my.dir" / "part1";
            names = {"my.dir"};
            break;
        case Trouble::ConfigMissing:
            names = {};
            break;
        case Trouble::ConfigIsFolder:
            fs::create_directory(config);
            break;
        case Trouble::TempIsFolder:
            fs::create_directory(folder.Path() / "part1.~fg");
            names = {"part1.cfg", "part1.~fg"};
            break;
        case Trouble::NamedLikeTemp:
            // The character after the period is a tilde already, so the temp path comes out the
            // same as the config's, and writing the copy would overwrite the file it is taken
            // from.
            config = folder.Path() / "part1.~fg";
            names = {"part1.~fg"};
            break;
        case Trouble::ConfigWriteFails:
            // The copy is written before the config, so it is there although the run fails.
            names = {"part1.cfg", "part1.~fg"};
            break;
        case Trouble::LockHeld:
            // The copy of an earlier run, which must stay too.
            WriteBytes(folder.Path() / "part1.~fg", "earlier");
            names = {"part1.cfg", "part1.~fg"};
            break;
    }
    // After the switch, which may have pointed config at another path. The two cases left out need
    // nothing, or a folder, under that name.
    if (c.trouble != Trouble::ConfigMissing && c.trouble != Trouble::ConfigIsFolder)
        WriteBytes(config, before);
    // Declared outside the if, so that the child keeps the lock while the run below tries to get
    // it. The lambda refers to config, which must not change from here on.
    std::optional<THoldingChild> holder;
    if (c.trouble == Trouble::LockHeld) {
        holder.emplace([&](const THoldingChild::THold& hold) {
            TSaveLock lock;
            std::string reason;
            if (!lock.Acquire(config, std::chrono::milliseconds(0), reason)) return false;
            hold();
            return true;
        });
        ASSERT_TRUE(holder->Ready());
    }

    // What the run reported, as one text, so that a child can hand it back.
    const auto run = [&]() -> int {
        Outlets out;
        const TAdjustEnd end = AdjustConfigFile(config.string(), 7, 7, 1, out.Status(), out.Error(),
                                                std::chrono::milliseconds(200));
        // One entry even when the reason is empty, because the error outlet is called exactly once
        // with whatever reason there is.
        const std::vector<std::string> reasons{std::string(c.reason)};
        EXPECT_EQ(out.reasons, reasons);
        // A failed EXPECT in a child process does not fail the test in the parent. The outcome is
        // therefore folded into the returned number, while the EXPECTs print the details.
        const bool asWanted =
            out.errors == std::vector<std::string>{std::string(c.message)} &&
            out.reasons == reasons &&
            out.status == std::vector<std::string>(c.status.begin(), c.status.end());
        EXPECT_EQ(out.errors, std::vector<std::string>{std::string(c.message)});
        EXPECT_EQ(out.status, std::vector<std::string>(c.status.begin(), c.status.end()));
        // 99 stands for wrong texts, so it must not be the value of an end that a case wants.
        return asWanted ? static_cast<int>(end) : 99;
    };
    // `before` is 11 bytes long and the new content 14, since the 7 becomes an 8 padded to four
    // columns. With 11 as the child's limit, the copy can be written and the config cannot.
    if (c.trouble == Trouble::ConfigWriteFails) {
        // Room for the temp copy, not for the longer new content.
        EXPECT_EQ(RunInChild(run, before.size()), static_cast<int>(c.want));
        EXPECT_EQ(ReadBytes(folder.Path() / "part1.~fg"), before);
    } else {
        EXPECT_EQ(run(), static_cast<int>(c.want));
    }
    // Released before the folder is listed at the end, since that list has no place for a lock
    // file.
    if (holder) {
        EXPECT_TRUE(holder->Release());
        EXPECT_EQ(ReadBytes(folder.Path() / "part1.~fg"), "earlier");
    }
    // Skips the cases where config is missing or a folder and there are no bytes to compare.
    if (fs::is_regular_file(config)) {
        EXPECT_EQ(ReadBytes(config), before);
    }
    if (c.trouble == Trouble::NoPeriodInName) {
        // The file lies one folder down in this case, so the list of the scratch folder would not
        // show a temp or lock file left beside it.
        EXPECT_EQ(Names(folder.Path() / "my.dir"), std::set<std::string>{"part1"});
    }
    EXPECT_EQ(Names(folder.Path()), names);
}

INSTANTIATE_TEST_SUITE_P(Adjust, AdjustTroubleTest, testing::ValuesIn(kTroubles),
                         quelt::testing_support::CaseName);

}  // namespace
}  // namespace quelt
