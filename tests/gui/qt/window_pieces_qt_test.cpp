// What the Qt backend shows of a window's pieces: a checkable menu item's
// QAction, its mark flipped before its command runs; the client control
// filling the main window; the table's activations, selected ranges over a
// reload and rows one line high; bytes kept as QSettings keeps a byte
// array; a file handed to QDesktopServices as its URL.

#include <QAction>
#include <QDesktopServices>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/frame_window.h"
#include "platform/qt/control_cast.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/table_view.h"
#include "platform/qt/testing/qt_test.h"
#include "platform/table.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "platform/user_settings.h"
#include "tests/support/test_files.h"

namespace quelt {
namespace {

using testing::MainWindowOf;
using testing::TScriptedServices;

constexpr TMenuItem kViewItems[] = {
    {901, "&Reload\tF5", "Reads it again"},
    {902, "&Sorted", "Sorts the lines", false, true},
};
constexpr TMenuPopup kViewPopups[] = {{"&View", kViewItems}};
constexpr TMenuTemplate kViewMenu = {900, kViewPopups};

// A checkable item's mark flips when it is chosen, before its command runs;
// its hint is the status tip, the text after the TAB its shortcut.
TEST(FrameWindowOnQt, CheckableItemsAndHints) {
    TScriptedServices services;
    TFrameWindow window(services, "View", &kViewMenu);
    std::vector<bool> checkedWhenRun;
    window.Bind(902, [&] { checkedWhenRun.push_back(window.IsCommandChecked(902)); });
    EXPECT_FALSE(window.MenuAction(901)->isCheckable());
    EXPECT_TRUE(window.MenuAction(902)->isCheckable());
    EXPECT_EQ(window.MenuAction(902)->statusTip(), "Sorts the lines");
    EXPECT_EQ(window.MenuAction(901)->shortcut(), QKeySequence(Qt::Key_F5));
    window.MenuAction(902)->trigger();
    window.MenuAction(902)->trigger();
    EXPECT_EQ(checkedWhenRun, (std::vector<bool>{true, false}));
    window.CheckCommand(902, true);  // the program's own change runs nothing
    EXPECT_TRUE(window.MenuAction(902)->isChecked());
    EXPECT_EQ(checkedWhenRun.size(), 2u);
    window.EnableCommand(901, false);
    EXPECT_FALSE(window.MenuAction(901)->isEnabled());
}

TEST(FrameWindowOnQt, TheClientFillsTheWindow) {
    TScriptedServices services;
    TFrameWindow window(services, "Results", nullptr);
    auto* client = new QWidget(window.Window());
    window.SetClient(client);
    EXPECT_EQ(MainWindowOf(window)->centralWidget(), client);
    window.Resize(500, 300);
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Window()));
    EXPECT_EQ(client->size(), QSize(500, 300));
}

// ---- The table ----------------------------------------------------------------

constexpr int kTableId = 101;

class TGridModel : public TTableModel {
  public:
    int Rows = 10, Columns = 6;
    int RowCount() const override { return Rows; }
    int ColumnCount() const override { return Columns; }
    TTableColumn Column(int column) const override {
        TTableColumn caption;
        caption.Text = "C" + std::to_string(column);
        return caption;
    }
    TTableCell Cell(int row, int column) const override {
        TTableCell cell;
        cell.Text = std::to_string(row) + ":" + std::to_string(column);
        return cell;
    }
};

template <unsigned Style>
struct TTableTemplate {
    static constexpr TControlTemplate kControls[] = {
        {TControlKind::Table, kTableId, "", {4, 4, 300, 150}, kBorder | kTabStop | Style, "Rows"},
    };
    static constexpr TDialogTemplate kTemplate = {
        .Number = 9120,
        .Caption = "Table",
        .Rect = {0, 0, 308, 158},
        .FontName = {},
        .PointSize = 0,
        .Style = kWsPopup | kWsCaption | kWsSysMenu,
        .Menu = nullptr,
        .Controls = kControls,
    };
};

class TTableForm : public TDialog {
  public:
    TTableForm(TServices& services, const TDialogTemplate& t, TTableModel& model)
        : TDialog(services, nullptr, t), model_(model) {}

  protected:
    void SetupWindow() override { TableOf(kTableId)->SetModel(&model_); }

  private:
    TTableModel& model_;
};

// A double click or Enter activates a cell.
TEST(TableOnQt, DoubleClickAndEnterActivate) {
    TScriptedServices services;
    TGridModel model;
    TTableForm form(services, TTableTemplate<kTableRowSelect>::kTemplate, model);
    testing::ExecuteWith(form, [&] {
        TTable& table = *form.TableOf(kTableId);
        auto* view = form.ControlAs<TTableView>(kTableId);
        std::vector<std::pair<int, int>> activated;
        table.SetOnActivated([&](int row, int column) { activated.emplace_back(row, column); });
        table.SetCurrent(4, 1);
        QTest::keyClick(view, Qt::Key_Return);
        const QRect cell = view->visualRect(view->model()->index(7, 2));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(activated, (std::vector<std::pair<int, int>>{{4, 1}, {7, 2}}));
    });
}

// A range of cells stays selected over a reload, and no more than it.
TEST(TableOnQt, SelectedRangesStayOverAReload) {
    TScriptedServices services;
    TGridModel model;
    TTableForm form(services, TTableTemplate<0>::kTemplate, model);
    testing::ExecuteWith(form, [&] {
        TTable& table = *form.TableOf(kTableId);
        auto* view = form.ControlAs<TTableView>(kTableId);
        table.SetCurrent(6, 3);
        view->selectionModel()->select(
            QItemSelection(view->model()->index(5, 1), view->model()->index(6, 3)),
            QItemSelectionModel::ClearAndSelect);
        model.Rows = 11;
        table.Reload();
        const QItemSelectionModel& selected = *view->selectionModel();
        EXPECT_TRUE(selected.isSelected(view->model()->index(5, 1)));
        EXPECT_TRUE(selected.isSelected(view->model()->index(6, 3)));
        EXPECT_FALSE(selected.isSelected(view->model()->index(6, 4)));
        EXPECT_EQ(view->currentIndex(), view->model()->index(6, 3));
    });
}

TEST(TableOnQt, TextRowsAreOneLineHighAndMeasuredInTheirFonts) {
    TScriptedServices services;
    TGridModel model;
    TTableForm form(services, TTableTemplate<kTableTextRows>::kTemplate, model);
    testing::ExecuteWith(form, [&] {
        TTable& table = *form.TableOf(kTableId);
        auto* view = form.ControlAs<TTableView>(kTableId);
        EXPECT_EQ(table.TextWidth("ADR:0000 SY:XX", true),
                  view->horizontalHeader()->fontMetrics().horizontalAdvance("ADR:0000 SY:XX"));
        EXPECT_EQ(table.TextWidth("-0000.0000"),
                  view->fontMetrics().horizontalAdvance("-0000.0000"));
        const int line = view->fontMetrics().height() + 6;
        EXPECT_EQ(view->rowHeight(1), line);
        table.FitColumns();
        EXPECT_EQ(view->rowHeight(1), line) << "fitting the columns leaves the rows";
    });
}

// ---- Settings and the desktop -------------------------------------------------

// In the file, bytes stand as QSettings keeps a byte array, so that what a
// Qt window saved itself before reads the same.
TEST(UserSettingsOnQt, BytesStandAsAByteArray) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file =
        (std::filesystem::path(dir.path().toStdString()) / "quelt.ini").string();
    const std::string bytes("\x01\xd9\xd0\xcb\x00\x03\x00\x00=;\n#\xff", 14);
    ASSERT_TRUE(TIniUserSettings(file).WriteBytes("ResultsWindow/Geometry", bytes));
    EXPECT_EQ(TIniUserSettings(file).ReadBytes("ResultsWindow/Geometry"), bytes);
    const std::string text = testing_support::ReadBytes(file);
    EXPECT_NE(text.find("@ByteArray("), std::string::npos) << text;
    EXPECT_EQ(TIniUserSettings(file).ReadBytes("ResultsWindow/Missing"), "");

    QSettings(QString::fromStdString(file), QSettings::IniFormat)
        .setValue("Old/Geometry", QByteArray(bytes.data(), 14));
    EXPECT_EQ(TIniUserSettings(file).ReadBytes("Old/Geometry"), bytes);
}

// Takes the URLs the desktop would open.
class TUrlCatcher : public QObject {
    Q_OBJECT
  public:
    std::vector<QUrl> Opened;
  public slots:
    void Open(const QUrl& url) { Opened.push_back(url); }
};

// A file goes to the desktop as its file URL, blanks and all.
TEST(QtServicesDesktop, OpenDocumentHandsOnTheFilesUrl) {
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    TQtServices services;
    EXPECT_TRUE(services.OpenDocument("/data/lot 7/result.csv"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.Opened.size(), 1u);
    EXPECT_EQ(catcher.Opened[0], QUrl::fromLocalFile(QStringLiteral("/data/lot 7/result.csv")));
}

}  // namespace
}  // namespace quelt

#include "window_pieces_qt_test.moc"
