/*
 * Checks how a configuration file is read, written and saved, and how its entry lines are ordered.
 * The layout is a description line, a count line and then that many entry lines; the read tests
 * feed it in as raw bytes, the write tests compare the exact bytes produced, and the round trips
 * join both. The save tests carry a TFileState from the read to SaveConfigFile, which refuses to
 * write when the disk no longer agrees with it and hands back the state it found for the next
 * attempt. The last table fixes the comparison behind the sorted list.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "io/text_stream.h"
#include "test_files.h"
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

namespace fs = std::filesystem;
using namespace testing_files;
using namespace std::string_view_literals;

// Entry lines as the form builds them.
constexpr std::string_view kLine7D = "   7\tD\tX\tX\t \t \t \t ";
// With a one-character second field a line has 18 characters, and with two it has 19, so both stay
// within the 20 characters read at a time.
constexpr std::string_view kLine12Z = "  12\tZ\tX\t \t \t \tX\t ";
constexpr std::string_view kLine12ZA = "  12\tZA\t \t \t \t \t \tX";

// ---- Reading ----------------------------------------------------------------

struct ReadCase {
    const char* Name;
    // Raw file content, line ends included, since the reader has to cope with both CR LF and LF
    // alone.
    std::string_view bytes;
    std::string_view description;
    // Has as many elements as the count line asks for, not as many as the bytes contain.
    std::vector<std::string_view> lines;
};

// The count decides the result: "010" is decimal ten, "1 entry" is 1, and "abc", "-2" and "40000"
// give no lines at all. A count of 3 with one line present yields two empty ones. Literals with a
// NUL inside carry the sv suffix, because otherwise their length would end at that NUL. "Pr\xfc"
// and "fung" are separate literals because the 'f' would be read as another hex digit of the
// escape.
const ReadCase kReadCases[] = {
    {"Canonical",
     "Part 7\r\n2\r\n   7\tD\tX\tX\t \t \t \t \r\n  12\tZ\tX\t \t \t \tX\t \r\n",
     "Part 7",
     {kLine7D, kLine12Z}},
    {"LfOnly",
     "Part 7\n2\n   7\tD\tX\tX\t \t \t \t \n  12\tZ\tX\t \t \t \tX\t \n",
     "Part 7",
     {kLine7D, kLine12Z}},
    {"CountZero", "Nothing\r\n0\r\n", "Nothing", {}},
    {"CountZeroIgnoresLines", "d\r\n0\r\n   7\tD\tX\tX\t \t \t \t \r\n", "d", {}},
    {"LeadingZeroCount",
     "d\r\n010\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n",
     "d",
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    {"FewerLinesThanCount", "d\r\n3\r\n   7\tD\tX\tX\t \t \t \t \r\n", "d", {kLine7D, "", ""}},
    {"MoreLinesThanCount",
     "d\r\n1\r\n   7\tD\tX\tX\t \t \t \t \r\n  12\tZ\tX\t \t \t \tX\t \r\n",
     "d",
     {kLine7D}},
    {"CountNotANumber", "d\r\nabc\r\n   7\tD\tX\tX\t \t \t \t \r\n", "d", {}},
    {"CountAbove16Bits", "d\r\n40000\r\n   7\tD\tX\tX\t \t \t \t \r\n", "d", {}},
    {"CountNegative", "d\r\n-2\r\n   7\tD\tX\tX\t \t \t \t \r\n", "d", {}},
    {"CountWithTrailingText", "d\r\n1 entry\r\n   7\tD\tX\tX\t \t \t \t \r\n", "d", {kLine7D}},
    {"EmptyDescription", "\r\n1\r\n   7\tD\tX\tX\t \t \t \t \r\n", "", {kLine7D}},
    {"HandMadeLinesUnchanged",
     "d\r\n2\r\n7\tD\tx\tX\t \t \t \t \r\n\r\n",
     "d",
     {"7\tD\tx\tX\t \t \t \t ", ""}},
    {"CtrlZEndsTheFile",
     "d\r\n2\r\n   7\tD\tX\tX\t \t \t \t \r\n\x1a  12\tZ\tX\t \t \t \tX\t \r\n",
     "d",
     {kLine7D, ""}},
    {"EightBitBytes",
     "Pr\xfc"
     "fung \xe9\xff\r\n1\r\n   7\t\xc4\tX\tX\t \t \t \t \r\n",
     "Pr\xfc"
     "fung \xe9\xff",
     {"   7\t\xc4\tX\tX\t \t \t \t "}},
    // A line is read 20 characters at a time: the rest of a longer one
    // becomes the next line.
    {"LongLineSplits",
     "d\r\n2\r\n12345678901234567890ABC\r\n",
     "d",
     {"12345678901234567890", "ABC"}},
    {"EmptyFile", "", "", {}},
    {"NulBytesKept", "d\0e\r\n1\r\n   7\t\0\tX\r\n"sv, "d\0e"sv, {"   7\t\0\tX"sv}},
};

class ReadConfigTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadConfigTest, GivesDescriptionAndLines) {
    const ReadCase& c = GetParam();
    TInStream in;
    // Reads straight from memory, so these cases test the parsing without the file system.
    in.OpenText(c.bytes);
    TConfigFile file;
    ReadConfig(in, file);
    EXPECT_EQ(file.Description, c.description);
    // Must stop the test on a mismatch, because the loop below indexes both vectors by the
    // expected size.
    ASSERT_EQ(file.Lines.size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(file.Lines[i], c.lines[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Config, ReadConfigTest, testing::ValuesIn(kReadCases),
                         quelt::testing_support::CaseName);

TEST(ReadConfigTest, DescriptionLongerThan79SpillsIntoCount) {
    // The 80th character is read as the count: "7" then the rest of that line.
    const std::string bytes = std::string(79, 'a') + "7\r\n" + std::string(kLine7D) + "\r\n";
    // The description read stops after 79 characters without skipping the rest of its line, so the
    // next read starts at the "7".
    TInStream in;
    in.OpenText(bytes);
    TConfigFile file;
    ReadConfig(in, file);
    EXPECT_EQ(file.Description, std::string(79, 'a'));
    // A count of 7 with a single entry line behind it still gives seven elements, as in the table
    // row with fewer lines than the count.
    EXPECT_EQ(file.Lines.size(), 7u);
    EXPECT_EQ(file.Lines[0], "   7\tD\tX\tX\t \t \t \t ");
}

TEST(ReadConfigFileTest, MissingFileFailsAndLeavesNothing) {
    TScratchDir folder;
    // Starts with old content, so the test shows that a failed read clears the object instead of
    // leaving the previous file's data in it.
    TConfigFile file{"old", {"line"}};
    EXPECT_FALSE(ReadConfigFile(folder.Path() / "none.cfg", file));
    EXPECT_TRUE(file.Description.empty());
    EXPECT_TRUE(file.Lines.empty());
}

// Cases for reading the description alone, without the count or the entries; a file that ends
// after its first line is therefore good input.
struct DescriptionCase {
    const char* Name;
    std::string_view bytes;
    std::string_view want;
};

// The limit of 79 characters is the one the full reader uses, but here the rest of a longer line
// is simply dropped.
constexpr DescriptionCase kDescriptions[] = {
    {"FirstLine", "Housing A\r\n1\r\n   7\tD\tX\tX\t \t \t \t \r\n", "Housing A"},
    {"LfOnly", "Housing A\n1\n", "Housing A"},
    {"NoLineEnd", "Housing A", "Housing A"},
    {"EmptyLine", "\r\n0\r\n", ""},
    {"EmptyFile", "", ""},
    {"CutTo79",
     "012345678901234567890123456789012345678901234567890123456789012345678901234567890123\r\n",
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678"},
    {"EightBit", "\xe4\xf6\xfc\xdf\r\n", "\xe4\xf6\xfc\xdf"},
};

class ReadDescriptionTest : public testing::TestWithParam<DescriptionCase> {};

TEST_P(ReadDescriptionTest, TakesFirstLine) {
    TScratchDir folder;
    WriteBytes(folder.Path() / "part.cfg", GetParam().bytes);
    // The old text must be replaced even when the file is empty; that case succeeds with an empty
    // description, unlike a file that cannot be read.
    std::string description = "old";
    ASSERT_TRUE(ReadConfigDescription(folder.Path() / "part.cfg", description));
    EXPECT_EQ(description, GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Config, ReadDescriptionTest, testing::ValuesIn(kDescriptions),
                         quelt::testing_support::CaseName);

TEST(ReadDescriptionTest, UnreadableFileGivesEmptyDescription) {
    TScratchDir folder;
    std::string description = "old";
    EXPECT_FALSE(ReadConfigDescription(folder.Path() / "none.cfg", description));
    EXPECT_TRUE(description.empty());
    description = "old";
    // A folder is given as the path: it exists but cannot be read as a file, and has to fail in
    // the same way as a missing one.
    EXPECT_FALSE(ReadConfigDescription(folder.Path(), description));
    EXPECT_TRUE(description.empty());
}

// ---- Writing ----------------------------------------------------------------

TEST(ConfigFileTextTest, WritesLayoutWithCrLf) {
    EXPECT_EQ(ConfigFileText("Part 7", {std::string(kLine7D), std::string(kLine12Z)}),
              "Part 7\r\n2\r\n   7\tD\tX\tX\t \t \t \t \r\n  12\tZ\tX\t \t \t \tX\t \r\n");
    EXPECT_EQ(ConfigFileText("", {}), "\r\n0\r\n");
    // The writer cuts the description to 79 characters. A longer one would spill into the count
    // when the file is read again.
    EXPECT_EQ(ConfigFileText(std::string(85, 'd'), {}), std::string(79, 'd') + "\r\n0\r\n");
}

struct RoundTripCase {
    const char* Name;
    std::string_view description;
    std::vector<std::string_view> lines;
};

// Holds what a careless writer would tidy up: an empty line in the middle, lines without padding,
// a description of one blank, and bytes from \x80 to \xff. Twelve lines make the count two digits
// long.
const RoundTripCase kRoundTrips[] = {
    {"Typical", "Housing, side A", {kLine7D, kLine12Z, kLine12ZA}},
    {"EmptyDescription", "", {kLine7D}},
    {"OneBlankDescription", " ", {kLine12Z}},
    {"Description79",
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678",
     {kLine7D}},
    {"EightBit", "\xe4\xf6\xfc \xdf \x80\x9f\xa0\xff", {"   7\t\xe9\tX\tX\t \t \t \t "}},
    {"HandMade", "d", {"7\tD\tx\tX\t \t \t \t ", "12\t\t\t", "", "   9\tQ"}},
    {"ManyLines", "d", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
};

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, WrittenFileReadsBackTheSame) {
    const RoundTripCase& c = GetParam();
    TScratchDir folder;
    const fs::path path = folder.Path() / "part.cfg";
    // The table holds views, while the writer and the final comparison work with owned strings.
    const std::vector<std::string> lines(c.lines.begin(), c.lines.end());
    ASSERT_TRUE(WriteConfigFile(path, c.description, lines));

    TConfigFile file;
    ASSERT_TRUE(ReadConfigFile(path, file));
    EXPECT_EQ(file.Description, c.description);
    EXPECT_EQ(file.Lines, lines);

    // Saved again without edits, the file keeps every byte.
    const std::string before = ReadBytes(path);
    // Writes from what was read, not from the table, so that anything lost in reading would show
    // up as a difference in the bytes.
    ASSERT_TRUE(WriteConfigFile(path, file.Description, file.Lines));
    EXPECT_EQ(ReadBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(Config, RoundTripTest, testing::ValuesIn(kRoundTrips),
                         quelt::testing_support::CaseName);

// The third field of the order is a byte above ASCII: "z" then TAB sorts before "ZA", and \xc4
// comes after both. Sorting must therefore leave these four lines where they are.
TEST(RoundTripTest, OpenAndSaveThroughTheSortedListKeepsBytes) {
    // A file in the layout the form writes: lines in list order, 8-bit text.
    const std::string bytes =
        "Geh\xe4use \xb0 Seite A\r\n4\r\n"
        "   7\tD\tX\tX\t \t \t \t \r\n"
        "  12\tz\tX\t \t \t \tX\t \r\n"
        "  12\tZA\t \t \t \t \t \tX\r\n"
        "  12\t\xc4\tX\t \t \t \tX\t \r\n";
    TScratchDir folder;
    const fs::path path = folder.Path() / "part.cfg";
    WriteBytes(path, bytes);

    TConfigFile file;
    ASSERT_TRUE(ReadConfigFile(path, file));
    TEntryList list;
    // Only the lines are moved out; the description stays in the object and is used for the write
    // below.
    list.Assign(std::move(file.Lines));
    ASSERT_TRUE(WriteConfigFile(path, file.Description, list.Lines()));
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST(WriteConfigFileTest, FailedWriteKeepsOldFile) {
    TScratchDir folder;
    // The folder "missing" does not exist, so there is nowhere to write the file; the call has to
    // report that and leave nothing at the path.
    const fs::path path = folder.Path() / "missing" / "part.cfg";
    EXPECT_FALSE(WriteConfigFile(path, "d", {std::string(kLine7D)}));
    EXPECT_FALSE(fs::exists(path));
}

// ---- Saving over a file that may have changed -------------------------------

enum class DiskChange {
    None,
    Content,   // other bytes of the same size, and the old time put back
    Time,      // the same bytes, a later time
    Size,      // a line added
    Removed,   // the file is gone
    LockHeld,  // another process holds the file's save lock
};

struct SaveCheckCase {
    const char* Name;
    DiskChange change;
    // When false, the save gets a null state and replaces whatever is on disk.
    bool check;  // the save is to be made over the file as it was read
    TConfigSave want;
};

// A changed file and a held lock have different results: Changed can be answered with a replace,
// while Failed means the save could not go ahead.
constexpr SaveCheckCase kSaveChecks[] = {
    {"UnchangedIsSaved", DiskChange::None, true, TConfigSave::Saved},
    {"OtherContentOfTheSameSizeAndTime", DiskChange::Content, true, TConfigSave::Changed},
    {"OnlyTheTime", DiskChange::Time, true, TConfigSave::Changed},
    {"TheSize", DiskChange::Size, true, TConfigSave::Changed},
    {"Removed", DiskChange::Removed, true, TConfigSave::Changed},
    {"WithoutCheckReplacesAChangedFile", DiskChange::Content, false, TConfigSave::Saved},
    {"LockHeldByAnotherProcess", DiskChange::LockHeld, true, TConfigSave::Failed},
};

class SaveCheckTest : public testing::TestWithParam<SaveCheckCase> {};

// Reads the file, makes one change behind the reader's back, saves, and then checks the result,
// the bytes on disk and the state handed back. Later saves show that a returned or freshly read
// state is good for another round.
TEST_P(SaveCheckTest, SavesOnlyOverTheFileAsItWasRead) {
    const SaveCheckCase& c = GetParam();
    TScratchDir folder;
    const fs::path path = folder.Path() / "part.cfg";
    const std::string read = "Bore\r\n1\r\n" + std::string(kLine7D) + "\r\n";
    WriteBytes(path, read);
    TConfigFile file;
    TFileState opened;
    ASSERT_TRUE(ReadConfigFile(path, file, opened));
    EXPECT_EQ(file.Lines, std::vector<std::string>{std::string(kLine7D)});
    // The state keeps the whole content, which is how a change that leaves size and time alike can
    // be detected.
    EXPECT_EQ(opened.Bytes, read);

    // Follows what the disk should hold after the change, to prove later that a refused save wrote
    // nothing.
    std::string onDisk = read;
    // Filled only in the lock case, and declared outside the switch so that the holder lives on
    // through the save.
    std::optional<THoldingChild> holder;
    // Taken before any write, so that the content case can put it back.
    const auto time = fs::last_write_time(path);
    switch (c.change) {
        case DiskChange::Content:
            onDisk[0] = 'b';
            WriteBytes(path, onDisk);
            // With size and time both restored, "Bore" turned into "bore" is visible in the bytes
            // alone.
            fs::last_write_time(path, time);
            break;
        case DiskChange::Time:
            fs::last_write_time(path, time + std::chrono::seconds(2));
            break;
        case DiskChange::Size:
            onDisk += std::string(kLine12Z) + "\r\n";
            WriteBytes(path, onDisk);
            break;
        case DiskChange::Removed:
            fs::remove(path);
            // The bytes of a removed file are expected to read as empty.
            onDisk.clear();
            break;
        case DiskChange::LockHeld:
            // The lock is local to this function and stays held for as long as hold() runs. It is
            // requested without waiting, as nobody else should have it yet.
            holder.emplace([&](const THoldingChild::THold& hold) {
                TSaveLock lock;
                std::string reason;
                if (!lock.Acquire(path, std::chrono::milliseconds(0), reason)) return false;
                hold();
                return true;
            });
            // The save may start only once the lock is held; otherwise it could get there first
            // and succeed.
            ASSERT_TRUE(holder->Ready());
            break;
        case DiskChange::None:
            break;
    }

    const std::vector<std::string> lines = {std::string(kLine7D), std::string(kLine12ZA)};
    const std::string saved = ConfigFileText("New", lines);
    TFileState found;
    std::string reason;
    // The short wait keeps the lock case quick, and its 200 ms appear again in the expected
    // reason.
    EXPECT_EQ(SaveConfigFile(path, "New", lines, c.check ? &opened : nullptr, found, reason,
                             std::chrono::milliseconds(200)),
              c.want);
    TFileState now;
    // The result is not checked, since in the removed case there is no file to read; the state
    // that comes out is still compared with the one the save found.
    ReadFileState(path, now);
    switch (c.want) {
        case TConfigSave::Saved:
            EXPECT_EQ(ReadBytes(path), saved);
            // After a successful save the state describes the new file, so the caller can save
            // again without reading it first.
            EXPECT_EQ(found, now);
            EXPECT_TRUE(reason.empty());
            break;
        case TConfigSave::Changed:
            // Nothing written; what was found is what a replace is checked against.
            EXPECT_EQ(ReadBytes(path), onDisk);
            EXPECT_EQ(found, now);
            // Copied first because the next call takes the state to check against and writes its
            // finding to the other object; agreeing to replace means passing on what was found.
            opened = found;
            EXPECT_EQ(SaveConfigFile(path, "New", lines, &opened, found, reason),
                      TConfigSave::Saved);
            EXPECT_EQ(ReadBytes(path), saved);
            break;
        case TConfigSave::Failed:
            // The holder did not alter the file, so it must still have the bytes it was read with.
            EXPECT_EQ(ReadBytes(path), read);
            EXPECT_EQ(reason, "another program is saving it (waited 200 ms)");
            break;
    }
    // The holder has to let go before the test ends and its folder is cleaned up.
    if (holder) holder->Release();
    // The file as last written is what the next save is checked against.
    if (c.want != TConfigSave::Failed) {
        ReadFileState(path, now);
        EXPECT_EQ(SaveConfigFile(path, "Newer", lines, &now, found, reason), TConfigSave::Saved);
    }
    // Neither a lock file nor a temporary file may remain beside the saved one, whichever way the
    // save went.
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"part.cfg"});
}

INSTANTIATE_TEST_SUITE_P(Config, SaveCheckTest, testing::ValuesIn(kSaveChecks),
                         quelt::testing_support::CaseName);

// ---- List order -------------------------------------------------------------

struct OrderCase {
    const char* Name;
    std::string_view a;
    std::string_view b;
    int want;  // sign of CompareEntryLines(a, b)
};

// Addresses are padded on the left, so comparing characters also orders numbers: in " 9" against
// "10" the blank (32) is below '1' (49). A TAB (9) is below both, which puts "Z" before "ZA".
// Bytes above ASCII compare as unsigned values and are not folded, so \xc4 comes before \xe4 and
// \xe9 after "z".
constexpr OrderCase kOrderCases[] = {
    {"Equal", "   7\tD", "   7\tD", 0},
    {"LettersIgnoreCase", "   7\tz\tX", "   7\tZ\tX", 0},
    {"TabBeforeBlank", "\t", " ", -1},
    {"BlankBeforeDigit", " 9", "10", -1},
    {"DigitBeforeLetter", "9", "a", -1},
    {"DigitBeforeUpperLetter", "9", "A", -1},
    {"AscendingAddress", "   7\tZ", "  12\tA", -1},
    {"FourDigitsAfterThree", " 999\tA", "1000\tA", -1},
    {"OneCharacterSyFirst", "  12\tZ\tX", "  12\tZA\t ", -1},
    {"SyIgnoresCase", "  12\ta\tX", "  12\tB\tX", -1},
    // Letters are folded to lower case: '_' (95) lies below 'a' (97).
    {"UnderscoreBeforeLetters", "_", "A", -1},
    {"BracketBeforeLetters", "[", "b", -1},
    {"EightBitAfterAscii", "\xe9", "z", 1},
    {"EightBitNotFolded", "\xc4", "\xe4", -1},
    {"PrefixFirst", "  12", "  12\t", -1},
    {"EmptyFirst", "", "\t", -1},
    {"LongerAfter", "   7\tD\tX", "   7\tD", 1},
};

class OrderTest : public testing::TestWithParam<OrderCase> {};

// Reduces a comparison result to -1, 0 or 1, as only its sign is promised, not its size.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST_P(OrderTest, ComparesAsTheListDoes) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(Sign(CompareEntryLines(c.a, c.b)), c.want);
    // Swapping the arguments must turn the sign round; a comparison that fails this would make
    // sorting unreliable.
    EXPECT_EQ(Sign(CompareEntryLines(c.b, c.a)), -c.want);
}

INSTANTIATE_TEST_SUITE_P(Config, OrderTest, testing::ValuesIn(kOrderCases),
                         quelt::testing_support::CaseName);

}  // namespace
}  // namespace quelt
