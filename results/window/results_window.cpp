#include "results/window/results_window.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <utility>

#include "io/os.h"
#include "platform/page.h"
#include "platform/status_bar.h"
#include "platform/table.h"
#include "platform/tabs.h"
#include "platform/text.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"
#include "results/window/result_charts.h"
#include "results/window/result_table_model.h"
#include "results/window/summary_model.h"
#include "results/window/watch_dialog.h"
#include "results/window/watch_runner.h"

namespace quelt {

namespace {

constexpr int kCascade = 28;             // pixels between windows opened at one place
// Keeps the opening of a long file quick; a longer name further down may be cut off.
constexpr int kNameRowsMeasured = 2000;  // rows the file name column is sized by
constexpr int kMostNameWidth = 320;

std::string FileName(const std::filesystem::path& path) {
    return Utf8FromPathText(os::BytesFromPath(path.filename()));
}

std::string Count(std::size_t n, const char* one, const char* more) {
    return std::to_string(n) + " " + (n == 1 ? one : more);
}

// "8 rows (1 error row), 15 value columns; 1 out of tolerance in 1 row"
std::string SummaryLine(const TResultFigures& data) {
    const results::TSummary& s = data.Summary;
    std::string line = Count(s.Rows, "row", "rows");
    if (s.ErrorRows > 0) line += " (" + Count(s.ErrorRows, "error row", "error rows") + ")";
    line += ", " + Count(data.Table().ColumnCount(), "value column", "value columns");
    // A last row cut off in its writing is not among the rows.
    if (s.UnfinishedRows > 0) line += "; the unfinished last row left out";
    if (s.OutTotal == 0) return line + "; all in tolerance";
    return line + "; " + std::to_string(s.OutTotal) + " out of tolerance in " +
           Count(s.OutRows, "row", "rows");
}

// The time of day as the status bar says it: "14:05:09".
std::string TimeNow() {
    const std::time_t now = std::time(nullptr);
    char text[16] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof text, "%H:%M:%S", local);
    return text;
}

// A stored yes or no as QSettings reads one: anything but "", "0" and
// "false" (in any case) is yes.
bool StoredYes(std::string value) {
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return !value.empty() && value != "0" && value != "false";
}

// Taken while the program starts, before any run can move the current folder.
const std::filesystem::path kStartFolder = [] {
    // With an error code the call throws no file system error, which would end the program while
    // its statics are set up; on failure the folder is empty.
    std::error_code ec;
    return std::filesystem::current_path(ec);
}();

// The Results windows that exist, so that a new one opens beside them.
std::vector<const TResultsWindow*>& Windows() {
    static std::vector<const TResultsWindow*> windows;
    return windows;
}

}  // namespace

const std::filesystem::path& ProgramStartFolder() {
    return kStartFolder;
}

TResultsWindow::TResultsWindow(TServices& services, TWindowHandle parent)
    : TFrameWindow(services, "Results", &res::kResultsMenuTemplate, parent),
      tableModel_(std::make_unique<TResultTableModel>()),
      summaryModel_(std::make_unique<TSummaryModel>()),
      watch_(std::make_unique<TWatchRunner>()),
      startFolder_(ProgramStartFolder()) {
    tabs_ = MakeTabs(Window());
    BuildPages();
    SetClient(tabs_->Handle());
    status_ = &StatusBarOf(Window());
    watchPane_ = status_->AddPane("watchState");
    filePane_ = status_->AddPane("fileState");
    BindCommands();
    EnableCommand(res::kCmResultsStopWatch, false);

    watch_->SetOnChanged([this] { WatchChanged(); });
    watch_->SetOnEnded([this] { WatchChanged(); });
    live_.AddReadListener([this](std::shared_ptr<const TResultData> data, TReadCause cause) {
        OnRead(std::move(data), cause);
    });
    live_.AddJudgedListener([this](std::shared_ptr<const TResultFigures> figures,
                                   TReadCause cause) { OnJudged(std::move(figures), cause); });
    tabs_->SetOnChanged([this](int tab) { charts_->SetActive(tab == kChartsTab); });
    table_->SetOnCurrentChanged([this](int, int column) { TableColumnChanged(column); });
    summary_->SetOnCurrentChanged([this](int row, int) { SummaryRowChanged(row); });
    summary_->SetOnActivated(
        [this](int row, int) { GoToColumn(summaryModel_->ValueColumnOf(row)); });
    RestoreSettings();
    Windows().push_back(this);
    ShowFileState();
    status_->ShowMessage("File / Open... chooses a result file.");
}

TResultsWindow::~TResultsWindow() {
    std::erase(Windows(), this);
    // Pages taken out of the tabs make others current: nothing to show now.
    tabs_->SetOnChanged({});
    table_->SetOnCurrentChanged({});
    summary_->SetOnCurrentChanged({});
    watch_.reset();
    // The charts let go of their canvas while it is there.
    charts_.reset();
    // The views go before the models they show.
    tablePage_.reset();
    summaryPage_.reset();
    chartsPage_.reset();
}

void TResultsWindow::BindCommands() {
    Bind(res::kCmResultsOpen, &TResultsWindow::CmFileOpen);
    Bind(res::kCmResultsReload, &TResultsWindow::CmReload);
    Bind(res::kCmResultsSpreadsheet, &TResultsWindow::CmOpenInSpreadsheet);
    Bind(res::kCmResultsSaveChart, &TResultsWindow::CmSaveChartAs);
    Bind(res::kCmResultsWatch, &TResultsWindow::CmWatch);
    Bind(res::kCmResultsStopWatch, &TResultsWindow::CmStopWatch);
    Bind(res::kCmResultsHelp, &TResultsWindow::CmHelp);
    Bind(res::kCmResultsHelpContents, &TResultsWindow::CmHelpContents);
    for (int tab = kTableTab; tab <= kChartsTab; ++tab)
        Bind(res::kCmResultsViewTable + tab, [this, tab] { tabs_->SetCurrentTab(tab); });
    Bind(res::kCmResultsOutFirst,
         [this] { SetOutOfToleranceFirst(IsCommandChecked(res::kCmResultsOutFirst)); });
}

void TResultsWindow::BuildPages() {
    tablePage_ = std::make_unique<TPage>(tabs_->Handle(), res::kResultsTablePageTemplate);
    table_ = tablePage_->TableOf(res::kResultsTable);
    table_->SetModel(tableModel_.get());
    tabs_->AddTab(tablePage_->Handle(), "&Table");

    summaryPage_ = std::make_unique<TPage>(tabs_->Handle(), res::kResultsSummaryPageTemplate);
    summary_ = summaryPage_->TableOf(res::kResultsSummary);
    summary_->SetModel(summaryModel_.get());
    summaryPage_->Bind(res::kResultsOutFirst, [this] {
        SetOutOfToleranceFirst(summaryPage_->IsChecked(res::kResultsOutFirst));
    });
    tabs_->AddTab(summaryPage_->Handle(), "S&ummary");

    chartsPage_ = std::make_unique<TPage>(tabs_->Handle(), res::kResultsChartsPageTemplate);
    charts_ = std::make_unique<TResultCharts>(chartsPage_->CanvasOf(res::kResultsCharts));
    chartsPage_->Bind(res::kResultsChartColumn, [this] {
        charts_->SetColumn(chartsPage_->GetSelIndex(res::kResultsChartColumn));
    });
    charts_->SetOnChanged([this] { ShowChartsState(); });
    tabs_->AddTab(chartsPage_->Handle(), "C&harts");
}

void TResultsWindow::ShowChartsState() {
    if (charts_->ColumnTitles() != chartTitles_) {
        chartTitles_ = charts_->ColumnTitles();
        chartsPage_->SetItems(res::kResultsChartColumn, chartTitles_);
    }
    chartsPage_->SetSelIndex(res::kResultsChartColumn, charts_->Column());
    chartsPage_->SetText(res::kResultsChartNote, charts_->Note());
}

bool TResultsWindow::OutOfToleranceFirst() const {
    return IsCommandChecked(res::kCmResultsOutFirst);
}

void TResultsWindow::Open(const std::string& path) {
    // The state of a watch that has ended is old news once another file is
    // opened; a watch that goes on stays in view.
    watchInView_ = watch_->Running() && !watch_->Stopping();
    ShowWatchState();
    live_.Open(os::PathFromBytes(path));
    Say("Reading " + Utf8FromPathText(path) + " ...");
}

void TResultsWindow::CmFileOpen() {
    const TFileRequest request{"Open Result File", kResultFilter, "txt",
                               kHideReadOnly | kPathMustExist | kFileMustExist};
    if (const std::optional<std::string> chosen = Services().FileOpen(Window(), request))
        Open(*chosen);
}

void TResultsWindow::CmReload() {
    live_.Reload();
}

void TResultsWindow::CmOpenInSpreadsheet() {
    if (!shown_) return;
    if (!Services().OpenDocument(os::BytesFromPath(shown_->Path)))
        Services().MessageBox(Window(), "No program could be started for the result file", "Error",
                              TButtons::Ok, TIcon::None);
}

void TResultsWindow::CmSaveChartAs() {
    if (!figures_ || charts_->Column() < 0) return;
    const TFileRequest request{"Save Chart As", kChartFilter, "png",
                               kHideReadOnly | kPathMustExist | kOverwritePrompt};
    const std::optional<std::string> chosen = Services().FileSave(Window(), request);
    if (!chosen) return;
    tabs_->SetCurrentTab(kChartsTab);  // the charts are drawn while shown
    if (!charts_->SavePng(std::filesystem::path(*chosen)))
        Services().MessageBox(Window(), "Error Writing Chart File", "Error", TButtons::Ok,
                              TIcon::None);
}

void TResultsWindow::CmWatch() {
    if (watch_->Running()) return;
    TWatchDialog dialog(Services(), Window());
    // Rows for the file shown, at the interval of the last watch.
    if (shown_) dialog.SetResultFile(os::BytesFromPath(shown_->Path));
    dialog.SetInterval(watchInterval_);
    if (dialog.Execute() != kIdOk) return;
    TWatchSettings settings = dialog.Settings(startFolder_);
    watchInterval_ = settings.Interval;
    watchShown_ = false;
    watchInView_ = true;
    watch_->Start(std::move(settings));
    ShowWatchState();
}

void TResultsWindow::CmStopWatch() {
    // The thread ends within one step of the watch and then reports.
    watch_->RequestStop();
    // Shows the stop as pending at once and greys the action, without waiting for the thread's
    // report.
    ShowWatchState();
}

void TResultsWindow::WatchChanged() {
    // The result file exists once the watch's first look has passed.
    if (!watchShown_ && watch_->Started()) {
        // Set so that later signals of the same watch do not open the file again; further rows
        // come in as changes on disk.
        watchShown_ = true;
        Open(watch_->Settings().ResultPath);
    }
    ShowWatchState();
}

std::string TResultsWindow::WatchText() const {
    const TWatchState& state = watch_->State();
    if (!watch_->Running() && state.End == TWatchEnd::Watching) return {};
    const bool ended = !watch_->Running() || state.End != TWatchEnd::Watching;
    std::string text =
        ended ? "Watch ended" : "Watching " + Count(state.Folders, "folder", "folders");
    if (state.FoldersGone > 0) text += " (" + std::to_string(state.FoldersGone) + " gone)";
    text += " \u2014 " + Count(state.Rows, "row", "rows");
    if (!state.LastFile.empty()) text += " \u2014 last: " + Utf8FromPathText(state.LastFile);
    if (!state.LastError.empty())
        text += " \u2014 " + state.LastError;
    else if (!state.LastNote.empty())
        text += " \u2014 " + state.LastNote;  // a row replaced, a file taken
    return text;
}

void TResultsWindow::Say(const std::string& text) {
    status_->ShowMessage(text);
}

void TResultsWindow::ShowWatchState() {
    const bool running = watch_->Running();
    EnableCommand(res::kCmResultsWatch, !running);
    EnableCommand(res::kCmResultsStopWatch, running && !watch_->Stopping());
    status_->SetPaneText(watchPane_, watch_->Stopping()        ? "Stopping the watch ..."
                                     : running || watchInView_ ? WatchText()
                                                               : std::string());
}

void TResultsWindow::CmHelp() {
    Services().Help(Window(), Services().ReadSetting("Application", "HelpDir", ""),
                    THelpCommand::Context, res::kHelpContextResults);
}

void TResultsWindow::CmHelpContents() {
    Services().Help(Window(), Services().ReadSetting("Application", "HelpDir", ""),
                    THelpCommand::Contents, 0);
}

void TResultsWindow::SetOutOfToleranceFirst(bool first) {
    summaryPage_->SetCheck(res::kResultsOutFirst, first);
    CheckCommand(res::kCmResultsOutFirst, first);
    // The lines move, none comes or goes: the selected one stays selected.
    summaryModel_->SetOutOfToleranceFirst(first);
    summary_->Reload();
}

void TResultsWindow::OnRead(const std::shared_ptr<const TResultData>& data, TReadCause cause) {
    if (!data->Ok()) return ReportFailure(*data, cause);
    // A file newly opened shows at once (a large one its first rows first),
    // its colours a moment later; a file read again waits for its figures,
    // so that its colours never go.
    if (cause != TReadCause::Open) return;
    const bool preview = shown_ && !shown_->Complete && shown_->Path == data->Path;
    if (!preview && shown_ && shown_->Path == data->Path) return;
    ShowData(data, preview);
    Say(data->Complete
            ? std::string("Working out the verdicts and statistics ...")
            : "Reading ... the first " + std::to_string(data->Table.RowCount()) + " rows shown");
}

void TResultsWindow::OnJudged(const std::shared_ptr<const TResultFigures>& figures,
                              TReadCause cause) {
    if (shown_ != figures->Source) ShowData(figures->Source, true);
    ShowFigures(figures);
    ++readCount_;
    Say(cause == TReadCause::Change ? "Changed on disk: read again at " + TimeNow()
                                    : "Read at " + TimeNow());
}

void TResultsWindow::ReportFailure(const TResultData& data, TReadCause cause) {
    std::string text(results::FailureText(data.Error.Failure));
    if (cause == TReadCause::Open) {
        // The first rows of a file that then failed are not to be trusted.
        if (shown_ && !shown_->Complete) ShowData(nullptr, false);
        text += "\n\n" + os::BytesFromPath(data.Path);
        if (!data.Error.Reason.empty()) text += "\n" + data.Error.Reason;
        status_->ClearMessage();
        Services().MessageBox(Window(), text, "Error", TButtons::Ok, TIcon::None);
        return;
    }
    // Often a writer halfway through: the next change reads it again.
    Say(text + " at " + TimeNow() + "; the table shows the file as read before");
}

void TResultsWindow::ShowData(const std::shared_ptr<const TResultData>& data, bool keepView) {
    shown_ = data;
    figures_.reset();
    tableModel_->SetData(data);
    // Read again, the table keeps where the user was in it: the current
    // cell, the selection, the scroll position and the column widths.
    if (keepView) {
        table_->Reload();
    } else {
        table_->Reset();
        // The summary and charts of the file shown before do not stand for this one.
        summaryModel_->SetData(nullptr);
        summary_->Reset();
        charts_->SetData(nullptr);
        summaryPage_->SetText(res::kResultsSummaryLine, "");
    }
    if (data && !keepView) {
        FitColumns();
        freshView_ = true;
    }
    SetCaption(data ? "Results - " + FileName(data->Path) : std::string("Results"));
    ShowFileState();
}

void TResultsWindow::ShowFigures(const std::shared_ptr<const TResultFigures>& figures) {
    figures_ = figures;
    if (tableModel_->SetFigures(figures)) table_->Refresh();
    const int summaryRow = summary_->CurrentRow();
    summaryModel_->SetData(figures);
    summary_->Reset();
    charts_->SetData(figures);
    if (std::exchange(freshView_, false)) {
        summary_->FitColumns();
        charts_->SetColumn(figures->Table().ColumnCount() > 0 ? 0 : -1);
    } else if (summaryRow >= 0 && summaryRow < summaryModel_->RowCount()) {
        summary_->SetCurrent(summaryRow, 0);
    }
    summaryPage_->SetText(res::kResultsSummaryLine, SummaryLine(*figures));
    ShowFileState();
}

void TResultsWindow::ShowFileState() {
    const bool shown = shown_ != nullptr;
    EnableCommand(res::kCmResultsReload, shown);
    EnableCommand(res::kCmResultsSpreadsheet, shown);
    EnableCommand(res::kCmResultsSaveChart, figures_ && figures_->Table().ColumnCount() > 0);
    std::string state = shown ? Utf8FromPathText(os::BytesFromPath(shown_->Path)) : std::string();
    if (figures_) state += "   " + SummaryLine(*figures_);
    status_->SetPaneText(filePane_, state);
}

// Value columns as wide as a number or a column title of the usual sizes
// (as the table shows a title: on two lines, or on one where captions show
// one line);
// the file names as wide as the longest of the first rows, up to a limit.
void TResultsWindow::FitColumns() {
    table_->SetDefaultColumnWidth(
        std::max(table_->TextWidth("-0000.0000"), table_->TextWidth("ADR:0000 SY:XX\nUTOL", true)) +
        16);
    int name = table_->TextWidth(results::kFileNameTitle, true);
    const results::TTable& t = shown_->Table;
    const std::size_t rows = std::min<std::size_t>(t.RowCount(), kNameRowsMeasured);
    for (std::size_t row = 0; row < rows; ++row)
        name = std::max(name, table_->TextWidth(t.RowName(row)));
    table_->SetColumnWidth(0, std::min(name + 16, kMostNameWidth));
}

void TResultsWindow::TableColumnChanged(int column) {
    const int valueColumn = TResultTableModel::ValueColumn(column);
    if (valueColumn >= 0) charts_->SetColumn(valueColumn);
}

void TResultsWindow::SummaryRowChanged(int row) {
    const int column = summaryModel_->ValueColumnOf(row);
    if (column >= 0) charts_->SetColumn(column);
}

void TResultsWindow::GoToColumn(int column) {
    if (column < 0) return;
    tabs_->SetCurrentTab(kTableTab);
    table_->SetCurrent(std::max(0, table_->CurrentRow()), column + 1);
}

void TResultsWindow::RestoreSettings() {
    TUserSettings& settings = Services().UserSettings();
    if (!RestoreGeometry(settings.ReadBytes(kGeometryKey))) Resize(1000, 640);
    SetOutOfToleranceFirst(StoredYes(settings.ReadValue(kOutFirstKey, "false")));
    // A second window opened at the same place moves aside.
    for (int tries = 0; tries < 20; ++tries) {
        const bool taken = std::any_of(Windows().begin(), Windows().end(), [this](auto* w) {
            return w != this && w->IsVisible() && w->Position() == Position();
        });
        if (!taken) break;
        Move(Position().X + kCascade, Position().Y + kCascade);
    }
}

void TResultsWindow::SaveSettings() {
    TUserSettings& settings = Services().UserSettings();
    settings.WriteBytes(kGeometryKey, SaveGeometry());
    settings.WriteValue(kOutFirstKey, OutOfToleranceFirst() ? "true" : "false");
}

bool TResultsWindow::CanClose() {
    // A watch lives no longer than its window; the thread ends within one
    // step of the watch.
    watch_->Stop();
    SaveSettings();
    return true;
}

}  // namespace quelt
