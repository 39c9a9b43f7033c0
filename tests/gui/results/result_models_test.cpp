// The Results window's models: the table model's texts, colours, fonts and
// tooltips cell by cell, and the summary model's order.

#include <QFont>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "platform/qt/table_view.h"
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
using testing::TResultsScratch;

class ResultModels : public ::testing::Test {
  protected:
    ResultModels() {
        model.SetData(figures->Source);
        model.SetFigures(figures);
        table.SetModel(&model);
    }

    QString Text(int row, int column, int role = Qt::DisplayRole) const {
        return table.data(table.index(row, column), role).toString();
    }

    TResultsScratch scratch;
    std::shared_ptr<const TResultFigures> figures = Loaded(scratch.Write("result.txt", kResult));
    TResultTableModel model;
    // The model as the table control's Qt maker shows it.
    QWidget host;
    TTableAdapter table{&host, nullptr};
};

struct TCellCase {
    const char* Name;
    int Row, Column;
    const char* Display;
    std::optional<QColor> Background;  // none: no background of its own
    std::vector<const char*> Tip;      // lines the tooltip holds, in order
};

QColor Q(TColor c) {
    return QColor(c.R, c.G, c.B, c.A);
}

const QColor kOut = Q(TResultTableModel::kOutColor);
const QColor kPale = Q(TResultTableModel::kOutFeatureColor);
const QColor kGrey = Q(TResultTableModel::kNotInFileColor);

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

TEST_P(TableCells, TextColourAndTooltip) {
    const TCellCase& c = GetParam();
    EXPECT_EQ(Text(c.Row, c.Column), c.Display);
    const QVariant background = table.data(table.index(c.Row, c.Column), Qt::BackgroundRole);
    if (c.Background)
        EXPECT_EQ(background.value<QColor>(), *c.Background);
    else
        EXPECT_FALSE(background.isValid()) << background.value<QColor>().name().toStdString();
    const QString tip = Text(c.Row, c.Column, Qt::ToolTipRole);
    qsizetype at = 0;
    for (const char* line : c.Tip) {
        const qsizetype found = tip.indexOf(QString::fromUtf8(line), at);
        EXPECT_GE(found, at) << line << " in\n" << tip.toStdString();
        if (found >= 0) at = found;
    }
}

INSTANTIATE_TEST_SUITE_P(ResultModels, TableCells, ::testing::ValuesIn(kCellCases),
                         quelt::testing_support::CaseName);

TEST_F(ResultModels, ShapeAndHeaders) {
    EXPECT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.columnCount(), 9);
    EXPECT_EQ(table.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "File Name");
    EXPECT_EQ(table.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "ADR:10 SY:X\nACT");
    EXPECT_EQ(table.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), "ADR:10 SY:X ACT");
    EXPECT_EQ(table.headerData(3, Qt::Vertical, Qt::DisplayRole).toInt(), 4);
    // Numbers right, error text and blanks left.
    EXPECT_EQ(table.data(table.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(table.data(table.index(2, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft,
              Qt::AlignLeft);
}

TEST_F(ResultModels, FileNamesMarkRowsOutOfToleranceAndErrorRows) {
    const auto font = [&](int row, int column) {
        return table.data(table.index(row, column), Qt::FontRole).value<QFont>();
    };
    EXPECT_EQ(Text(1, 0), "b.dat");
    EXPECT_TRUE(font(1, 0).bold());
    EXPECT_EQ(table.data(table.index(1, 0), Qt::ForegroundRole).value<QColor>(),
              Q(TResultTableModel::kOutNameColor));
    EXPECT_EQ(Text(1, 0, Qt::ToolTipRole), "b.dat\nOut of tolerance: ADR:10 SY:X, ADR:20 SY:D");
    EXPECT_FALSE(font(0, 0).bold());
    EXPECT_EQ(Text(0, 0, Qt::ToolTipRole), "a.dat");
    // The error row: in italics from the file name to the last cell.
    EXPECT_EQ(Text(2, 0), "c.dat");
    for (int column : {0, 1, 8}) EXPECT_TRUE(font(2, column).italic()) << column;
    EXPECT_FALSE(font(1, 1).italic());
}

TEST_F(ResultModels, BeforeItsFiguresTheTableShowsItsCellsWithoutVerdicts) {
    model.SetData(figures->Source);
    table.Reset();
    EXPECT_FALSE(model.HasFigures());
    EXPECT_EQ(Text(1, 1), "25.032");
    EXPECT_FALSE(table.data(table.index(1, 1), Qt::BackgroundRole).isValid());
    EXPECT_EQ(table.data(table.index(1, 8), Qt::BackgroundRole).value<QColor>(), kGrey);
    EXPECT_EQ(Text(1, 1, Qt::ToolTipRole), "b.dat\nADR:10 SY:X ACT\nValue 25.032");
    // Figures of another reading of the file do not belong to this table.
    EXPECT_FALSE(model.SetFigures(Loaded(scratch.Text("result.txt"))));
    EXPECT_FALSE(model.HasFigures());
    EXPECT_TRUE(model.SetFigures(figures));
    table.Changed();
    EXPECT_EQ(table.data(table.index(1, 1), Qt::BackgroundRole).value<QColor>(), kOut);
}

TEST_F(ResultModels, NothingShownWithoutData) {
    model.SetData(nullptr);
    table.Reset();
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.columnCount(), 0);
    EXPECT_FALSE(table.data(table.index(0, 0), Qt::DisplayRole).isValid());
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
        summary.SetModel(&model);
    }

    std::vector<int> Columns() const {
        std::vector<int> columns;
        for (int row = 0; row < summary.rowCount(); ++row)
            columns.push_back(model.ValueColumnOf(row));
        return columns;
    }
    QString Cell(int row, const char* heading) const {
        for (int c = 0; c < summary.columnCount(); ++c)
            if (summary.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == heading)
                return summary.data(summary.index(row, c), Qt::DisplayRole).toString();
        return "no column " + QString::fromUtf8(heading);
    }

    TResultsScratch scratch;
    TSummaryModel model;
    QWidget host;
    TTableAdapter summary{&host, nullptr};
};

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
    for (int row = 0; row < summary.rowCount(); ++row)
        EXPECT_EQ(model.RowOf(model.ValueColumnOf(row)), row);
    model.SetOutOfToleranceFirst(false);
    summary.Reset();
    EXPECT_EQ(Columns(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(SummaryOrder, TheSelectedLineStaysSelectedWhenTheOrderChanges) {
    TTableView view(nullptr, kTableRowSelect);
    view.SetModel(&model);
    view.selectionModel()->setCurrentIndex(
        view.model()->index(4, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(model.ValueColumnOf(4), 4);  // 3 C ACT
    model.SetOutOfToleranceFirst(true);
    view.Reload();
    EXPECT_EQ(view.CurrentRow(), 0);
    EXPECT_EQ(view.SelectedRows(), std::vector<int>{0});
}

TEST_F(SummaryOrder, OutOfToleranceCountsInRed) {
    model.SetOutOfToleranceFirst(true);
    summary.Reset();
    int out = -1, feature = -1;
    for (int c = 0; c < summary.columnCount(); ++c) {
        const QString heading = summary.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (heading == "Out") out = c;
        if (heading == "Feature") feature = c;
    }
    ASSERT_GE(out, 0);
    EXPECT_EQ(summary.data(summary.index(0, out), Qt::BackgroundRole).value<QColor>(),
              Q(TResultTableModel::kOutColor));
    EXPECT_EQ(summary.data(summary.index(1, feature), Qt::BackgroundRole).value<QColor>(),
              Q(TResultTableModel::kOutFeatureColor));
    // 1 A, last now, has no verdict.
    EXPECT_FALSE(summary.data(summary.index(5, out), Qt::BackgroundRole).isValid());
}

}  // namespace
}  // namespace quelt
