// What only Qt shows of the Results window: the frozen file name column as
// a second view over the table, the ways of selecting cells, the interval
// field's unit, the saved chart's pixels, and the geometry in the form Qt
// saves it.

#include <QAbstractItemView>
#include <QColor>
#include <QDoubleSpinBox>
#include <QImage>
#include <QMainWindow>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/frame_window.h"
#include "platform/qt/table_view.h"
#include "platform/qt/testing/qt_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "results/chart/chart_stack.h"
#include "results/window/result_charts.h"
#include "results/window/result_table_model.h"
#include "results/window/results_window.h"
#include "results/window/watch_dialog.h"
#include "tests/gui/results/results_test_support.h"

namespace quelt {
namespace {

using testing::kResult;
using testing::LargeResult;
using testing::Loaded;
using testing::PumpUntil;
using testing::TResultsScratch;
using testing::TScriptedServices;

TTableView& ViewOf(TTable* table) {
    auto* view = dynamic_cast<TTableView*>(table);
    EXPECT_NE(view, nullptr);
    return *view;
}

// The file name column is a second view over the table that shows it alone,
// with the table's selection, and scrolls with the table over a reading
// again; cells are selected in ranges, several at once.
TEST(ResultsWindowOnQt, TheFileNameColumnIsFrozenOverAReadingAgain) {
    TResultsScratch scratch;
    TScriptedServices services;
    TResultsWindow window(services);
    window.Resize(820, 520);
    window.Show();
    window.Open(scratch.Write("live.txt", LargeResult(300, 20)));
    ASSERT_TRUE(PumpUntil([&] { return window.ReadCount() == 1; }));
    TTableView& table = ViewOf(window.Table());
    QTableView* frozen = table.FrozenView();
    EXPECT_FALSE(frozen->isColumnHidden(0));
    for (int c = 1; c < window.TableModel().ColumnCount(); ++c)
        EXPECT_TRUE(frozen->isColumnHidden(c)) << c;
    EXPECT_EQ(frozen->selectionModel(), table.selectionModel());
    EXPECT_EQ(table.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(table.selectionBehavior(), QAbstractItemView::SelectItems);

    table.scrollTo(table.model()->index(200, 80));
    const int vertical = table.verticalScrollBar()->value();
    ASSERT_GT(vertical, 0);
    window.Live().SetPollInterval(100);
    scratch.Write("live.txt", LargeResult(301, 20, 0.001));
    ASSERT_TRUE(PumpUntil([&] { return window.ReadCount() == 2; }, 8000));
    EXPECT_EQ(table.verticalScrollBar()->value(), vertical);
    EXPECT_EQ(frozen->verticalScrollBar()->value(), vertical);
    EXPECT_TRUE(frozen->isColumnHidden(1));
}

// Qt's view asks for no cell outside the table: the adapter has none.
TEST(ResultModelsOnQt, NoCellOutsideAnEmptyTable) {
    TResultTableModel model;
    model.SetData(nullptr);
    QWidget host;
    TTableAdapter table{&host, nullptr};
    table.SetModel(&model);
    table.Reset();
    EXPECT_FALSE(table.data(table.index(0, 0), Qt::DisplayRole).isValid());
}

TEST(WatchDialogOnQt, TheIntervalFieldShowsSeconds) {
    TScriptedServices services;
    TWatchDialog dialog(services);
    testing::ExecuteWith(dialog, [&] {
        auto* field = dialog.ControlAs<QDoubleSpinBox>(res::kWatchInterval);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->value(), 2.0);
        EXPECT_EQ(field->suffix(), " s");
    });
}

// The whole canvas: the run chart above, the histogram below, with the red
// of the points out of tolerance in the upper half and of the bins beyond
// in the lower.
TEST(ResultCharts, ThePictureSavedShowsBothCharts) {
    TResultsScratch scratch;
    QWidget host;
    TResultCharts charts(&host);
    charts.SetData(Loaded(scratch.Write("result.txt", kResult)));
    charts.SetColumn(0);
    charts.SetActive(true);
    host.resize(800, 600);
    QWidget* view = charts.ViewHandle();
    view->resize(800, 600);
    host.show();
    PumpUntil([&] { return view->isVisible(); });
    ASSERT_TRUE(charts.SavePng(scratch.Path("charts.png")));
    const QImage image(QString::fromStdString(scratch.Text("charts.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), view->size());
    const platform::TRect lower =
        chart::TChartStack::LowerHalf({double(view->width()), double(view->height())});
    bool redAbove = false, redBelow = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 40 && c.blue() < 40)
                (y < lower.Y ? redAbove : redBelow) = true;
        }
    EXPECT_TRUE(redAbove);
    EXPECT_TRUE(redBelow);
    EXPECT_FALSE(charts.SavePng(scratch.Path("no folder/charts.png")));
}

// The geometry as Qt saves it, so that sizes a Qt main window kept before
// still apply.
TEST(ResultsWindowSettingsOnQt, TheGeometryIsKeptAsQtSavesIt) {
    TResultsScratch scratch;
    const std::filesystem::path ini = scratch.Path("config/quelt/quelt.ini");
    testing::TIniScriptedServices services(ini);
    {
        TResultsWindow window(services);
        window.Resize(700, 450);
        window.Close();
    }
    const std::string text = testing_support::ReadBytes(ini);
    EXPECT_NE(text.find("Geometry=@ByteArray("), std::string::npos) << text;

    QMainWindow before;
    before.resize(610, 380);
    QSettings(QString::fromStdString(ini.string()), QSettings::IniFormat)
        .setValue("ResultsWindow/Geometry", before.saveGeometry());
    TResultsWindow again(services);
    EXPECT_EQ(again.Size(), (TWindowSize{610, 380}));
}

}  // namespace
}  // namespace quelt
