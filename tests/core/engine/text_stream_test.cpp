/*
 * Exercises the input stream's bounded, line-head and integer reads, and the output stream's line
 * ends, flushing and error state. Input comes from memory or from a file; in both, carriage
 * returns vanish and, as the memory cases show, a Ctrl-Z ends the text. Reads share one position
 * and one pair of flags: Eof tells that a read ran into the end, Failed that it got nothing
 * usable. The output tests compare the bytes on disk with what was written.
 */
#include "io/text_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_files.h"

namespace quelt {
namespace {

// One bounded read and the state it leaves behind.
struct BoundedCase {
    const char* name;
    std::string_view text;
    // Counts characters without the terminating NUL, so the buffer needs one byte more.
    std::size_t limit;
    char delim;
    std::string_view stored;
    // Includes a consumed delimiter but no dropped carriage returns: "a\r\rb\r\n" gives 3, for a,
    // b and the line feed.
    std::size_t taken;
    // Set only when the read needed a character past the end: "abc" with limit 3 stops at its
    // limit and leaves it false, with limit 5 it becomes true.
    bool eof;
    bool failed;
    std::size_t remaining;
};

// Failure messages name the case.
void PrintTo(const BoundedCase& c, std::ostream* os) {
    *os << c.name;
}

// When the limit is met just before the delimiter, the delimiter stays: "abc\n" with limit 3
// leaves 1 character, and the next read would give an empty line. The Ctrl-Z in CtrlZFirst is a
// separate literal because a, b and c are hex digits and would join its escape.
constexpr BoundedCase kBoundedCases[] = {
    {"DelimiterConsumed", "ab\ncd", 5, '\n', "ab", 3, false, false, 2},
    {"TabDelimiter", "12\tZ", 5, '\t', "12", 3, false, false, 1},
    {"LimitBeforeDelimiter", "abcdef\n", 3, '\n', "abc", 3, false, false, 4},
    {"LimitWithDelimiterNext", "abc\n", 3, '\n', "abc", 3, false, false, 1},
    {"LimitExactlyAtEnd", "abc", 3, '\n', "abc", 3, false, false, 0},
    {"EndBeforeDelimiter", "abc", 5, '\n', "abc", 3, true, false, 0},
    {"EmptyFile", "", 5, '\n', "", 0, true, true, 0},
    {"EmptyLine", "\nx", 5, '\n', "", 1, false, false, 1},
    {"OtherDelimiterStored", "a\tb\n", 5, '\n', "a\tb", 4, false, false, 0},
    {"CarriageReturnsDropped", "a\r\rb\r\n", 5, '\n', "ab", 3, false, false, 0},
    {"OnlyCarriageReturns", "\r\r\r", 5, '\n', "", 0, true, true, 0},
    {"CarriageReturnsAtBothEnds", "\rab\r", 5, '\n', "ab", 2, true, false, 0},
    {"CarriageReturnBeforeCtrlZ", "a\r\x1a\rb", 5, '\n', "a", 1, true, false, 0},
    {"LoneCarriageReturnIsNoLineEnd", "a\rb", 5, '\n', "ab", 2, true, false, 0},
    {"CtrlZEndsFile", "ab\x1a\ncd\n", 5, '\n', "ab", 2, true, false, 0},
    {"CtrlZFirst",
     "\x1a"
     "abc\n",
     5, '\n', "", 0, true, true, 0},
    {"EightBitBytesKept", "\xe4\xff\x80\n", 5, '\n', "\xe4\xff\x80", 4, false, false, 0},
};

class BoundedReadTest : public testing::TestWithParam<BoundedCase> {};

TEST_P(BoundedReadTest, StoresTakesAndSetsState) {
    const auto& c = GetParam();
    TInStream in;
    in.OpenText(c.text);
    // The filler leaves no NUL in the buffer, so the comparison below holds only if the read
    // itself ends the text.
    std::vector<char> dest(c.limit + 1, '?');
    const std::size_t taken = in.ReadBounded(dest.data(), c.limit, c.delim);
    EXPECT_EQ(std::string_view(dest.data()), c.stored);
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(in.Eof(), c.eof);
    EXPECT_EQ(in.Failed(), c.failed);
    EXPECT_EQ(in.Remaining(), c.remaining);
}

INSTANTIATE_TEST_SUITE_P(Stream, BoundedReadTest, testing::ValuesIn(kBoundedCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(BoundedRead, AfterEndEveryReadIsEmptyAndFails) {
    TInStream in;
    in.OpenText("ab");
    char buf[8];
    EXPECT_EQ(in.ReadBounded(buf, 5, '\n'), 2u);
    EXPECT_TRUE(in.Eof());
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.ReadBounded(buf, 5, '\n'), 0u);
    // The failed read empties the buffer, so the "ab" of the read before cannot be taken for new
    // input.
    EXPECT_STREQ(buf, "");
    EXPECT_TRUE(in.Failed());
    long long v = 7;
    EXPECT_FALSE(in.ReadInt(v));
    EXPECT_EQ(v, 7);
}

TEST(BoundedRead, NulBytesAreCharacters) {
    TInStream in;
    // The length is given because a view made from the bare literal would stop at the NUL.
    in.OpenText(std::string_view("a\0b\nc", 5));
    char buf[8];
    EXPECT_EQ(in.ReadBounded(buf, 5, '\n'), 4u);
    EXPECT_EQ(std::string_view(buf, 3), std::string_view("a\0b", 3));
    EXPECT_EQ(in.ReadBounded(buf, 5, '\n'), 1u);
    EXPECT_STREQ(buf, "c");
}

TEST(BoundedRead, NotOpenHasFailed) {
    TInStream in;
    EXPECT_TRUE(in.Failed());
    char buf[4];
    EXPECT_EQ(in.ReadBounded(buf, 3, '\n'), 0u);
    EXPECT_FALSE(in.Open("/nonexistent/folder/file.dat"));
    EXPECT_TRUE(in.Failed());
    EXPECT_FALSE(in.IsOpen());
}

TEST(ReadLineHead, KeepsHeadAndConsumesWholeLine) {
    TInStream in;
    in.OpenText(std::string(200, 'd') + "\n12345\nnext");
    char buf[5];
    // All 200 characters and the line feed are counted though only four are kept. ReadBounded
    // would have left the rest of the line for the next read.
    EXPECT_EQ(in.ReadLineHead(buf, 4), 201u);
    EXPECT_STREQ(buf, "dddd");
    EXPECT_EQ(in.ReadLineHead(buf, 4), 6u);
    EXPECT_STREQ(buf, "1234");
    EXPECT_EQ(in.ReadLineHead(buf, 4), 4u);
    EXPECT_STREQ(buf, "next");
    EXPECT_TRUE(in.Eof());
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.ReadLineHead(buf, 4), 0u);
    EXPECT_TRUE(in.Failed());
}

struct IntCase {
    const char* name;
    std::string_view text;
    bool ok;
    long long value;  // what the target holds afterwards; it starts at -7
    std::size_t remaining;
    bool eof;
};

// Failure messages name the case.
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << c.name;
}

// Digits are read as decimal, so "010" is 10 and not 8. Too long a number still succeeds, takes
// all its digits and stops at the nearest limit of long long. A lone sign is consumed before the
// read fails: "- 1" leaves 2 characters.
constexpr IntCase kIntCases[] = {
    {"Plain", "42\n", true, 42, 1, false},
    {"SkipsBlanksTabsLineEnds", " \t\n \n17\tX", true, 17, 2, false},
    {"LeadingZeros", "010", true, 10, 0, true},
    {"Sign", "-12 3", true, -12, 2, false},
    {"PlusSign", "+5", true, 5, 0, true},
    {"NoDigitKeepsTarget", "abc", false, -7, 3, false},
    {"SignWithoutDigit", "- 1", false, -7, 2, false},
    {"OnlyWhiteSpace", "  \n ", false, -7, 0, true},
    {"StopsAtOtherCharacter", "12ab", true, 12, 2, false},
    {"Saturates", "99999999999999999999999", true, 9223372036854775807LL, 0, true},
    {"SaturatesNegative", "-99999999999999999999999", true, -9223372036854775807LL - 1, 0, true},
};

class ReadIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(ReadIntTest, ReadsDecimal) {
    const auto& c = GetParam();
    TInStream in;
    in.OpenText(c.text);
    // No case reads -7 as its number, so finding it afterwards proves the target was left alone.
    long long v = -7;
    EXPECT_EQ(in.ReadInt(v), c.ok);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(in.Failed(), !c.ok);
    EXPECT_EQ(in.Remaining(), c.remaining);
    EXPECT_EQ(in.Eof(), c.eof);
}

INSTANTIATE_TEST_SUITE_P(Stream, ReadIntTest, testing::ValuesIn(kIntCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ReadInt, ThenBoundedReadOfTheRest) {
    TInStream in;
    in.OpenText("  12\tZ\tX\n   7\tA\n");
    long long v = 0;
    char rest[128];
    ASSERT_TRUE(in.ReadInt(v));
    EXPECT_EQ(v, 12);
    // ReadInt stops right behind the 2, so the rest is a tab, Z, a tab and X, plus the line feed:
    // 5 taken. The next number then starts on the following line.
    EXPECT_EQ(in.ReadBounded(rest, 127, '\n'), 5u);
    EXPECT_STREQ(rest, "\tZ\tX");
    ASSERT_TRUE(in.ReadInt(v));
    EXPECT_EQ(v, 7);
}

// Each test writes into a scratch folder of its own.
class FileStreamTest : public testing::Test {
  protected:
    testing_support::TScratchDir scratch_;
    // Must stay below scratch_, as members are set up in the order of declaration and this one
    // reads its path.
    const std::filesystem::path dir_ = scratch_.Path();
};

TEST_F(FileStreamTest, OutputWritesCrLfAndFlushesAtLineEnd) {
    const auto path = dir_ / "out.txt";
    TOutStream out;
    ASSERT_TRUE(out.Open(path));
    out.Write("File Name");
    out.Write(",x");
    out.EndLine();
    EXPECT_EQ(testing_support::ReadBytes(path), "File Name,x\r\n");  // on disk before Close
    out.Write("\xe4");
    // Close writes out the unfinished line and adds no line end to it.
    EXPECT_TRUE(out.Close());
    EXPECT_FALSE(out.Failed());
    EXPECT_EQ(testing_support::ReadBytes(path), "File Name,x\r\n\xe4");
}

TEST_F(FileStreamTest, OpenEmptiesExistingFile) {
    const auto path = dir_ / "out.txt";
    testing_support::WriteBytes(path, "old content");
    TOutStream out;
    ASSERT_TRUE(out.Open(path));
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(testing_support::ReadBytes(path), "");
}

TEST_F(FileStreamTest, OutputOpenFailureIsReported) {
    TOutStream out;
    EXPECT_FALSE(out.Open(dir_ / "missing" / "out.txt"));
    EXPECT_TRUE(out.Failed());
    // Writing to a stream that never opened is allowed and leaves it failed.
    out.Write("x");
    out.EndLine();
    EXPECT_TRUE(out.Failed());
}

TEST_F(FileStreamTest, FullDiskIsReported) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TOutStream out;
    ASSERT_TRUE(out.Open("/dev/full"));
    out.Write("File Name");
    out.EndLine();
    // Looked at after EndLine, because the flush there is what brings the error to light.
    EXPECT_TRUE(out.Failed());
    EXPECT_FALSE(out.Close());
}

TEST_F(FileStreamTest, InputReadsWholeFileAndReusesBuffer) {
    const auto big = dir_ / "big.dat";
    const auto small = dir_ / "small.dat";
    testing_support::WriteBytes(big, std::string(100000, 'a') + "\r\nb\r\n");
    testing_support::WriteBytes(small, "x\r\n");
    TInStream in;
    ASSERT_TRUE(in.Open(big));
    // The file has 100005 bytes; the two carriage returns are not counted.
    EXPECT_EQ(in.Remaining(), 100003u);
    ASSERT_TRUE(in.Open(small));
    // Opening again drops what was left of the big file: only x and the line feed remain.
    EXPECT_EQ(in.Remaining(), 2u);
    char buf[4];
    EXPECT_EQ(in.ReadBounded(buf, 3, '\n'), 2u);
    EXPECT_STREQ(buf, "x");
}

TEST_F(FileStreamTest, FolderDoesNotOpenAsFile) {
    TInStream in;
    EXPECT_FALSE(in.Open(dir_));
    EXPECT_TRUE(in.Failed());
}

}  // namespace
}  // namespace quelt
