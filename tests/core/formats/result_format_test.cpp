// The choice of a result format: by name on the command line, by the end of
// the result file's name, and where each format's rows may go.

#include "formats/result_format.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quelt {
namespace {

TEST(ResultFormat, ByTheEndOfTheName) {
    struct {
        std::string_view Name;
        TResultFormat Otherwise;
        TResultFormat Format;
    } const kCases[] = {
        {"result.xlsx", TResultFormat::Csv, TResultFormat::Workbook},
        {"lot 7/Result.XLSX", TResultFormat::CsvDecimalComma, TResultFormat::Workbook},
        {"r.XlSx", TResultFormat::Csv, TResultFormat::Workbook},
        {".xlsx", TResultFormat::Csv, TResultFormat::Workbook},
        {"result.txt", TResultFormat::Csv, TResultFormat::Csv},
        {"result.txt", TResultFormat::CsvDecimalComma, TResultFormat::CsvDecimalComma},
        {"result.xlsx.txt", TResultFormat::Csv, TResultFormat::Csv},
        {"result.xls", TResultFormat::Csv, TResultFormat::Csv},
        {"resultxlsx", TResultFormat::Csv, TResultFormat::Csv},
        {"xlsx", TResultFormat::Csv, TResultFormat::Csv},
        {"-", TResultFormat::Csv, TResultFormat::Csv},
        {"", TResultFormat::Csv, TResultFormat::Csv},
    };
    for (const auto& c : kCases) EXPECT_EQ(FormatForName(c.Name, c.Otherwise), c.Format) << c.Name;
}

TEST(ResultFormat, NamesBothWays) {
    for (const TResultFormat format :
         {TResultFormat::Csv, TResultFormat::CsvDecimalComma, TResultFormat::Workbook})
        EXPECT_EQ(FormatFromName(FormatName(format)), format);
    EXPECT_EQ(FormatNames(), "csv|csv-decimal-comma|xlsx");
    EXPECT_EQ(FormatFromName("XLSX"), std::nullopt);
    EXPECT_EQ(FormatFromName(""), std::nullopt);
}

// A workbook is written whole and renamed into place: neither standard
// output nor adding rows works for it. Both CSV formats stream to standard
// output; rows are added to a comma-separated result only.
TEST(ResultFormat, WhereRowsMayGo) {
    for (const TResultTarget target :
         {TResultTarget::NewFile, TResultTarget::StandardOutput, TResultTarget::Append})
        EXPECT_EQ(RefusalOf(TResultFormat::Csv, target), "");
    EXPECT_EQ(RefusalOf(TResultFormat::CsvDecimalComma, TResultTarget::NewFile), "");
    EXPECT_EQ(RefusalOf(TResultFormat::CsvDecimalComma, TResultTarget::StandardOutput), "");
    EXPECT_NE(RefusalOf(TResultFormat::CsvDecimalComma, TResultTarget::Append), "");
    EXPECT_EQ(RefusalOf(TResultFormat::Workbook, TResultTarget::NewFile), "");
    EXPECT_NE(
        RefusalOf(TResultFormat::Workbook, TResultTarget::StandardOutput).find("standard output"),
        std::string_view::npos);
    EXPECT_NE(RefusalOf(TResultFormat::Workbook, TResultTarget::Append).find("--append"),
              std::string_view::npos);
}

// Both refusals of adding rows name the one format that takes them, and
// neither offers the decimal-comma CSV, which is refused too.
TEST(ResultFormat, AppendRefusalsNameOnlyTheCommaCsv) {
    for (const TResultFormat format : {TResultFormat::CsvDecimalComma, TResultFormat::Workbook}) {
        const std::string_view refusal = RefusalOf(format, TResultTarget::Append);
        EXPECT_NE(refusal.find("comma-separated result only (--format csv)"),
                  std::string_view::npos)
            << refusal;
        EXPECT_EQ(refusal.find("or csv-decimal-comma"), std::string_view::npos) << refusal;
    }
}

}  // namespace
}  // namespace quelt
