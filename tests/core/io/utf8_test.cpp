// The one UTF-8 module: what is a well-formed sequence, characters of mixed
// UTF-8 and Latin-1 text, cuts at a character, and the ways to UTF-16.
#include "io/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/print_case.h"

namespace quelt::utf8 {

namespace {

using quelt::testing_support::PrintTo;

// One row feeds two tests: DecodeTest decodes Bytes, and EncodesWhatItDecodes encodes Code and
// expects the same bytes back. Bytes may run on past the first character; Length covers that
// character alone.
struct DecodeCase {
    const char* Name;
    std::string_view Bytes;
    // Holds a meaningful value only where Length is above 0; the rows with Length 0 put 0 here and
    // no test reads it.
    char32_t Code;
    std::size_t Length;  // 0: no well-formed sequence
};

// The rows sit on both sides of each limit: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and 0x10000,
// and 0x10FFFF with the sequence after it. "Nul" gives its size because a view built from the bare
// literal would end at the zero byte and be empty. "Latin1Word" is split because a hex escape
// takes every hex digit that follows, so the b and e of "ber" would join \xfc.
constexpr DecodeCase kDecodeCases[] = {
    {"Empty", "", 0, 0},
    {"Ascii", "A.dat", 'A', 1},
    {"Nul", std::string_view("\0x", 2), 0, 1},
    {"Delete", "\x7f", 0x7F, 1},
    {"TwoBytes", "\xc3\xbc!", 0xFC, 2},
    {"LeastOfTwo", "\xc2\x80", 0x80, 2},
    {"MostOfTwo", "\xdf\xbf", 0x7FF, 2},
    {"ThreeBytes", "\xe2\x82\xac", 0x20AC, 3},
    {"LeastOfThree", "\xe0\xa0\x80", 0x800, 3},
    {"LastBeforeSurrogates", "\xed\x9f\xbf", 0xD7FF, 3},
    {"FirstAfterSurrogates", "\xee\x80\x80", 0xE000, 3},
    {"MostOfThree", "\xef\xbf\xbf", 0xFFFF, 3},
    {"FourBytes", "\xf0\x9f\x98\x80", 0x1F600, 4},
    {"LeastOfFour", "\xf0\x90\x80\x80", 0x10000, 4},
    {"MostOfFour", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
    {"LoneContinuation", "\x80", 0, 0},
    {"OverlongTwoC0", "\xc0\x9b", 0, 0},
    {"OverlongTwoC1", "\xc1\xbf", 0, 0},
    {"OverlongThree", "\xe0\x9f\xbf", 0, 0},
    {"OverlongFour", "\xf0\x8f\xbf\xbf", 0, 0},
    {"FirstSurrogate", "\xed\xa0\x80", 0, 0},
    {"LastSurrogate", "\xed\xbf\xbf", 0, 0},
    {"BeyondLast", "\xf4\x90\x80\x80", 0, 0},
    {"LeadF5", "\xf5\x80\x80\x80", 0, 0},
    {"LeadFF", "\xff", 0, 0},
    {"CutTwo", "\xc3", 0, 0},
    {"CutThree", "\xe2\x82", 0, 0},
    {"CutFour", "\xf0\x9f\x98", 0, 0},
    {"NoContinuation", "\xc3(", 0, 0},
    {"ContinuationMissingInThree", "\xe2(\xac", 0, 0},
    {"Latin1Word",
     "\xfc"
     "ber",
     0, 0},
};

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

// For "\xc3\xbc!" Decode must give 0xFC with length 2 and leave the "!" alone; for "\xc3(" the
// length is 0.
TEST_P(DecodeTest, GivesCodeAndLengthOfWellFormedOnly) {
    const DecodeCase& c = GetParam();
    const TDecoded d = Decode(c.Bytes);
    EXPECT_EQ(d.Length, c.Length);
    if (c.Length > 0) {
        EXPECT_EQ(static_cast<unsigned>(d.Code), static_cast<unsigned>(c.Code));
    }
    EXPECT_EQ(SequenceLength(c.Bytes), c.Length);
    // One character either way: the sequence, or the one byte as Latin-1.
    EXPECT_EQ(CharacterLength(c.Bytes), c.Bytes.empty() ? 0 : c.Length == 0 ? 1 : c.Length);
}

INSTANTIATE_TEST_SUITE_P(Utf8, DecodeTest, testing::ValuesIn(kDecodeCases),
                         quelt::testing_support::CaseName);

// Only the first Length bytes are compared, so "A.dat" expects just "A".
TEST(Utf8Test, EncodesWhatItDecodes) {
    for (const DecodeCase& c : kDecodeCases) {
        // An ill-formed row has no code that could be encoded back to its bytes.
        if (c.Length == 0) continue;
        std::string out;
        Append(out, c.Code);
        EXPECT_EQ(out, c.Bytes.substr(0, c.Length)) << c.Name;
    }
}

// The two ends of the surrogate range and the first number after 0x10FFFF each give U+FFFD, which
// is EF BF BD in UTF-8.
TEST(Utf8Test, EncodesSurrogatesAndBeyondAsReplacement) {
    for (const char32_t code : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        std::string out;
        Append(out, code);
        EXPECT_EQ(out, "\xef\xbf\xbd") << static_cast<unsigned>(code);
    }
}

// Bytes up to 0x7F stay single; from 0x80 on each becomes two, as 0xFC becomes C3 BC.
TEST(Utf8Test, Latin1BytesBecomeTheirCharacters) {
    std::string out;
    for (const unsigned char b : {0x41, 0x7F, 0x80, 0xB0, 0xD8, 0xFC, 0xFF}) AppendLatin1(out, b);
    EXPECT_EQ(out, "A\x7f\xc2\x80\xc2\xb0\xc3\x98\xc3\xbc\xc3\xbf");
}

struct TextCase {
    const char* Name;
    std::string_view Text;
    bool Valid;
    // Each well-formed sequence counts as one and so does each byte outside one: "a\xe2\x82" is 1
    // + 1 + 1 = 3.
    std::size_t Characters;
};

constexpr TextCase kTextCases[] = {
    {"Empty", "", true, 0},
    {"Ascii", "part.dat", true, 8},
    {"Utf8", "M\xc3\xbcller \xe2\x82\xac", true, 8},
    {"Emoji", "\xf0\x9f\x98\x80!", true, 2},
    {"Latin1", "M\xfcller \xb0", false, 8},
    {"Mixed", "\xc3\xbc\xfc", false, 2},
    {"CutAtTheEnd", "a\xe2\x82", false, 3},
    {"Overlong", "\xe0\x80\x80", false, 3},
    {"Surrogate", "\xed\xa1\xa1", false, 3},
};

class TextTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextTest, CountsSequencesAndOtherBytes) {
    EXPECT_EQ(IsValid(GetParam().Text), GetParam().Valid);
    EXPECT_EQ(CharacterCount(GetParam().Text), GetParam().Characters);
}

INSTANTIATE_TEST_SUITE_P(Utf8, TextTest, testing::ValuesIn(kTextCases),
                         quelt::testing_support::CaseName);

struct BoundaryCase {
    const char* Name;
    std::string_view Text;
    // The cut asked for, in bytes; it may lie past the end of Text.
    std::size_t Length;
    // The cut expected: Length itself, the start of the sequence that Length falls into, or the
    // end of Text.
    std::size_t Cut;
};

// In "InsideFourLast" the sequence fills bytes 1 to 4, so a cut at 4 goes back to 1. The last
// three rows hold bytes that look like parts of a sequence but form none, and there the cut must
// not move.
constexpr BoundaryCase kBoundaryCases[] = {
    {"Ascii", "abcdef", 3, 3},
    {"PastTheEnd", "abc", 10, 3},
    {"Zero", "\xc3\xbc", 0, 0},
    {"BeforeTwo", "ab\xc3\xbc", 2, 2},
    {"InsideTwo", "ab\xc3\xbc", 3, 2},
    {"AfterTwo", "ab\xc3\xbc!", 4, 4},
    {"InsideThreeFirst", "a\xe2\x82\xac", 2, 1},
    {"InsideThreeSecond", "a\xe2\x82\xac", 3, 1},
    {"InsideFourLast", "a\xf0\x9f\x98\x80", 4, 1},
    {"Latin1ContinuationBytesStay", "ab\xb0\xb0\xb0", 4, 4},
    {"Latin1LeadStays", "ab\xfc\xb0", 3, 3},
    {"CutSequenceAtTheEndStays", "ab\xe2\x82", 3, 3},
};

class BoundaryTest : public testing::TestWithParam<BoundaryCase> {};

TEST_P(BoundaryTest, NeverCutsASequence) {
    EXPECT_EQ(CharacterBoundary(GetParam().Text, GetParam().Length), GetParam().Cut);
}

INSTANTIATE_TEST_SUITE_P(Utf8, BoundaryTest, testing::ValuesIn(kBoundaryCases),
                         quelt::testing_support::CaseName);

struct Utf16Case {
    const char* Name;
    std::string_view Utf8;
    std::u16string_view Utf16;
};

// "Pair" and "Last" lie above 0xFFFF, so each takes two UTF-16 units.
constexpr Utf16Case kUtf16Cases[] = {
    {"Empty", "", u""},
    {"Ascii", "C:\\a.dat", u"C:\\a.dat"},
    {"TwoAndThree", "M\xc3\xbcller \xe2\x82\xac", u"M\u00fcller \u20ac"},
    {"Pair", "\xf0\x9f\x98\x80", u"\U0001F600"},
    {"Last", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
};

class Utf16Test : public testing::TestWithParam<Utf16Case> {};

// Holds for well-formed text only; replacement loses the original bytes, so those cases have their
// own test below.
TEST_P(Utf16Test, GoesBothWays) {
    EXPECT_EQ(ToUtf16(GetParam().Utf8), GetParam().Utf16);
    EXPECT_EQ(FromUtf16(GetParam().Utf16), GetParam().Utf8);
}

INSTANTIATE_TEST_SUITE_P(Utf8, Utf16Test, testing::ValuesIn(kUtf16Cases),
                         quelt::testing_support::CaseName);

TEST(Utf8Test, IllFormedBecomesReplacementInUtf16) {
    EXPECT_EQ(ToUtf16("a\xfc"
                      "b"),
              u"a\uFFFDb");
    // One replacement per byte, not one per broken sequence: two bytes give two, and the encoded
    // surrogate below gives three.
    EXPECT_EQ(ToUtf16("\xe2\x82"), u"\uFFFD\uFFFD");
    EXPECT_EQ(ToUtf16("\xed\xa0\x80"), u"\uFFFD\uFFFD\uFFFD");
    const char16_t loneHigh[] = {u'a', 0xD800, u'b', 0};
    const char16_t loneLow[] = {0xDC00, 0};
    EXPECT_EQ(FromUtf16(loneHigh),
              "a\xef\xbf\xbd"
              "b");
    EXPECT_EQ(FromUtf16(loneLow), "\xef\xbf\xbd");
}

}  // namespace

}  // namespace quelt::utf8
