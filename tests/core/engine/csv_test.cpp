#include "io/csv.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "engine_test_util.h"

namespace quelt {
namespace {

struct CellCase {
    const char* name;
    std::string_view cell;
    std::string_view written;
};

// Failure messages name the case.
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr CellCase kCellCases[] = {
    {"Plain", "12.345", "12.345"},
    {"SingleBlankStaysBare", " ", " "},
    {"Empty", "", ""},
    {"Blanks", "File Name", "File Name"},
    {"Comma", "1,5", "\"1,5\""},
    {"OnlyComma", ",", "\",\""},
    {"Quote", "1\"5", "\"1\"\"5\""},
    {"QuotesOnly", "\"\"", "\"\"\"\"\"\""},
    {"QuoteAndComma", "a\",b", "\"a\"\",b\""},
    {"LineFeed", "a\nb", "\"a\nb\""},
    {"CarriageReturn", "a\rb", "\"a\rb\""},
    {"EightBitBytes", "\xe4\xf6\xfc", "\xe4\xf6\xfc"},
    {"Semicolon", "a;b", "a;b"},
};

class WriteCellTest : public testing::TestWithParam<CellCase> {};

TEST_P(WriteCellTest, QuotesOnlyWhatWouldSplitTheCell) {
    const auto& c = GetParam();
    testing_support::TScratchDir dir;
    const auto path = dir.Path() / "cell.txt";
    TOutStream out;
    ASSERT_TRUE(out.Open(path));
    WriteCell(out, c.cell);
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(testing_support::ReadBytes(path), c.written);
}

INSTANTIATE_TEST_SUITE_P(Csv, WriteCellTest, testing::ValuesIn(kCellCases),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace quelt
