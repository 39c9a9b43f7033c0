// Takes the pictures of the Results window for the documentation: a batch
// run of the Process form over examples/lot (picked as through its Browse
// buttons), then Functions / Results, which opens on that run's result: its
// table, its summary with the features out of tolerance first, and the run
// chart of the flange diameter, where part p04 is out of tolerance; and the
// table once more, smaller, for the help file; and File / Watch... on that
// result, its config and data files filled in.
//
//   quelt-results-screenshots EXAMPLES_FOLDER OUTPUT_FOLDER

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolTip>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "app/process.h"
#include "platform/qt/dialog_window.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/table_view.h"
#include "platform/tabs.h"
#include "resources/resource_ids.h"
#include "results/window/result_charts.h"
#include "results/window/results_window.h"

namespace {

namespace fs = std::filesystem;

void PumpEvents(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <class Done>
bool PumpUntil(Done done, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The real services with the file dialogs answered from a list.
class TAnsweredServices : public quelt::TQtServices {
  public:
    std::deque<std::string> Answers;
    std::optional<std::string> FileOpen(QWidget*, const quelt::TFileRequest&) override {
        return Next();
    }
    std::optional<std::string> FileSave(QWidget*, const quelt::TFileRequest&) override {
        return Next();
    }

  private:
    std::optional<std::string> Next() {
        if (Answers.empty()) return std::nullopt;
        std::string answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
};

bool Save(QWidget* widget, const QString& file) {
    PumpEvents(300);
    const bool saved = widget->grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

// The table with the tooltip of p04's flange diameter open: a tooltip is a
// window of its own, so the picture is taken from the screen.
bool SaveWithTip(quelt::TResultsWindow& window, const QString& file) {
    PumpEvents(300);
    QTableView& table = *dynamic_cast<quelt::TTableView*>(window.Table());
    const QModelIndex flange = table.model()->index(3, 6);
    const QRect cell = table.visualRect(flange);
    QToolTip::showText(table.viewport()->mapToGlobal(cell.center() + QPoint(0, cell.height())),
                       flange.data(Qt::ToolTipRole).toString(), table.viewport());
    PumpEvents(400);
    const QRect area = window.Window()->frameGeometry();
    const bool saved = window.Window()
                           ->screen()
                           ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                           .save(file);
    QToolTip::hideText();
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

// The batch run of the Process form over the lot, as a user starts it.
bool RunLot(quelt::TQueltDlgWindow& window, TAnsweredServices& services, const fs::path& lot,
            const fs::path& result) {
    services.Answers = {(lot / "lot.cfg").string(), result.string(),
                        lot.string() + " p01.dat p02.dat p03.dat p04.dat p05.dat p06.dat"};
    quelt::TProcess& form = window.Process();
    bool done = false;
    QTimer::singleShot(0, [&] {
        for (int button : {quelt::res::kProcessBrowseConfig, quelt::res::kProcessBrowseResult,
                           quelt::res::kProcessBrowseFiles})
            form.Dispatch(button);
        form.Dispatch(quelt::res::kProcessButton);
        PumpUntil([&] { return !form.RunInProgress(); });
        done = form.GetText(quelt::res::kProcessStatus) == "Processing Complete";
        form.EndDialog(quelt::kIdCancel);
    });
    window.Dispatch(quelt::res::kCmFunctionsProcess);
    return done;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    if (argc != 3) {
        std::fprintf(stderr, "usage: quelt-results-screenshots EXAMPLES_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const fs::path examples = fs::absolute(argv[1]);
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    const fs::path scratch = fs::temp_directory_path() / "quelt-results-screenshots";
    fs::create_directories(scratch);
    // Settings of its own: no window size remembered from elsewhere.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(scratch.string()));
    const fs::path result = scratch / "lot-result.txt";

    TAnsweredServices services;
    quelt::TQueltDlgWindow window(services);
    window.Window()->resize(480, 300);
    window.Window()->move(40, 40);
    window.Show();
    bool ok = RunLot(window, services, examples / "lot", result);

    window.Dispatch(quelt::res::kCmFunctionsResults);
    quelt::TResultsWindow* results = window.ResultsWindows().front();
    results->Resize(980, 640);
    results->Move(60, 60);
    ok = PumpUntil([&] { return results->ReadCount() > 0; }) && ok;
    ok = SaveWithTip(*results, out + "/screenshot-results-table.png") && ok;

    results->SetOutOfToleranceFirst(true);
    results->Tabs()->SetCurrentTab(quelt::TResultsWindow::kSummaryTab);
    ok = Save(results->Window(), out + "/screenshot-results-summary.png") && ok;

    results->Tabs()->SetCurrentTab(quelt::TResultsWindow::kChartsTab);
    results->Charts()->SetColumn(5);  // ADR:20 SY:D ACT
    ok = Save(results->Window(), out + "/screenshot-results-chart.png") && ok;

    // The help file's picture: the table, at the help's width.
    results->Tabs()->SetCurrentTab(quelt::TResultsWindow::kTableTab);
    results->Resize(660, 400);
    PumpEvents(100);
    // p04's flange diameter, beside the frozen file names.
    auto& table = *dynamic_cast<quelt::TTableView*>(results->Table());
    const QModelIndex flange = table.model()->index(3, 6);
    table.scrollTo(flange, QAbstractItemView::PositionAtCenter);
    ok = Save(results->Window(), out + "/help/images/results-window.png") && ok;

    // The Watch dialog as File / Watch... opens it on the result shown.
    QTimer::singleShot(0, [&] {
        PumpUntil([] { return QApplication::activeModalWidget() != nullptr; });
        QWidget* modal = QApplication::activeModalWidget();
        quelt::TDialog* watch = modal ? quelt::TDialogWindow::OwnerOf(modal) : nullptr;
        if (!watch) {
            ok = false;
            return;
        }
        watch->SetPathText(quelt::res::kWatchConfig, (examples / "lot" / "lot.cfg").string());
        watch->SetPathText(quelt::res::kWatchData, (examples / "lot" / "*.dat").string());
        ok = Save(modal, out + "/screenshot-watch.png") && ok;
        watch->EndDialog(quelt::kIdCancel);
    });
    results->Dispatch(quelt::res::kCmResultsWatch);

    results->Close();
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return ok ? 0 : 1;
}
