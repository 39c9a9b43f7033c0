// The directory search: wildcard rules, what is returned, and in what order.

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "io/find_files.h"
#include "tests/support/print_case.h"
#include "tests/support/test_files.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

using testing_support::TScratchDir;
using testing_support::WriteBytes;

// Each row is one call of MatchesWildcard: pattern and candidate go in as raw bytes, want is the
// answer. Raw bytes let a row hold UTF-8, Latin-1 or text that is neither.
struct WildcardCase {
    const char* Name;
    std::string_view pattern;
    std::string_view candidate;
    bool want;
};
// Names the case in test output.
constexpr WildcardCase kWildcardCases[] = {
    {"StarExtension", "*.dat", "a.dat", true},
    {"CaseOfName", "*.dat", "A.DAT", true},
    {"CaseOfPattern", "*.DAT", "part.dat", true},
    {"LongerExtension", "*.dat", "a.data", false},
    {"QuestionIsOne", "?.dat", "a.dat", true},
    {"QuestionNotTwo", "?.dat", "ab.dat", false},
    {"QuestionNotNone", "?.dat", ".dat", false},
    {"QuestionIsOneUtf8Character", "?.dat", "\xc3\xa4.dat", true},
    {"QuestionIsOneCharacterOutsideLatin1", "?.dat", "\xe6\xb8\xac.dat", true},
    {"QuestionIsNotHalfACharacter", "??.dat", "\xc3\xa4.dat", false},
    {"QuestionIsOneLatin1Byte", "?.dat", "\xe4.dat", true},
    // Latin-1 text that looks like a UTF-8 surrogate is three characters.
    {"QuestionIsOneByteWhereNoUtf8Is", "???.dat", "\xed\xa1\xa1.dat", true},
    {"StarDotStarNoPeriod", "*.*", "README", true},
    {"StarDotStarPeriods", "*.*", "a.b.c", true},
    {"PrefixDotStarNoPeriod", "f*.*", "fred", true},
    {"PrefixDotStarOther", "f*.*", "gred", false},
    {"NameDotStarBare", "x.*", "x", true},
    {"NameDotStarLonger", "x.*", "xy", false},
    {"Literal", "part1.dat", "PART1.DAT", true},
    {"LiteralDiffers", "part1.dat", "part2.dat", false},
    {"StarAlone", "*", "anything at all", true},
    {"StarsInside", "a*b*c", "aXXbYc", true},
    {"StarsInsideMissingEnd", "a*b*c", "aXXbY", false},
    {"EmptyPatternEmptyName", "", "", true},
    {"EmptyPatternName", "", "a", false},
    {"EightBitExact", "\xe9*.dat", "\xe9t\xe9.dat", true},
    {"EightBitNotFolded", "\xe9*.dat", "\xc9t\xe9.dat", false},
    {"ManyStarsNoMatch", "*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
};

class WildcardTest : public testing::TestWithParam<WildcardCase> {};

// Only the matcher runs here; no folder is read. For example, "x.*" must take "x", since the
// period and what follows may be absent, but not "xy", where something else stands in the period's
// place.
TEST_P(WildcardTest, Matches) {
    const WildcardCase& c = GetParam();
    EXPECT_EQ(MatchesWildcard(c.pattern, c.candidate), c.want);
}

INSTANTIATE_TEST_SUITE_P(Find, WildcardTest, testing::ValuesIn(kWildcardCases),
                         quelt::testing_support::CaseName);

// A folder with files of mixed case, a hidden file, a subdirectory and a long name.
class FindFilesTest : public testing::Test {
  protected:
    // The names test order as well as matching: capitals sort before small letters by byte, so
    // README comes before b.dat. The folder sub.dat has a matching extension on purpose, and
    // .hidden.dat must stay out of wildcard results.
    void SetUp() override {
        for (const char* name : {"b.dat", "A.dat", "c.DAT", "notes.txt", "README", ".hidden.dat",
                                 "measurement of part 0001.dat"})
            WriteBytes(dir_.Path() / name, "x");
        std::filesystem::create_directory(dir_.Path() / "sub.dat");
        // Stays without entries, so that a search inside it can show that the folder's own dot
        // entries are not reported.
        std::filesystem::create_directory(dir_.Path() / "empty");
    }

    // Runs one search to its end. The same record is refilled by FindNext, so each name is copied
    // out before the next step. The names are not sorted here, which makes every comparison with
    // the result a check of the order too.
    std::vector<std::string> All(const std::string& pattern) {
        std::vector<std::string> names;
        TFindRecord record;
        for (bool more = FindFirst(pattern, record); more; more = FindNext(record))
            names.push_back(record.Name);
        return names;
    }

    std::string In(const char* last) const { return dir_.Text() + "/" + last; }

    TScratchDir dir_;
};

using Names = std::vector<std::string>;

TEST_F(FindFilesTest, ExtensionPatternReturnsFilesAndFoldersInByteOrder) {
    EXPECT_EQ(All(In("*.dat")),
              (Names{"A.dat", "b.dat", "c.DAT", "measurement of part 0001.dat", "sub.dat"}));
}

TEST_F(FindFilesTest, StarDotStarReturnsEveryEntryButHiddenOnes) {
    // README is listed although it has no period: "*.*" has to give the same entries as "*".
    const Names all{"A.dat",     "README", "b.dat",
                    "c.DAT",     "empty",  "measurement of part 0001.dat",
                    "notes.txt", "sub.dat"};
    EXPECT_EQ(All(In("*.*")), all);
    EXPECT_EQ(All(In("*")), all);
}

TEST_F(FindFilesTest, SingleCharacterAndLiteralPatterns) {
    EXPECT_EQ(All(In("?.dat")), (Names{"A.dat", "b.dat", "c.DAT"}));
    // No entry has exactly this name, so the match without regard to case applies, and the name
    // comes back as the folder holds it.
    EXPECT_EQ(All(In("B.DAT")), (Names{"b.dat"}));
    EXPECT_EQ(All(In("notes.txt")), (Names{"notes.txt"}));
}

// Arguments of the tools that expand wildcards themselves (Windows).
TEST_F(FindFilesTest, ExpandArgumentGivesFolderAndMatchesInByteOrder) {
    // Each result keeps the folder part of the argument, so it can be opened as it is, and the
    // spelling of the extension comes from the entry and not from the pattern.
    EXPECT_EQ(ExpandArgument(In("?.DAT")), (Names{In("A.dat"), In("b.dat"), In("c.DAT")}));
}

TEST_F(FindFilesTest, ExpandArgumentKeepsWhatIsNoPatternOrMatchesNothing) {
    // In each of these cases the argument itself comes back as the one element, so the caller
    // still has a name to report when nothing was found.
    EXPECT_EQ(ExpandArgument(In("b.dat")), (Names{In("b.dat")}));
    EXPECT_EQ(ExpandArgument(In("*.xyz")), (Names{In("*.xyz")}));
    // A wildcard in the folder part is no pattern of the tools.
    EXPECT_EQ(ExpandArgument(dir_.Text() + "/s*/x.dat"), (Names{dir_.Text() + "/s*/x.dat"}));
    EXPECT_EQ(ExpandArgument(""), (Names{""}));
}

TEST_F(FindFilesTest, NamesAreHeldWhole) {
    // All 28 characters come back, spaces included.
    EXPECT_EQ(All(In("*part*")), (Names{"measurement of part 0001.dat"}));
}

TEST_F(FindFilesTest, NothingMatches) {
    TFindRecord record;
    EXPECT_FALSE(FindFirst(In("*.xyz"), record));
    EXPECT_TRUE(record.Name.empty());
    // FindNext after a failed FindFirst must report the end as well, so a loop needs no special
    // case for a search without matches.
    EXPECT_FALSE(FindNext(record));
    // An empty folder gives neither "." nor "..".
    EXPECT_FALSE(FindFirst(In("empty/*.*"), record));
    EXPECT_FALSE(FindFirst(In("missing/*.*"), record));
    // A file stands where the pattern needs a folder; that is no match, not an exception.
    EXPECT_FALSE(FindFirst(In("notes.txt/*"), record));
}

TEST_F(FindFilesTest, FindNextAfterTheLastMatchStaysAtTheEnd) {
    TFindRecord record;
    ASSERT_TRUE(FindFirst(In("b.dat"), record));
    EXPECT_FALSE(FindNext(record));
    EXPECT_FALSE(FindNext(record));
    // The record keeps the last name after the end, so callers must go by the returned bool and
    // not by whether Name is filled.
    EXPECT_EQ(record.Name, "b.dat");
}

TEST_F(FindFilesTest, PatternWithoutFolderSearchesTheCurrentFolder) {
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
    const Names found = All("?.dat");
    // The current folder belongs to the whole process. It is set back before the check, so that
    // later tests do not run inside the scratch folder.
    std::filesystem::current_path(before);
    EXPECT_EQ(found, (Names{"A.dat", "b.dat", "c.DAT"}));
}

// A name without wildcards means the entry of exactly that name when there
// is one; only otherwise is it matched without regard to case.
struct PlainNameCase {
    const char* Name;
    const char* pattern;
    Names found;
};

// P910.DAT comes before P910.dat because the byte of "D" is lower than that of "d". A hidden entry
// is found by its exact name alone: ".HIDDEN.DAT" falls back to the match without regard to case,
// which passes over hidden entries.
const PlainNameCase kPlainNameCases[] = {
    {"ExactNameAloneThoughAnotherCaseExists", "P910.DAT", {"P910.DAT"}},
    {"ExactNameOfTheOtherCase", "P910.dat", {"P910.dat"}},
    {"NoExactNameMatchesEveryCase", "p910.Dat", {"P910.DAT", "P910.dat"}},
    {"HiddenByExactName", ".hidden.dat", {".hidden.dat"}},
    {"HiddenNotByAnotherCase", ".HIDDEN.DAT", {}},
    {"FolderByExactName", "sub.dat", {"sub.dat"}},
    {"DanglingLinkByExactName", "gone.dat", {"gone.dat"}},
    {"DotIsNoName", ".", {}},
};

// FindFilesTest already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class PlainNameTest : public FindFilesTest, public testing::WithParamInterface<PlainNameCase> {};

TEST_P(PlainNameTest, TakesExactlyTheNamedEntry) {
    // These two names differ in case alone, so the cases need a file system that keeps them apart.
    WriteBytes(dir_.Path() / "P910.DAT", "x");
    WriteBytes(dir_.Path() / "P910.dat", "x");
    std::error_code ec;
    // The target is never created, so gone.dat is found only if the search looks at the link
    // itself and not at what it points to.
    std::filesystem::create_symlink(dir_.Path() / "missing.dat", dir_.Path() / "gone.dat", ec);
    if (ec) GTEST_SKIP() << "no symbolic links here";
    EXPECT_EQ(All(In(GetParam().pattern)), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Find, PlainNameTest, testing::ValuesIn(kPlainNameCases),
                         quelt::testing_support::CaseName);

#ifndef _WIN32
// Every kind of entry is found, so that the run can give it its error row.
TEST_F(FindFilesTest, FifosDevicesAndLinksMatchToo) {
    // Opening a fifo for reading waits for a writer, so the search has to list such an entry
    // without opening it.
    ASSERT_EQ(::mkfifo((dir_.Path() / "fifo.dat").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir_.Path() / "zero.dat");
    std::filesystem::create_symlink(dir_.Path() / "missing", dir_.Path() / "gone.dat");
    EXPECT_EQ(All(In("????.dat")), (Names{"fifo.dat", "gone.dat", "zero.dat"}));
}
#endif

}  // namespace
}  // namespace quelt
