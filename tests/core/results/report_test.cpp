// The reports: the summary as an aligned table with the digits its data
// deserve, the list out of tolerance as CSV and JSON, and JSON that stays
// valid whatever bytes the names hold.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "results/report.h"
#include "results/summary.h"
#include "results/verdict.h"
#include "results_test_support.h"

namespace quelt::results {
namespace {

using testing_support::Parse;

// Each row brings its own case. p1 is within both tolerances and p2 is out on both features:
// 25.031 against 25.020 and 0.07 against 0.05. p2's quoted comma and doubled quotes also exercise
// CSV reading. The third line is an error row, and p4 has blanks for ADR:20, so that feature
// counts 2 values where ADR:10 counts 3. The expected texts below depend on these numbers.
constexpr std::string_view kParts =
    "File Name,ADR:10 SY:X ACT,ADR:10 SY:X NOM,ADR:10 SY:X UTOL,ADR:10 SY:X LTOL,ADR:20 SY:D "
    "DEV,ADR:20 SY:D UTOL,Comment\r\n"
    "p1.dat,25.012,25.000,0.020,-0.020,0.01,0.05,ok\r\n"
    "\"p,2.dat\",25.031,25.000,0.020,-0.020,0.07,0.05,\"say \"\"hi\"\"\"\r\n"
    "Error in processing header for p3.dat\r\n"
    "p4.dat,24.990,25.000,0.020,-0.020, , ,\r\n";

class Report : public testing::Test {
  protected:
    std::string Summary(std::string_view bytes, TFormat format, std::string_view label = "r.txt") {
        return Run(bytes, format, false, label);
    }
    std::string OutOfTolerance(std::string_view bytes, TFormat format,
                               std::string_view label = "r.txt") {
        return Run(bytes, format, true, label);
    }

  private:
    std::string Run(std::string_view bytes, TFormat format, bool out, std::string_view label) {
        const TTable table = Parse(bytes);
        const TVerdicts verdicts(table);
        const TSummary summary = Summarize(table, verdicts);
        const TReportSource source{table, verdicts, summary, label};
        std::string text;
        if (out)
            AppendOutOfTolerance(text, source, format);
        else
            AppendSummary(text, source, format);
        return text;
    }
};

// Mean 25.011, s 0.02052, Cp 0.04 / (6 s), Cpk 0.009 / (3 s); three
// decimals for the values, five for s, Cp and Cpk.
TEST_F(Report, SummaryAsText) {
    // The error row counts in Rows but in no n. The s of a column has two decimals more than its
    // values, so DEV gives 0.0424 beside 0.04. A line ends at its last filled cell, without
    // padding after it.
    EXPECT_EQ(
        Summary(kParts, TFormat::Text),
        "Result file: r.txt\n"
        "Rows: 4 (1 error row)\n"
        "Features: 2 in 7 value columns\n"
        "Out of tolerance: 2 values in 1 row\n"
        "\n"
        "Feature      Kind  n    Mean        s     Min     Max  Range   Lower   Upper       Cp"
        "      Cpk  Judged  Out  Out %  Note\n"
        "ADR:10 SY:X  ACT   3  25.011  0.02052  24.990  25.031  0.041  24.980  25.020  0.32491"
        "  0.14621       3    1  33.3%\n"
        "ADR:10 SY:X  NOM   3  25.000  0.00000  25.000  25.000  0.000\n"
        "ADR:10 SY:X  UTOL  3   0.020  0.00000   0.020   0.020  0.000\n"
        "ADR:10 SY:X  LTOL  3  -0.020  0.00000  -0.020  -0.020  0.000\n"
        "ADR:20 SY:D  DEV   2    0.04   0.0424    0.01    0.07   0.06                       "
        "                  2    1  50.0%\n"
        "ADR:20 SY:D  UTOL  2    0.05   0.0000    0.05    0.05   0.00\n"
        "Comment            0\n");
}

TEST_F(Report, SummaryAsCsv) {
    const std::string csv = Summary(kParts, TFormat::Csv);
    // The inner find ends the header and the outer one the first data line, so exactly these two
    // lines are compared. The last comma stands before an empty Note.
    EXPECT_EQ(csv.substr(0, csv.find("\r\n", csv.find("\r\n") + 2) + 2),
              "Feature,Kind,n,Mean,s,Min,Max,Range,Lower,Upper,Cp,Cpk,Judged,Out,Out %,Note\r\n"
              "ADR:10 SY:X,ACT,3,25.011,0.02052,24.990,25.031,0.041,24.980,25.020,0.32491,0.14621,"
              "3,1,33.3%,\r\n");
    // A column without numbers still fills all 16 fields, here with 13 commas after the count. The
    // leading line break ties the match to a whole line.
    EXPECT_NE(csv.find("\r\nComment,,0,,,,,,,,,,,,,\r\n"), std::string::npos);
}

TEST_F(Report, LimitsThatVaryAreNoted) {
    // The upper limits are 1.05 and 1.06, so there is no single pair to print: Lower, Upper, Cp
    // and Cpk stay empty. Both rows are still judged, each against its own limit.
    const std::string text = Summary(
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL\r\n"
        "a.dat,1.00,1.00,0.05\r\nb.dat,1.01,1.00,0.06\r\n",
        TFormat::Csv);
    EXPECT_NE(
        text.find("\r\nADR:1 SY:X,ACT,2,1.00,0.0071,1.00,1.01,0.01,,,,,2,0,0.0%,limits vary\r\n"),
        std::string::npos)
        << text;
}

TEST_F(Report, OutOfToleranceAsText) {
    // One line per value out, not per row, so p2 appears twice. Row numbers start at 1. The DEV
    // value has no lower limit and leaves that cell blank.
    EXPECT_EQ(OutOfTolerance(kParts, TFormat::Text),
              "Out of tolerance in r.txt: 2 values in 1 row\n"
              "\n"
              "Row  File     Feature      Rule   Value   Lower   Upper  Excess\n"
              "  2  p,2.dat  ADR:10 SY:X  ACT   25.031  24.980  25.020   0.011\n"
              "  2  p,2.dat  ADR:20 SY:D  DEV     0.07            0.05    0.02\n");
    // With nothing out, the blank line and the table header are dropped too.
    EXPECT_EQ(OutOfTolerance("File Name,ADR:1 SY:X EXC\r\na.dat,0\r\n", TFormat::Text),
              "Out of tolerance in r.txt: 0 values in 0 rows\n");
}

// A data file's name that holds escape codes would drive the terminal the
// text report goes to; the text shows them escaped, CSV keeps the bytes.
TEST_F(Report, ControlCharactersOfNamesAreEscapedInTheText) {
    constexpr std::string_view kNamed =
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL\r\n"
        "a\033]0;x\007\033[31m.dat,1.2,1.0,0.1\r\n";
    EXPECT_EQ(OutOfTolerance(kNamed, TFormat::Text),
              "Out of tolerance in r.txt: 1 value in 1 row\n"
              "\n"
              "Row  File                       Feature     Rule  Value  Lower  Upper  Excess\n"
              "  1  a\\033]0;x\\007\\033[31m.dat  ADR:1 SY:X  ACT     1.2           1.1     0.1\n");
    EXPECT_NE(OutOfTolerance(kNamed, TFormat::Csv).find("a\033]0;x\007\033[31m.dat"),
              std::string::npos);
    // The result file's own name and the name of a torn last row, too.
    const std::string text =
        OutOfTolerance(kNamed, TFormat::Text, "r\033[2J.txt") +
        Summary(std::string(kNamed) + "b\033[2J.dat,1.", TFormat::Text, "r\033[2J.txt");
    EXPECT_EQ(text.find('\033'), std::string::npos) << text;
    EXPECT_NE(text.find("Out of tolerance in r\\033[2J.txt: "), std::string::npos) << text;
    EXPECT_NE(text.find("Result file: r\\033[2J.txt\n"), std::string::npos) << text;
    EXPECT_NE(text.find("left out: b\\033[2J.dat (no line end)"), std::string::npos) << text;
}

TEST_F(Report, OutOfToleranceAsCsv) {
    EXPECT_EQ(OutOfTolerance(kParts, TFormat::Csv),
              "Row,File,Feature,Rule,Value,Lower,Upper,Excess\r\n"
              "2,\"p,2.dat\",ADR:10 SY:X,ACT,25.031,24.980,25.020,0.011\r\n"
              "2,\"p,2.dat\",ADR:20 SY:D,DEV,0.07,,0.05,0.02\r\n");
}

// Names are 8-bit text: UTF-8 stays, other bytes are taken as Latin-1,
// control characters are escaped.
TEST_F(Report, OutOfToleranceAsJson) {
    EXPECT_EQ(OutOfTolerance("File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL\r\n"
                             "\"p\xe4\t\"\"\xc3\xa9\\.dat\",1.5,1.0,0.1\r\n",
                             TFormat::Json),
              "{\n"
              "  \"file\": \"r.txt\",\n"
              "  \"outOfTolerance\": [\n"
              "    {\"row\": 1, \"file\": \"p\\u00e4\\u0009\\\"\xc3\xa9\\\\.dat\", \"feature\": "
              "\"ADR:1 SY:X\", \"rule\": \"ACT\", \"value\": 1.5, \"lower\": null, \"upper\": 1.1, "
              "\"excess\": 0.4}\n"
              "  ]\n"
              "}\n");
    EXPECT_EQ(OutOfTolerance("File Name\r\n", TFormat::Json),
              "{\n  \"file\": \"r.txt\",\n  \"outOfTolerance\": []\n}\n");
}

TEST_F(Report, SummaryAsJson) {
    const std::string json = Summary(kParts, TFormat::Json);
    for (const std::string_view part :
         {std::string_view(
              "\"rows\": 4, \"errorRows\": 1, \"malformedRows\": 0, \"unfinishedRows\": 0,\n"),
          std::string_view("\"outOfTolerance\": {\"values\": 2, \"rows\": 1},\n"),
          std::string_view(
              "{\"kind\": \"ACT\", \"title\": \"ADR:10 SY:X ACT\", \"n\": 3, \"mean\": "
              "25.011, \"s\": 0.02052, \"min\": 24.990, \"max\": 25.031, \"range\": 0.041}"),
          std::string_view("\"lower\": 24.980, \"upper\": 25.020, \"limitsVary\": false,\n"),
          std::string_view("\"cp\": 0.32491, \"cpk\": 0.14621,\n"),
          std::string_view("\"lower\": null, \"upper\": null, \"limitsVary\": false,\n"),
          std::string_view(
              "{\"kind\": \"\", \"title\": \"Comment\", \"n\": 0, \"mean\": null, \"s\": "
              "null, \"min\": null, \"max\": null, \"range\": null}")})
        EXPECT_NE(json.find(part), std::string::npos) << part;
    EXPECT_EQ(Summary("File Name\r\n", TFormat::Json),
              "{\n  \"file\": \"r.txt\",\n  \"rows\": 0, \"errorRows\": 0, \"malformedRows\": 0, "
              "\"unfinishedRows\": 0,\n  \"outOfTolerance\": {\"values\": 0, \"rows\": 0},\n  "
              "\"features\": [],\n"
              "  \"otherColumns\": []\n}\n");
}

// Bytes that look like UTF-8 but are none (an overlong form, a surrogate,
// beyond U+10FFFF) are Latin-1 characters each, as the workbook shows them;
// a limit or mean beyond the range of double is null, JSON having no
// infinity. Either would make the report unreadable to a JSON parser.
TEST_F(Report, JsonStaysValidForAnyBytesAndNumbers) {
    const std::string json = Summary(
        "File Name,ADR:\xE0\x80\xAF SY:\xED\xA0\x80 ACT,ADR:\xE0\x80\xAF SY:\xED\xA0\x80 "
        "NOM,ADR:\xE0\x80\xAF SY:\xED\xA0\x80 UTOL,Note \xF4\x90\x80\x80\r\n"
        "a.dat,1e308,1e308,1e308,\r\nb.dat,1e308,1e308,1e308,\r\n",
        TFormat::Json);
    EXPECT_NE(json.find("\"feature\": \"ADR:\\u00e0\\u0080\\u00af SY:\\u00ed\\u00a0\\u0080\""),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"title\": \"Note \\u00f4\\u0090\\u0080\\u0080\""), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"upper\": null"), std::string::npos) << json;
    for (const char* bad : {"inf", "nan", "\xE0", "\xED", "\xF4"})
        EXPECT_EQ(json.find(bad), std::string::npos) << bad << " in " << json;
}

// A column is as wide as its widest cell in characters: a UTF-8 sequence is
// one, and so is each byte of a Latin-1 name ("\xb0" is the degree sign).
TEST(ReportText, ColumnsAlignForUtf8AndLatin1Names) {
    TTextTable table;
    table.Headings = {"File", "n"};
    table.RightAligned = {false, true};
    table.Rows = {{"\xb0\xb0\xb0\xb0\xb0.dat", "1"}, {"M\xc3\xbcller.dat", "22"}, {"a", "3"}};
    std::string out;
    AppendAligned(out, table);
    EXPECT_EQ(out,
              "File         n\n"
              "\xb0\xb0\xb0\xb0\xb0.dat    1\n"
              "M\xc3\xbcller.dat  22\n"
              "a            3\n");
}

// One part in 1000 is 0.1 %, which one decimal can still show. One in 1001 falls below that and
// takes a second decimal, and one in 20000 is 0.005 %, which takes three. A count of 0 gets the
// minimum of one.
TEST(ReportDigits, PercentDecimalsFollowTheCount) {
    EXPECT_EQ(PercentDecimals(0), 1);
    EXPECT_EQ(PercentDecimals(3), 1);
    EXPECT_EQ(PercentDecimals(1000), 1);
    EXPECT_EQ(PercentDecimals(1001), 2);
    EXPECT_EQ(PercentDecimals(20000), 3);
}

}  // namespace
}  // namespace quelt::results
