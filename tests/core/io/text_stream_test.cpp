/*
 * Drives TInStream and TOutStream through in-memory text and real files and compares stored bytes,
 * counts and end or failure state with fixed expectations. Most cases are table rows run by a
 * parameterized test: a stream is opened, one read is made, then Eof(), Failed() and Remaining()
 * are checked, since each read changes them. The piece tests need no expected values, because they
 * replay one read sequence on a file and on the same text in memory and compare the logs. Tests
 * that need files get a scratch folder, and those relying on FIFOs, errno values or /proc are
 * built for non-Windows systems.
 */
#include "io/text_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "io/os.h"
#include "tests/support/test_files.h"

#ifndef _WIN32
#include <sys/stat.h>
#include "tests/support/print_case.h"
#endif

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

// One bounded read and the state it leaves behind.
struct BoundedCase {
    const char* Name;
    std::string_view text;
    // Counts stored characters without the terminating NUL, so the buffer needs one more. Reaching
    // it ends the read even if the delimiter comes next: "abc\n" with limit 3 leaves the '\n' for
    // the following read.
    std::size_t limit;
    char delim;
    std::string_view stored;
    // Includes the consumed delimiter but not dropped CR bytes: "a\r\rb\r\n" stores "ab" and takes
    // 3, the third being the '\n'.
    std::size_t taken;
    // Set when the read ran into the end while looking for more, not merely when nothing is left:
    // "abc" with limit 3 leaves it false, with limit 5 true.
    bool eof;
    // Tells an empty line from the end of the text. "\nx" stores nothing but takes its delimiter,
    // so it succeeds; an empty text or one of CR bytes alone takes nothing and fails.
    bool failed;
    // Byte 26 ends the text, so what follows it does not count here: "ab\x1a\ncd\n" leaves 0.
    std::size_t remaining;
};

// Failure messages name the case.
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
    // One character beyond the limit holds the NUL. The '?' filling means that the terminator must
    // come from the read itself, as the comparison of the stored text depends on it.
    std::vector<char> dest(c.limit + 1, '?');
    const std::size_t taken = in.ReadBounded(dest.data(), c.limit, c.delim);
    EXPECT_EQ(std::string_view(dest.data()), c.stored);
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(in.Eof(), c.eof);
    EXPECT_EQ(in.Failed(), c.failed);
    EXPECT_EQ(in.Remaining(), c.remaining);
}

INSTANTIATE_TEST_SUITE_P(Stream, BoundedReadTest, testing::ValuesIn(kBoundedCases),
                         quelt::testing_support::CaseName);

// The first read reaches the end but still delivers "ab", so it sets Eof() without Failed(). Reads
// after that must empty the buffer, and an integer read must leave its target alone, so old data
// cannot pass for new.
TEST(BoundedRead, AfterEndEveryReadIsEmptyAndFails) {
    TInStream in;
    in.OpenText("ab");
    char buf[8];
    EXPECT_EQ(in.ReadBounded(buf, 5, '\n'), 2u);
    EXPECT_TRUE(in.Eof());
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.ReadBounded(buf, 5, '\n'), 0u);
    EXPECT_STREQ(buf, "");
    EXPECT_TRUE(in.Failed());
    long long v = 7;
    EXPECT_FALSE(in.ReadInt(v));
    EXPECT_EQ(v, 7);
}

TEST(BoundedRead, NulBytesAreCharacters) {
    TInStream in;
    // The explicit length 5 keeps the text from being cut at its NUL. The stored part is compared
    // by length for the same reason.
    in.OpenText(std::string_view("a\0b\nc", 5));
    char buf[8];
    EXPECT_EQ(in.ReadBounded(buf, 5, '\n'), 4u);
    EXPECT_EQ(std::string_view(buf, 3), std::string_view("a\0b", 3));
    EXPECT_EQ(in.ReadBounded(buf, 5, '\n'), 1u);
    EXPECT_STREQ(buf, "c");
}

// A stream counts as failed before any open, and a failed Open() leaves it closed and failed, so a
// caller testing Failed() alone notices both.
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
    // The result counts the whole line with its '\n', 200 + 1, although four characters are kept.
    // A caller can thus see that the line was longer than its head.
    EXPECT_EQ(in.ReadLineHead(buf, 4), 201u);
    EXPECT_STREQ(buf, "dddd");
    EXPECT_EQ(in.ReadLineHead(buf, 4), 6u);
    EXPECT_STREQ(buf, "1234");
    EXPECT_EQ(in.ReadLineHead(buf, 4), 4u);
    EXPECT_STREQ(buf, "next");
    // The head of "next" is full after four characters, yet the search for the line end goes on
    // and meets the end of the text. A bounded read stopping at its limit would not set Eof()
    // here.
    EXPECT_TRUE(in.Eof());
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.ReadLineHead(buf, 4), 0u);
    EXPECT_TRUE(in.Failed());
}

struct IntCase {
    const char* Name;
    std::string_view text;
    bool ok;
    long long value;  // what the target holds afterwards; it starts at -7
    // The character that stops the number stays unread, so "12ab" leaves 2. A sign is consumed
    // even if no digit follows: "- 1" fails with " 1" left.
    std::size_t remaining;
    // Digits running up to the end set this, because the read has to look past the last one: "010"
    // sets it, "42\n" does not.
    bool eof;
};

// Failure messages name the case.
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
    long long v = -7;
    EXPECT_EQ(in.ReadInt(v), c.ok);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(in.Failed(), !c.ok);
    EXPECT_EQ(in.Remaining(), c.remaining);
    EXPECT_EQ(in.Eof(), c.eof);
}

INSTANTIATE_TEST_SUITE_P(Stream, ReadIntTest, testing::ValuesIn(kIntCases),
                         quelt::testing_support::CaseName);

TEST(ReadInt, ThenBoundedReadOfTheRest) {
    TInStream in;
    in.OpenText("  12\tZ\tX\n   7\tA\n");
    long long v = 0;
    char rest[128];
    ASSERT_TRUE(in.ReadInt(v));
    EXPECT_EQ(v, 12);
    // The integer read stopped before the TAB, so the rest of the line begins with it: four stored
    // characters plus the '\n' make 5. The next integer read then skips the blanks that open the
    // second line.
    EXPECT_EQ(in.ReadBounded(rest, 127, '\n'), 5u);
    EXPECT_STREQ(rest, "\tZ\tX");
    ASSERT_TRUE(in.ReadInt(v));
    EXPECT_EQ(v, 7);
}

// Each test writes into a scratch folder of its own.
class FileStreamTest : public testing::Test {
  protected:
    testing_support::TScratchDir scratch_;
    // Must stay below scratch_: members are initialized in order of declaration, and this one
    // takes its value from it.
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
    // A last line without EndLine() reaches the file through Close(), with the byte unchanged and
    // no line end added.
    out.Write("\xe4");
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

// The folder "missing" is never created, so the open fails. Later writes must be harmless and must
// not clear the failure.
TEST_F(FileStreamTest, OutputOpenFailureIsReported) {
    TOutStream out;
    EXPECT_FALSE(out.Open(dir_ / "missing" / "out.txt"));
    EXPECT_TRUE(out.Failed());
    out.Write("x");
    out.EndLine();
    EXPECT_TRUE(out.Failed());
}

// /dev/full opens normally and refuses the data when it is written, so the error appears at the
// flush in EndLine(). It has to last until Close(), whose result is what a caller may check last.
TEST_F(FileStreamTest, FullDiskIsReported) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TOutStream out;
    ASSERT_TRUE(out.Open("/dev/full"));
    out.Write("File Name");
    out.EndLine();
    EXPECT_TRUE(out.Failed());
    EXPECT_FALSE(out.Close());
}

// A file read through the fixed buffer gives what the same text held whole
// gives, read for read, also where a line, a run of CR bytes, a number or
// the byte 26 meets the end of a piece.
struct PieceCase {
    const char* Name;
    std::string text;
    // The reads, repeated until the end of the text: 'b' a bounded line
    // read of 81, 't' a bounded read of 5 up to a TAB, 'h' the head of a
    // line (4 characters), 'i' an integer.
    std::string_view reads;
};

// Case texts are measured from this size, so their critical bytes stay at the end of a piece if
// the buffer size changes.
constexpr std::size_t kPiece = TInStream::kBufferSize;

std::vector<PieceCase> PieceCases() {
    const std::string line = std::string(60, 'x') + "\r\n";
    std::string lines;
    while (lines.size() < 3 * kPiece) lines += line;
    // Padding places the split. With kPiece - 3 blanks before "123456", for example, "123" ends
    // the first piece and "456" starts the second, and the number must still come out whole.
    return {
        {"LinesAcrossPieces", lines, "b"},
        {"LineEndsRightAtThePieceEnd", std::string(kPiece - 1, 'a') + "\nnext\n", "b"},
        {"CrLfSplitByThePieceEnd", std::string(kPiece - 1, 'a') + "\r\nnext\r\n", "bh"},
        {"PieceOfCarriageReturnsOnly", std::string(kPiece, 'a') + std::string(kPiece, '\r') + "b\n",
         "b"},
        {"CtrlZInALaterPiece", lines + "tail\x1a" + "after\n", "b"},
        {"CtrlZFirstInAPiece", std::string(kPiece, 'c') + "\x1a" + "after\n", "b"},
        {"LongLineHead", std::string(3 * kPiece + 7, 'l') + "\nnext\n", "h"},
        {"NumberAcrossPieces", std::string(kPiece - 3, ' ') + "123456 7\n-8", "i"},
        {"SignAtThePieceEnd", std::string(kPiece - 1, '\n') + "-42\n", "i"},
        {"FieldsAcrossPieces", lines + "  12\tX\tX\t \t \t \tX\t \r\n", "ttttb"},
        {"EndWithoutLineEnd", std::string(kPiece + 5, 'e'), "bh"},
    };
}

class PieceTest : public testing::TestWithParam<PieceCase> {};

// What each read gave and the state it left, one line per read.
std::string ReadAll(TInStream& in, std::string_view reads) {
    std::string log;
    char dest[82];
    // The end is tested between rounds, so the remaining reads of a round are logged even after
    // the end, which compares failing reads too. The round limit stops a sequence that makes no
    // progress, such as integer reads stuck at a letter.
    for (int round = 0; round < 20000 && !in.Eof(); ++round) {
        for (const char read : reads) {
            std::size_t taken = 0;
            long long value = -1;
            if (read == 'b') taken = in.ReadBounded(dest, 81, '\n');
            if (read == 't') taken = in.ReadBounded(dest, 5, '\t');
            if (read == 'h') taken = in.ReadLineHead(dest, 4);
            if (read == 'i') taken = in.ReadInt(value) ? 1 : 0;
            // LastStored() gives the length to copy, as the taken count may include the delimiter.
            // A bounded read of "next\n" logs "5:next:-1:", where -1 shows that no integer was
            // read.
            log += std::to_string(taken) + ":" + std::string(dest, in.LastStored()) + ":" +
                   std::to_string(value) + ":" + (in.Eof() ? "E" : "") + (in.Failed() ? "F" : "") +
                   "\n";
        }
    }
    return log;
}

TEST_P(PieceTest, FileReadInPiecesGivesWhatTheWholeTextGives) {
    const PieceCase& c = GetParam();
    testing_support::TScratchDir dir;
    const auto path = dir.Path() / "data.dat";
    testing_support::WriteBytes(path, c.text);
    TInStream whole;
    whole.OpenText(c.text);
    TInStream pieces;
    ASSERT_TRUE(pieces.Open(path));
    EXPECT_EQ(ReadAll(pieces, c.reads), ReadAll(whole, c.reads));
    // A read error also ends the text, so this makes sure that the file really was read to its
    // end.
    EXPECT_FALSE(pieces.ReadFailed());
}

INSTANTIATE_TEST_SUITE_P(TextStream, PieceTest, testing::ValuesIn(PieceCases()),
                         quelt::testing_support::CaseName);

TEST_F(FileStreamTest, BufferIsKeptFromFileToFile) {
    const auto big = dir_ / "big.dat";
    const auto small = dir_ / "small.dat";
    testing_support::WriteBytes(big, std::string(100000, 'a') + "\r\nb\r\n");
    testing_support::WriteBytes(small, "x\r\n");
    TInStream in;
    ASSERT_TRUE(in.Open(big));
    char buf[4];
    EXPECT_EQ(in.ReadBounded(buf, 3, '\n'), 3u);
    // Reopens the stream while most of the big file is unread. The next read must give "x" and
    // take 2 (the CR is dropped), with none of the leftover 'a' bytes showing through.
    ASSERT_TRUE(in.Open(small));
    EXPECT_EQ(in.ReadBounded(buf, 3, '\n'), 2u);
    EXPECT_STREQ(buf, "x");
    EXPECT_EQ(in.ReadBounded(buf, 3, '\n'), 0u);
    EXPECT_TRUE(in.Eof());
}

#ifndef _WIN32
// Only a regular file is read as a data file, and opening none of the
// others waits: a FIFO without writer, a device, a folder, a link to a device.
struct SpecialCase {
    const char* Name;
    const char* target;  // made by the test: "fifo", "folder", or a device path
    bool link;           // opened through a symbolic link to it
    // Expected from Error() after the refused open: the project's own code for a FIFO or device,
    // an errno value for a folder or missing path. Links give the same result as their target.
    int error;
};

constexpr SpecialCase kSpecialCases[] = {
    {"Fifo", "fifo", false, os::kErrorNotRegularFile},
    {"LinkToAFifo", "fifo", true, os::kErrorNotRegularFile},
    {"Device", "/dev/zero", false, os::kErrorNotRegularFile},
    {"LinkToADevice", "/dev/zero", true, os::kErrorNotRegularFile},
    {"Folder", "folder", false, EISDIR},
    {"Missing", "missing", false, ENOENT},
    {"DanglingLink", "missing", true, ENOENT},
};

// FileStreamTest already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class SpecialFileTest : public FileStreamTest, public testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialFileTest, IsRefusedWithoutWaiting) {
    const SpecialCase& c = GetParam();
    std::filesystem::path target = c.target;
    // Device paths are absolute and stay as they are; the other names move into the scratch
    // folder. "missing" is deliberately not created by the steps below.
    if (target.is_relative()) target = dir_ / target;
    // Nobody opens this FIFO for writing, so a plain blocking open for reading would hang the test
    // instead of failing it.
    if (std::string_view(c.target) == "fifo") {
        ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    }
    if (std::string_view(c.target) == "folder") std::filesystem::create_directory(target);
    std::filesystem::path path = target;
    if (c.link) {
        path = dir_ / "link.dat";
        std::filesystem::create_symlink(target, path);
    }
    TInStream in;
    EXPECT_FALSE(in.Open(path));
    EXPECT_FALSE(in.IsOpen());
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Error(), c.error) << os::ErrorText(in.Error());
}

INSTANTIATE_TEST_SUITE_P(TextStream, SpecialFileTest, testing::ValuesIn(kSpecialCases),
                         quelt::testing_support::CaseName);

// A read that fails after the file opened ends the text there and says so:
// reading this process's memory from address 0 fails with EIO.
TEST_F(FileStreamTest, FailedReadIsTold) {
    if (!std::filesystem::is_regular_file("/proc/self/mem")) GTEST_SKIP() << "no /proc here";
    TInStream in;
    ASSERT_TRUE(in.Open("/proc/self/mem"));
    char buf[82];
    // Taking nothing and reaching the end looks just like an empty file. ReadFailed() and Error()
    // are what tell the two apart.
    EXPECT_EQ(in.ReadBounded(buf, 81, '\n'), 0u);
    EXPECT_TRUE(in.Eof());
    EXPECT_TRUE(in.ReadFailed());
    EXPECT_EQ(in.Error(), EIO);
}
#endif

// OpenWhole reads a config of any kind of file, but never more than its limit.
struct WholeCase {
    const char* Name;
    std::string text;  // written to the file; "/dev/zero" opens that device
    // Counts bytes as they are in the file, CR included, up to byte 26: "abc\r\nde" just fits into
    // 7, and "abc" followed by byte 26 and 100 more bytes fits as well.
    std::size_t limit;
    bool opens;
    std::string_view read;  // the first line, when it opens
};

std::vector<WholeCase> WholeCases() {
    return {
        {"AtTheLimit", "abc\r\nde", 7, true, "abc"},
        {"OneByteOver", "abc\r\nde!", 7, false, ""},
        {"CtrlZEndsTheCountedText", "abc\x1a" + std::string(100, 'z'), 7, true, "abc"},
        {"LargeFileRefused", std::string(3 * kPiece, 'a'), 2 * kPiece, false, ""},
        {"EndlessDeviceRefused", "/dev/zero", 1000, false, ""},
    };
}

class WholeTest : public FileStreamTest, public testing::WithParamInterface<WholeCase> {};

TEST_P(WholeTest, KeepsToItsLimit) {
    const WholeCase& c = GetParam();
    std::filesystem::path path = c.text;
    if (c.text != "/dev/zero") {
        path = dir_ / "config.cfg";
        testing_support::WriteBytes(path, c.text);
    } else if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "no /dev/zero here";
    }
    TInStream in;
    EXPECT_EQ(in.OpenWhole(path, c.limit), c.opens);
    if (!c.opens) {
        // A device such as /dev/zero reports no useful size, so the limit has to hold for the
        // bytes read, and passing it gives the same error as a large file.
        EXPECT_EQ(in.Error(), EFBIG);
        EXPECT_TRUE(in.Failed());
        return;
    }
    char buf[82];
    in.ReadBounded(buf, 81, '\n');
    EXPECT_EQ(std::string(buf, in.LastStored()), c.read);
}

INSTANTIATE_TEST_SUITE_P(TextStream, WholeTest, testing::ValuesIn(WholeCases()),
                         quelt::testing_support::CaseName);

#ifndef _WIN32
// A FIFO without writer reads as an empty text instead of waiting for one.
TEST_F(FileStreamTest, WholeFifoWithoutWriterIsEmpty) {
    const auto fifo = dir_ / "config.cfg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TInStream in;
    // Unlike Open(), which refuses a FIFO, OpenWhole() accepts it and succeeds with nothing to
    // read.
    ASSERT_TRUE(in.OpenWhole(fifo, 1000));
    EXPECT_EQ(in.Remaining(), 0u);
}
#endif

// Runs on every platform, so it checks the refusal without expecting a particular error code.
TEST_F(FileStreamTest, FolderDoesNotOpenAsFile) {
    TInStream in;
    EXPECT_FALSE(in.Open(dir_));
    EXPECT_TRUE(in.Failed());
}

}  // namespace
}  // namespace quelt
