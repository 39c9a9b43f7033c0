// The file list of the data files field: list or pattern, and the names a
// list gives.

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <string_view>
#include <vector>

#include "extract/file_list.h"
#include "io/os.h"
#include "tests/support/print_case.h"
#include "tests/support/test_files.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

// The old program's own walk over a list without quotes, step by step: the
// first blank becomes a separator and the position rests on it; each step
// moves one on, stops when the character before it is the terminator, and
// otherwise copies up to the next blank or the terminator.
TFileList OldWalk(std::string_view field) {
    std::string buffer(field);  // c_str() supplies the terminator
    TFileList out;
    const std::size_t blank = buffer.find(' ');
    if (blank == std::string::npos) {
        out.Pattern = buffer;
        out.Directory = buffer;
        return out;
    }
    out.ListMode = true;
    buffer[blank] = os::kPreferredSeparator;
    out.Directory = buffer;
    const char* list = buffer.c_str();
    std::size_t position = blank;
    for (;;) {
        position += 1;
        if (list[position - 1] == '\0') break;
        std::string name;
        while (list[position] != ' ' && list[position] != '\0') name += list[position++];
        out.Names.push_back(name);
    }
    return out;
}

struct UnquotedCase {
    const char* Name;
    std::string_view field;
    bool listMode;
    std::string_view names;  // list mode: the names joined by '|' ("" is one empty name)
};
// Names the case in test output.
constexpr UnquotedCase kUnquotedCases[] = {
    {"Pattern", "/data/*.dat", false, ""},
    {"SingleFile", "/data/f1.dat", false, ""},
    {"OneName", "/data f1.dat", true, "f1.dat"},
    {"TwoNames", "/data f1.dat f2.dat", true, "f1.dat|f2.dat"},
    {"DoubledBlank", "/data a.dat  b.dat", true, "a.dat||b.dat"},
    {"TrailingBlank", "/data a.dat ", true, "a.dat|"},
    {"FolderAndBlankOnly", "/data ", true, ""},
    {"BlankInFolder", "/data/line 3 a.dat b.dat", true, "3|a.dat|b.dat"},
    {"LeadingBlank", " a.dat", true, "a.dat"},
    {"BlankOnly", " ", true, ""},
    {"ThreeBlanks", "   ", true, "||"},
    {"NameWithFolder", "/data a.dat sub/b.dat", true, "a.dat|sub/b.dat"},
    {"LongNames", "/data measurement-part-0001.dat measurement-part-0002.dat", true,
     "measurement-part-0001.dat|measurement-part-0002.dat"},
};

std::vector<std::string> Split(std::string_view joined, bool listMode) {
    std::vector<std::string> parts;
    if (!listMode) return parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t bar = joined.find('|', from);
        parts.emplace_back(joined.substr(from, bar - from));
        if (bar == std::string_view::npos) return parts;
        from = bar + 1;
    }
}

class UnquotedListTest : public testing::TestWithParam<UnquotedCase> {};

TEST_P(UnquotedListTest, AgreesWithTheOldWalk) {
    const UnquotedCase& c = GetParam();
    const TFileList got = ParseFileList(c.field);
    const TFileList walk = OldWalk(c.field);
    EXPECT_EQ(got.ListMode, c.listMode);
    EXPECT_EQ(got.ListMode, walk.ListMode);
    EXPECT_EQ(got.Directory, walk.Directory);
    EXPECT_EQ(got.Pattern, walk.Pattern);
    EXPECT_EQ(got.Names, walk.Names);
    EXPECT_EQ(got.Names, Split(c.names, c.listMode));
}

INSTANTIATE_TEST_SUITE_P(FileList, UnquotedListTest, testing::ValuesIn(kUnquotedCases),
                         quelt::testing_support::CaseName);

struct QuotedCase {
    const char* Name;
    std::string_view field;
    bool listMode;
    std::string_view folderOrPattern;
    std::string_view names;
};
// Names the case in test output.
constexpr QuotedCase kQuotedCases[] = {
    {"FolderAndNames", R"("/data/line 3" a.dat "b c.dat")", true, "/data/line 3", "a.dat|b c.dat"},
    {"OnePattern", R"("/data/line 3/*.dat")", false, "/data/line 3/*.dat", ""},
    {"QuotedNameOnly", R"(/data "b c.dat")", true, "/data", "b c.dat"},
    {"QuotesInsideAPart", R"("/da"ta x.dat)", true, "/data", "x.dat"},
    {"UnclosedQuoteRunsToTheEnd", R"("/data/line 3 a.dat)", false, "/data/line 3 a.dat", ""},
    {"EmptyQuotedName", R"(/data "")", true, "/data", ""},
};

class QuotedListTest : public testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedListTest, QuotesAreNeverPartOfAName) {
    const QuotedCase& c = GetParam();
    const TFileList got = ParseFileList(c.field);
    ASSERT_EQ(got.ListMode, c.listMode);
    if (c.listMode) {
        EXPECT_EQ(got.Directory, std::string(c.folderOrPattern) + os::kPreferredSeparator);
        EXPECT_EQ(got.Names, Split(c.names, true));
    } else {
        EXPECT_EQ(got.Pattern, c.folderOrPattern);
        EXPECT_EQ(got.Directory, c.folderOrPattern);
        EXPECT_TRUE(got.Names.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(FileList, QuotedListTest, testing::ValuesIn(kQuotedCases),
                         quelt::testing_support::CaseName);

// Folders with a blank typed by hand, over root/CMM data (a.dat, b c.dat),
// root/CMM, root/data (x.dat) and the file root/my part.dat. root/CMM, the
// text before the first blank, exists: what counts is the list's own data
// folder (root/CMM/data), which does not.
struct BlankCase {
    const char* Name;
    std::string_view field;  // "{root}" stands for the scratch folder
    bool whole;              // taken as one pattern; otherwise split as ever
};
// Names the case in test output.
constexpr BlankCase kBlankCases[] = {
    {"PatternInFolderWithBlank", "{root}/CMM data/*.dat", true},
    {"FileInFolderWithBlank", "{root}/CMM data/a.dat", true},
    {"FileWithBlanksInFolderWithBlank", "{root}/CMM data/b c.dat", true},
    {"FileWithBlankInItsName", "{root}/my part.dat", true},
    {"PatternThatMatchesNothing", "{root}/CMM data/*.xyz", true},
    {"QuestionMarkIsAWildcard", "{root}/CMM data/?.dat", true},
    {"MissingFileStaysAList", "{root}/CMM data/none.dat", false},
    {"PatternInMissingFolderStaysAList", "{root}/no such/CMM data/*.dat", false},
    {"WildcardInTheFolderPartStaysAList", "{root}/CMM *a/a.dat", false},
    {"ExistingFolderStaysAList", "{root}/data x.dat", false},
    {"ExistingFolderWithBlankIsNotAFile", "{root}/CMM data", false},
};

class BlankInFolderTest : public testing::TestWithParam<BlankCase> {
  protected:
    BlankInFolderTest() {
        dir_.Put("CMM data/a.dat", "");
        dir_.Put("CMM data/b c.dat", "");
        dir_.Put("data/x.dat", "");
        dir_.Put("my part.dat", "");
        std::filesystem::create_directory(dir_.Path() / "CMM");
    }
    std::string Field(std::string_view text) const {
        std::string out(text);
        if (out.starts_with("{root}")) out.replace(0, 6, dir_.Text());
        return out;
    }
    testing_support::TScratchDir dir_;
};

TEST_P(BlankInFolderTest, WholeTextWhenOnlyItNamesSomething) {
    const BlankCase& c = GetParam();
    const std::string field = Field(c.field);
    const TFileList got = ParseFileList(field);
    if (c.whole) {
        EXPECT_FALSE(got.ListMode);
        EXPECT_EQ(got.Pattern, field);
        EXPECT_EQ(got.Directory, field);
        EXPECT_TRUE(got.Names.empty());
    } else {
        const TFileList walk = OldWalk(field);
        EXPECT_TRUE(got.ListMode);
        EXPECT_EQ(got.Directory, walk.Directory);
        EXPECT_EQ(got.Names, walk.Names);
    }
    // A quoted text keeps to the quote rules.
    EXPECT_TRUE(ParseFileList("\"" + field + "\" x.dat").ListMode);
}

INSTANTIATE_TEST_SUITE_P(FileList, BlankInFolderTest, testing::ValuesIn(kBlankCases),
                         quelt::testing_support::CaseName);

// Relative texts are looked for in the folder given and come back taken from it.
TEST_F(BlankInFolderTest, RelativeTextsAreTakenFromTheFolderGiven) {
    const std::string root = dir_.Text();
    const char sep = os::kPreferredSeparator;

    const TFileList pattern = ParseFileList("CMM data/*.dat", root);
    EXPECT_FALSE(pattern.ListMode);
    EXPECT_EQ(pattern.Pattern, root + sep + "CMM data/*.dat");
    EXPECT_EQ(pattern.Directory, pattern.Pattern);

    const TFileList list = ParseFileList("data x.dat y.dat", root);
    ASSERT_TRUE(list.ListMode);
    EXPECT_EQ(list.Directory, root + sep + "data" + sep + "x.dat y.dat");
    EXPECT_EQ(list.Names, (std::vector<std::string>{"x.dat", "y.dat"}));

    const TFileList quoted = ParseFileList(R"("CMM data" a.dat)", root);
    ASSERT_TRUE(quoted.ListMode);
    EXPECT_EQ(quoted.Directory, root + sep + "CMM data" + sep);

    // Absolute texts stay as they are. Without a folder the current one is
    // looked in, which holds no "CMM data".
    EXPECT_EQ(ParseFileList(root + "/data/*.dat", "/elsewhere").Pattern, root + "/data/*.dat");
    EXPECT_TRUE(ParseFileList("CMM data/*.dat").ListMode);
}

TEST(PathFrom, TakesRelativePathsFromTheFolder) {
    const char sep = os::kPreferredSeparator;
    EXPECT_EQ(PathFrom("/start", "cfg/a.cfg"), std::string("/start") + sep + "cfg/a.cfg");
    EXPECT_EQ(PathFrom("/start", "/abs/a.cfg"), "/abs/a.cfg");
    EXPECT_EQ(PathFrom("/start", ""), "");
    EXPECT_EQ(PathFrom("", "cfg/a.cfg"), "cfg/a.cfg");
}

}  // namespace
}  // namespace quelt
