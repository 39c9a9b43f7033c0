#pragma once
// TResultsWindow: a result file's tolerances, statistics and charts, in an
// ordinary resizable frame window of its own (platform/frame_window.h), its
// menu resources' menu 5150. Its tabs, each a page from a template
// (platform/page.h):
//
//   Table     every row and column, the file name column and the header row
//             frozen, cells out of tolerance in red (result_table_model.h)
//   Summary   quelt-report's statistics per feature and kind, optionally with
//             the features out of tolerance first
//   Charts    run chart and histogram of the column selected in the table
//
// The window reads its file again whenever it changes on disk and keeps the
// selection and the scroll position (live_result.h). It asks the desktop
// through TServices (file dialogs, messages, help, the program for a file),
// so tests can script it; its geometry is kept in the user's settings
// (TServices::UserSettings: quelt/quelt.ini in the user's settings folder).
//
// File / Watch... starts a folder watch (extract/watch.h) on a worker thread
// over the files named in a TWatchDialog (first with the result file shown
// here), shows its result file and its state in the status bar until
// another file is opened after its end; File / Stop Watch or closing the
// window ends it.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame_window.h"
#include "platform/services.h"
#include "results/window/live_result.h"
#include "results/window/result_data.h"

namespace quelt {

class TPage;
class TStatusBar;
class TTable;
class TTabs;
class TResultCharts;
class TResultTableModel;
class TSummaryModel;
class TWatchRunner;

class TResultsWindow : public TFrameWindow {
  public:
    // File / Open: the formats quelt writes, together first (the names the
    // Process form's dialog gives them), then each by itself.
    static constexpr const char* kResultFilter =
        "Result Files (*.txt;*.csv;*.xlsx)|*.txt;*.csv;*.xlsx|Test Files (*.txt)|*.txt|"
        "CSV Files (*.csv)|*.csv|Excel Workbook (*.xlsx)|*.xlsx|All Files (*.*)|*.*||";
    static constexpr const char* kChartFilter = "PNG Pictures (*.png)|*.png|All Files (*.*)|*.*||";
    enum TTab { kTableTab, kSummaryTab, kChartsTab };
    // Where the window keeps its size and place, and the summary's order, in
    // the user's settings (Services().UserSettings(): quelt/quelt.ini).
    static constexpr const char* kGeometryKey = "ResultsWindow/Geometry";
    static constexpr const char* kOutFirstKey = "ResultsWindow/OutOfToleranceFirst";

    explicit TResultsWindow(TServices& services, TWindowHandle parent = nullptr);
    ~TResultsWindow() override;

    // Reads the result file at `path` (8-bit, as the core takes paths) and
    // shows it once read; a file that cannot be read is reported and the
    // window keeps what it showed.
    void Open(const std::string& path);

    // The file shown; nullptr before one was read.
    const TResultData* Shown() const { return shown_.get(); }
    // Its verdicts and statistics; nullptr while they are worked out.
    const TResultFigures* Figures() const { return figures_.get(); }
    // Reads shown whole, figures included, so far (tests wait for the next one).
    int ReadCount() const { return readCount_; }

    TLiveResult& Live() { return live_; }
    TTabs* Tabs() const { return tabs_; }
    TStatusBar& StatusBar() const { return *status_; }
    TTable* Table() const { return table_; }
    TTable* SummaryView() const { return summary_; }
    TResultCharts* Charts() const { return charts_.get(); }
    TResultTableModel& TableModel() const { return *tableModel_; }
    TSummaryModel& SummaryModel() const { return *summaryModel_; }
    bool OutOfToleranceFirst() const;
    TWatchRunner& Watch() const { return *watch_; }
    // The watch's state as the status bar shows it (UTF-8); "" when none
    // was started.
    std::string WatchText() const;

    // Relative names of File / Watch... are taken from this folder: the one
    // the program was started in (a Process run moves the current folder).
    void SetStartFolder(std::filesystem::path folder) { startFolder_ = std::move(folder); }
    // The time between two looks that File / Watch... offers first (2 s);
    // then the one the last watch started here had.
    void SetWatchInterval(std::chrono::milliseconds interval) { watchInterval_ = interval; }

    void CmFileOpen();
    void CmReload();
    void CmOpenInSpreadsheet();
    void CmSaveChartAs();
    void CmWatch();
    void CmStopWatch();
    void CmHelp();
    void CmHelpContents();
    void SetOutOfToleranceFirst(bool first);

  protected:
    // Closing ends the watch and keeps the settings.
    bool CanClose() override;

  private:
    void BindCommands();
    void BuildPages();
    // The charts' column list and note follow the charts.
    void ShowChartsState();
    void OnRead(const std::shared_ptr<const TResultData>& data, TReadCause cause);
    void OnJudged(const std::shared_ptr<const TResultFigures>& figures, TReadCause cause);
    void ReportFailure(const TResultData& data, TReadCause cause);
    void ShowData(const std::shared_ptr<const TResultData>& data, bool keepView);
    void ShowFigures(const std::shared_ptr<const TResultFigures>& figures);
    void FitColumns();
    void ShowFileState();
    void TableColumnChanged(int column);
    void SummaryRowChanged(int row);
    void GoToColumn(int column);
    void RestoreSettings();
    void SaveSettings();
    void WatchChanged();
    void ShowWatchState();
    // A message at the status bar's left.
    void Say(const std::string& text);

    TLiveResult live_;
    std::shared_ptr<const TResultData> shown_;
    std::shared_ptr<const TResultFigures> figures_;
    bool freshView_ = false;  // a newly opened file: its figures set up the summary and charts
    int readCount_ = 0;
    std::unique_ptr<TResultTableModel> tableModel_;
    std::unique_ptr<TSummaryModel> summaryModel_;
    TTabs* tabs_ = nullptr;
    TStatusBar* status_ = nullptr;
    int watchPane_ = -1, filePane_ = -1;
    std::unique_ptr<TPage> tablePage_, summaryPage_, chartsPage_;
    TTable* table_ = nullptr;
    TTable* summary_ = nullptr;
    std::unique_ptr<TResultCharts> charts_;
    std::vector<std::string> chartTitles_;  // as the column list shows them
    std::unique_ptr<TWatchRunner> watch_;
    bool watchShown_ = false;  // the watch's result file has been opened here
    // The status bar shows the last watch's state: from its start until
    // another file is opened after it has ended.
    bool watchInView_ = false;
    std::filesystem::path startFolder_;
    std::chrono::milliseconds watchInterval_{2000};
};

// The current folder when the program started.
const std::filesystem::path& ProgramStartFolder();

}  // namespace quelt
