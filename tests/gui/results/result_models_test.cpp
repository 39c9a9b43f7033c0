// The Results window's models: the table model's texts, colours, fonts and
// tooltips cell by cell, and the summary model's order, each as the table
// control of its page shows it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/frame_window.h"
#include "platform/page.h"
#include "platform/table.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"
#include "results/window/result_table_model.h"
#include "results/window/summary_model.h"
#include "tests/gui/results/results_test_support.h"
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

using testing::kResult;
using testing::Loaded;
using testing::TableCell;
using testing::TableCellToolTip;
using testing::TResultsScratch;

// A page of the Results window (its template) in a window of its own, the
// model shown in its table.
class TTablePage {
  public:
    // The initialiser list leans on the order of the members: the page needs the host's window and
    // the table is looked up in the finished page, so services_, host_, page_ and table_ have to
    // stay declared in that sequence.
    TTablePage(const TDialogTemplate& tmpl, int id, TTableModel& model)
        : page_(std::make_unique<TPage>(host_.Window(), tmpl)), table_(*page_->TableOf(id)) {
        // The table gets the address of the caller's model, not a copy, so the model has to
        // outlive this object or be taken away from the table first.
        table_.SetModel(&model);
        host_.SetClient(page_->Handle());
        host_.Resize(800, 500);
        host_.Show();
    }
    // Runs before page_ is destroyed, so table_ still refers to a living control when its model is
    // taken away. The fixtures declare their model ahead of the page, so the model is still there
    // at this point too.
    ~TTablePage() { table_.SetModel(nullptr); }
    TTable& Table() const { return table_; }

  private:
    testing::TScriptedServices services_;
    TFrameWindow host_{services_, "Table", nullptr};
    std::unique_ptr<TPage> page_;
    // Refers to a control found through page_, so it is valid only as long as page_ holds that
    // page.
    TTable& table_;
};

class ResultModels : public ::testing::Test {
  protected:
    // The page is built with the model still empty, as members are initialised before this body
    // runs. Data goes in before figures because the model accepts only figures worked out from the
    // very source it holds; the Reset then makes the table take up the new rows and columns.
    ResultModels() {
        model.SetData(figures->Source);
        model.SetFigures(figures);
        table.Reset();
    }

    // Rows count from 0 without the heading line. Column 0 is the file name, so a value column of
    // the file stands one further right in the table: value column 0, ADR:10 SY:X ACT, is table
    // column 1.
    std::string Text(int row, int column) const { return TableCell(table, row, column).Text; }
    std::string Tip(int row, int column) const { return TableCellToolTip(table, row, column); }

    TResultsScratch scratch;
    // Initialised from a file written into scratch, so scratch has to be declared above it. The
    // pointer is kept for the whole test because one test hands the same figures to the model a
    // second time.
    std::shared_ptr<const TResultFigures> figures = Loaded(scratch.Write("result.txt", kResult));
    TResultTableModel model;
    TTablePage page{res::kResultsTablePageTemplate, res::kResultsTable, model};
    TTable& table = page.Table();
};

// One cell of the table and what it should show. Row and Column are table indexes from 0, so
// Column 1 is the first value column and Row 2 is the error row.
struct TCellCase {
    const char* Name;
    int Row, Column;
    const char* Display;
    std::optional<TColor> Background;  // none: no background of its own
    std::vector<const char*> Tip;      // lines the tooltip holds, in order
};

constexpr TColor kOut = TResultTableModel::kOutColor;
constexpr TColor kPale = TResultTableModel::kOutFeatureColor;
constexpr TColor kGrey = TResultTableModel::kNotInFileColor;

// Readable colours in failures.
std::string Named(const std::optional<TColor>& c) {
    // An absent background prints as a word, which keeps it apart from a colour whose parts are
    // all 0.
    if (!c) return "none";
    return std::to_string(c->R) + "," + std::to_string(c->G) + "," + std::to_string(c->B) + "," +
           std::to_string(c->A);
}

// The excess is measured from the limit that was passed: 25.032 against 25.020 gives +0.012, and
// 24.975 against 24.980 gives -0.005. An empty field displays as an empty string but a field that
// is not in the file as one blank, so the two texts must not be swapped.
const TCellCase kCellCases[] = {
    {"InTolerance",
     0,
     1,
     "25.012",
     std::nullopt,
     {"a.dat", "ADR:10 SY:X ACT", "Value 25.012", "In tolerance (ACT 25.012)",
      "Limits 24.980 to 25.020"}},
    {"AboveTheUpperLimit",
     1,
     1,
     "25.032",
     kOut,
     {"b.dat", "Value 25.032", "Out of tolerance (ACT 25.032)", "Limits 24.980 to 25.020",
      "Excess +0.012 above the upper limit"}},
    {"BelowTheLowerLimit",
     3,
     1,
     "24.975",
     kOut,
     {"d.dat", "Out of tolerance (ACT 24.975)", "Excess -0.005 below the lower limit"}},
    // Every value a rule judges is red in a row out of tolerance, as the
    // charts draw it, whichever rule gave the verdict; the other cells of
    // the feature are pale red; each explains the verdict.
    {"DevOfAFeatureOut",
     1,
     5,
     "0.032",
     kOut,
     {"ADR:10 SY:X DEV", "Value 0.032", "Out of tolerance (ACT 25.032)"}},
    {"DevBelowItsLowerTolerance", 3, 5, "-0.025", kOut, {"Out of tolerance (ACT 24.975)"}},
    {"NominalOfAFeatureOut", 1, 2, "25.000", kPale, {"Value 25.000"}},
    {"ToleranceOfAFeatureOut", 1, 3, "0.020", kPale, {"Value 0.020"}},
    {"ExcOut", 1, 7, "0.020", kOut, {"ADR:20 SY:D EXC", "Out of tolerance (EXC 0.020)"}},
    {"ActOfAFeatureOutByExc", 1, 6, "80.170", kOut, {"Out of tolerance (EXC 0.020)"}},
    {"ExcEmptyIsIn",
     0,
     7,
     "",
     std::nullopt,
     {"Empty: the field is blank in the data file", "In tolerance (EXC empty)"}},
    {"ExcZeroIsIn", 3, 7, "0", std::nullopt, {"Value 0", "In tolerance (EXC 0)"}},
    {"NotInTheFile", 1, 8, " ", kGrey, {"ADR:30 SY:R ACT", "Not in the data file"}},
    // A feature with ACT alone has no limits, hence no verdict.
    {"NoVerdict", 0, 8, "5.020", std::nullopt, {"ADR:30 SY:R ACT", "Value 5.020"}},
    {"ErrorRowText",
     2,
     1,
     "Error in processing header for c.dat",
     std::nullopt,
     {"c.dat", "ADR:10 SY:X ACT", "Error in processing header for c.dat"}},
    {"ErrorRowOtherCell", 2, 4, "", std::nullopt, {"Error in processing header for c.dat"}},
};

class TableCells : public ResultModels, public ::testing::WithParamInterface<TCellCase> {};

// Checks the tooltip by searching for each expected line from where the previous one was found.
// The order therefore counts, but the tooltip may hold more text in between, and a case need list
// only the lines that matter to it.
TEST_P(TableCells, TextColourAndTooltip) {
    const TCellCase& c = GetParam();
    EXPECT_EQ(Text(c.Row, c.Column), c.Display);
    const std::optional<TColor> background = TableCell(table, c.Row, c.Column).Background;
    // Compares the optionals themselves, so a cell expected to have no background fails if it has
    // any colour at all, white included.
    EXPECT_EQ(background, c.Background) << Named(background);
    const std::string tip = Tip(c.Row, c.Column);
    std::size_t at = 0;
    for (const char* line : c.Tip) {
        const std::size_t found = tip.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " in\n" << tip;
        // A line that is missing leaves the search position alone, so the lines after it are still
        // checked from the last match instead of failing along with it.
        if (found != std::string::npos) at = found;
    }
}

INSTANTIATE_TEST_SUITE_P(ResultModels, TableCells, ::testing::ValuesIn(kCellCases),
                         quelt::testing_support::CaseName);

// Nine columns are the file name and eight value columns. The caption breaks the heading before
// the kind of value while its tooltip keeps it on one line, and row captions count from 1, so row
// 3 reads "4".
TEST_F(ResultModels, ShapeAndHeaders) {
    EXPECT_EQ(testing::TableRows(table), 4);
    EXPECT_EQ(testing::TableColumns(table), 9);
    EXPECT_EQ(testing::TableCaption(table, 0).Text, "File Name");
    EXPECT_EQ(testing::TableCaption(table, 1).Text, "ADR:10 SY:X\nACT");
    EXPECT_EQ(testing::TableCaption(table, 1).ToolTip, "ADR:10 SY:X ACT");
    EXPECT_EQ(testing::TableRowCaption(table, 3), "4");
    // Numbers right, error text and blanks left.
    EXPECT_EQ(TableCell(table, 0, 1).Align, TAlign::Right);
    EXPECT_EQ(TableCell(table, 2, 1).Align, TAlign::Left);
}

// b.dat is out in two features by different rules, ADR:10 SY:X by its ACT and ADR:20 SY:D by its
// EXC, and the tooltip of its name lists both in file order. A row in tolerance has just the name
// as its tooltip.
TEST_F(ResultModels, FileNamesMarkRowsOutOfToleranceAndErrorRows) {
    EXPECT_EQ(Text(1, 0), "b.dat");
    EXPECT_TRUE(TableCell(table, 1, 0).Bold);
    EXPECT_EQ(TableCell(table, 1, 0).Foreground, TResultTableModel::kOutNameColor);
    EXPECT_EQ(Tip(1, 0), "b.dat\nOut of tolerance: ADR:10 SY:X, ADR:20 SY:D");
    EXPECT_FALSE(TableCell(table, 0, 0).Bold);
    EXPECT_EQ(Tip(0, 0), "a.dat");
    // The error row: in italics from the file name to the last cell.
    EXPECT_EQ(Text(2, 0), "c.dat");
    for (int column : {0, 1, 8}) EXPECT_TRUE(TableCell(table, 2, column).Italic) << column;
    EXPECT_FALSE(TableCell(table, 1, 1).Italic);
}

TEST_F(ResultModels, BeforeItsFiguresTheTableShowsItsCellsWithoutVerdicts) {
    // Giving the model its data again, even the same source, drops the figures it held; that is
    // how the test gets back to the state before any verdict.
    model.SetData(figures->Source);
    table.Reset();
    EXPECT_FALSE(model.HasFigures());
    EXPECT_EQ(Text(1, 1), "25.032");
    EXPECT_EQ(TableCell(table, 1, 1).Background, std::nullopt);
    // Grey comes from the data alone, so it shows without figures, whereas the red of a cell out
    // of tolerance has to wait for them.
    EXPECT_EQ(TableCell(table, 1, 8).Background, kGrey);
    EXPECT_EQ(Tip(1, 1), "b.dat\nADR:10 SY:X ACT\nValue 25.032");
    // Figures of another reading of the file do not belong to this table.
    EXPECT_FALSE(model.SetFigures(Loaded(scratch.Text("result.txt"))));
    // The refused figures were read from the same path with the same content, so it is the reading
    // that has to match, not the file. A refusal leaves the model without figures.
    EXPECT_FALSE(model.HasFigures());
    EXPECT_TRUE(model.SetFigures(figures));
    // Without this the table would not be told of the new figures; a Refresh is enough here for
    // the red background to appear.
    table.Refresh();
    EXPECT_EQ(TableCell(table, 1, 1).Background, kOut);
}

// A null source is a valid state of the model: the file name column goes as well, leaving 0
// columns and not 1.
TEST_F(ResultModels, NothingShownWithoutData) {
    model.SetData(nullptr);
    table.Reset();
    EXPECT_EQ(testing::TableRows(table), 0);
    EXPECT_EQ(testing::TableColumns(table), 0);
    // (No cell read outside the table, as Qt's view asks it: tests/gui/qt.)
}

// ---- Summary ------------------------------------------------------------------

// 1 A has no verdict, 2 B one verdict out, 3 C two.
constexpr std::string_view kSummaryResult =
    "File Name,ADR:1 SY:A ACT,ADR:2 SY:B ACT,ADR:2 SY:B NOM,ADR:2 SY:B UTOL,ADR:3 SY:C ACT,"
    "ADR:3 SY:C EXC\r\n"
    "p1.dat,1.0,5.5,5.0,0.2,7.0,0.1\r\n"
    "p2.dat,1.1,5.1,5.0,0.2,7.1,0.3\r\n"
    "p3.dat,1.2,5.0,5.0,0.2,7.2,0\r\n";

class SummaryOrder : public ::testing::Test {
  protected:
    SummaryOrder() {
        model.SetData(Loaded(scratch.Write("summary.txt", kSummaryResult)));
        summary.Reset();
    }

    // Gives the order of the lines as value columns of the file, which stay the same however the
    // summary is sorted.
    std::vector<int> Columns() const {
        std::vector<int> columns;
        for (int row = 0; row < testing::TableRows(summary); ++row)
            columns.push_back(model.ValueColumnOf(row));
        return columns;
    }
    int ColumnOf(const char* heading) const {
        for (int c = 0; c < testing::TableColumns(summary); ++c)
            if (testing::TableCaption(summary, c).Text == heading) return c;
        return -1;
    }
    // A heading that is not found yields a text naming it, so the comparison fails with a readable
    // message and no cell is asked for at column -1.
    std::string Cell(int row, const char* heading) const {
        const int column = ColumnOf(heading);
        return column < 0 ? "no column " + std::string(heading)
                          : TableCell(summary, row, column).Text;
    }

    TResultsScratch scratch;
    TSummaryModel model;
    TTablePage page{res::kResultsSummaryPageTemplate, res::kResultsSummary, model};
    TTable& summary = page.Table();
};

// Sorted by counts out of tolerance, C with 2 comes before B with 1 and A with none, which gives
// 4, 5, then 1, 2, 3, then 0. Inside a feature the columns keep their file order. RowOf has to
// undo ValueColumnOf on every line in this order.
TEST_F(SummaryOrder, FileOrderOrOutOfToleranceFirstWithFeaturesKeptTogether) {
    EXPECT_EQ(Columns(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Cell(0, "Feature"), "ADR:1 SY:A");
    model.SetOutOfToleranceFirst(true);
    summary.Reset();
    EXPECT_EQ(Columns(), (std::vector<int>{4, 5, 1, 2, 3, 0}));
    EXPECT_EQ(Cell(0, "Feature"), "ADR:3 SY:C");
    EXPECT_EQ(Cell(0, "Kind"), "ACT");
    EXPECT_EQ(Cell(0, "Out"), "2");
    EXPECT_EQ(Cell(2, "Out"), "1");
    for (int row = 0; row < testing::TableRows(summary); ++row)
        EXPECT_EQ(model.RowOf(model.ValueColumnOf(row)), row);
    model.SetOutOfToleranceFirst(false);
    summary.Reset();
    EXPECT_EQ(Columns(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(SummaryOrder, TheSelectedLineStaysSelectedWhenTheOrderChanges) {
    testing::ClickTableCell(summary, 4, 0);
    ASSERT_EQ(model.ValueColumnOf(4), 4);  // 3 C ACT
    ASSERT_EQ(summary.SelectedRows(), std::vector<int>{4});
    model.SetOutOfToleranceFirst(true);
    summary.Reload();
    EXPECT_EQ(summary.CurrentRow(), 0);
    EXPECT_EQ(summary.SelectedRows(), std::vector<int>{0});
}

TEST_F(SummaryOrder, OutOfToleranceCountsInRed) {
    model.SetOutOfToleranceFirst(true);
    summary.Reset();
    const int out = ColumnOf("Out"), feature = ColumnOf("Feature");
    ASSERT_GE(out, 0);
    EXPECT_EQ(TableCell(summary, 0, out).Background, TResultTableModel::kOutColor);
    EXPECT_EQ(TableCell(summary, 1, feature).Background, TResultTableModel::kOutFeatureColor);
    // 1 A, last now, has no verdict.
    EXPECT_EQ(TableCell(summary, 5, out).Background, std::nullopt);
}

}  // namespace
}  // namespace quelt
