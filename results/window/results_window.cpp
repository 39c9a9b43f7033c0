#include "results/window/results_window.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "io/os.h"
#include "platform/qt/table_view.h"
#include "platform/qt/text.h"
#include "platform/status_bar.h"
#include "platform/tabs.h"
#include "resources/resource_ids.h"
#include "results/window/result_charts.h"
#include "results/window/result_table_model.h"
#include "results/window/summary_model.h"
#include "results/window/watch_dialog.h"
#include "results/window/watch_runner.h"

namespace quelt {

namespace {

constexpr const char* kSettingsGroup = "ResultsWindow";
constexpr int kCascade = 28;             // pixels between windows opened at one place
constexpr int kNameRowsMeasured = 2000;  // rows the file name column is sized by
constexpr int kMostNameWidth = 320;

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FileName(const std::filesystem::path& path) {
    return QStringFromPath(os::BytesFromPath(path.filename()));
}

QString Count(std::size_t n, const char* one, const char* more) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : more));
}

// "8 rows (1 error row), 15 value columns; 1 out of tolerance in 1 row"
QString SummaryLine(const TResultFigures& data) {
    const results::TSummary& s = data.Summary;
    QString line = Count(s.Rows, "row", "rows");
    if (s.ErrorRows > 0) line += " (" + Count(s.ErrorRows, "error row", "error rows") + ")";
    line += ", " + Count(data.Table().ColumnCount(), "value column", "value columns");
    // A last row cut off in its writing is not among the rows.
    if (s.UnfinishedRows > 0) line += "; the unfinished last row left out";
    if (s.OutTotal == 0) return line + "; all in tolerance";
    return line + QStringLiteral("; %1 out of tolerance in %2")
                      .arg(s.OutTotal)
                      .arg(Count(s.OutRows, "row", "rows"));
}

// Taken while the program starts, before any run can move the current folder.
const std::filesystem::path kStartFolder = [] {
    std::error_code ec;
    return std::filesystem::current_path(ec);
}();

}  // namespace

const std::filesystem::path& ProgramStartFolder() {
    return kStartFolder;
}

std::unique_ptr<QSettings> ResultsWindowSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("quelt"), QStringLiteral("quelt"));
}

TResultsWindow::TResultsWindow(TServices& services, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      openUrl_([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      tableModel_(std::make_unique<TResultTableModel>()),
      summaryModel_(std::make_unique<TSummaryModel>()),
      watch_(std::make_unique<TWatchRunner>()),
      startFolder_(ProgramStartFolder()) {
    setWindowTitle(tr("Results"));
    setObjectName(QStringLiteral("resultsWindow"));
    tabs_ = MakeTabs(this);
    table_ = new TTableView(tabs_->Handle(), kTableFrozenFirstColumn | kTableRowNumbers);
    table_->SetModel(tableModel_.get());
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tabs_->AddTab(table_, "&Table");
    tabs_->AddTab(BuildSummaryTab(), "S&ummary");
    tabs_->AddTab(BuildChartsTab(), "C&harts");
    setCentralWidget(tabs_->Handle());
    status_ = &StatusBarOf(this);
    watchPane_ = status_->AddPane("watchState");
    filePane_ = status_->AddPane("fileState");
    BuildMenus();

    watch_->SetOnChanged([this] { WatchChanged(); });
    watch_->SetOnEnded([this] { WatchChanged(); });
    live_.AddReadListener([this](std::shared_ptr<const TResultData> data, TReadCause cause) {
        OnRead(std::move(data), cause);
    });
    live_.AddJudgedListener([this](std::shared_ptr<const TResultFigures> figures,
                                   TReadCause cause) { OnJudged(std::move(figures), cause); });
    tabs_->SetOnChanged([this](int tab) { charts_->SetActive(tab == kChartsTab); });
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TResultsWindow::TableColumnChanged);
    connect(summary_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TResultsWindow::SummaryRowChanged);
    connect(summary_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        GoToColumn(summaryModel_->ValueColumnOf(index.row()));
    });
    RestoreSettings();
    ShowFileState();
    status_->ShowMessage("File / Open... chooses a result file.");
}

TResultsWindow::~TResultsWindow() {
    watch_.reset();
    // The charts let go of their canvas while it is there.
    charts_.reset();
    // The views go before the models they show.
    delete tabs_->Handle();
}

QWidget* TResultsWindow::BuildSummaryTab() {
    auto* page = new QWidget(tabs_->Handle());
    summaryInfo_ = new QLabel(page);
    outFirst_ = new QCheckBox(tr("Out-of-tolerance features &first"), page);
    summary_ = new TTableView(page, kTableRowSelect);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->SetModel(summaryModel_.get());
    summary_->verticalHeader()->setDefaultSectionSize(summary_->fontMetrics().height() + 6);
    auto* top = new QHBoxLayout;
    top->addWidget(summaryInfo_, 1);
    top->addWidget(outFirst_);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(summary_, 1);
    connect(outFirst_, &QCheckBox::toggled, this, &TResultsWindow::SetOutOfToleranceFirst);
    return page;
}

QWidget* TResultsWindow::BuildChartsTab() {
    auto* page = new QWidget(tabs_->Handle());
    chartColumns_ = new QComboBox(page);
    chartNote_ = new QLabel(page);
    charts_ = std::make_unique<TResultCharts>(page);
    auto* label = new QLabel(tr("&Column:"), page);
    label->setBuddy(chartColumns_);
    chartColumns_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    chartColumns_->setObjectName(QStringLiteral("chartColumn"));
    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(chartColumns_);
    top->addWidget(chartNote_, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(charts_->ViewHandle(), 1);
    connect(chartColumns_, &QComboBox::activated, this,
            [this](int index) { charts_->SetColumn(index); });
    charts_->SetOnChanged([this] { ShowChartsState(); });
    return page;
}

void TResultsWindow::ShowChartsState() {
    QStringList titles;
    for (const std::string& title : charts_->ColumnTitles()) titles << Q(title);
    QStringList shown;
    for (int i = 0; i < chartColumns_->count(); ++i) shown << chartColumns_->itemText(i);
    if (titles != shown) {
        chartColumns_->clear();
        chartColumns_->addItems(titles);
    }
    chartColumns_->setCurrentIndex(charts_->Column());
    chartNote_->setText(Q(charts_->Note()));
}

void TResultsWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open..."), QKeySequence::Open, this, &TResultsWindow::CmFileOpen)
        ->setStatusTip(tr("Opens a result file"));
    reloadAction_ =
        file->addAction(tr("&Reload"), QKeySequence::Refresh, this, &TResultsWindow::CmReload);
    reloadAction_->setStatusTip(tr("Reads the result file again"));
    spreadsheetAction_ =
        file->addAction(tr("Open in &Spreadsheet"), this, &TResultsWindow::CmOpenInSpreadsheet);
    spreadsheetAction_->setStatusTip(tr("Opens the result file in the desktop's spreadsheet"));
    saveChartAction_ =
        file->addAction(tr("Save &Chart As..."), this, &TResultsWindow::CmSaveChartAs);
    saveChartAction_->setStatusTip(tr("Saves the charts of the selected column as a PNG picture"));
    file->addSeparator();
    watchAction_ = file->addAction(tr("&Watch..."), this, &TResultsWindow::CmWatch);
    watchAction_->setStatusTip(
        tr("Adds a row to a result file for each new data file and shows the file"));
    stopWatchAction_ = file->addAction(tr("S&top Watch"), this, &TResultsWindow::CmStopWatch);
    stopWatchAction_->setStatusTip(tr("Ends the watch; every row written is whole"));
    stopWatchAction_->setEnabled(false);
    file->addSeparator();
    file->addAction(tr("&Close"), QKeySequence::Close, this, &QWidget::close)
        ->setStatusTip(tr("Closes this window"));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    const QString tabNames[] = {tr("&Table"), tr("S&ummary"), tr("C&harts")};
    for (int tab = kTableTab; tab <= kChartsTab; ++tab)
        view->addAction(tabNames[tab], QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + tab)), this,
                        [this, tab] { tabs_->SetCurrentTab(tab); });
    view->addSeparator();
    outFirstAction_ = view->addAction(tr("&Out-of-Tolerance Features First"));
    outFirstAction_->setCheckable(true);
    outFirstAction_->setStatusTip(tr("Lists the features out of tolerance first in the summary"));
    connect(outFirstAction_, &QAction::toggled, this, &TResultsWindow::SetOutOfToleranceFirst);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&Results Window Help"), QKeySequence::HelpContents, this,
                    &TResultsWindow::CmHelp)
        ->setStatusTip(tr("Opens the help on this window"));
    help->addAction(tr("&Contents"), this, &TResultsWindow::CmHelpContents)
        ->setStatusTip(tr("Opens the help's contents"));
}

void TResultsWindow::Open(const std::string& path) {
    // The state of a watch that has ended is old news once another file is
    // opened; a watch that goes on stays in view.
    watchInView_ = watch_->Running() && !watch_->Stopping();
    ShowWatchState();
    live_.Open(os::PathFromBytes(path));
    Say(tr("Reading %1 ...").arg(QStringFromPath(path)));
}

void TResultsWindow::CmFileOpen() {
    const TFileRequest request{"Open Result File", kResultFilter, "txt",
                               kHideReadOnly | kPathMustExist | kFileMustExist};
    if (const std::optional<std::string> chosen = services_.FileOpen(this, request)) Open(*chosen);
}

void TResultsWindow::CmReload() {
    live_.Reload();
}

void TResultsWindow::CmOpenInSpreadsheet() {
    if (!shown_) return;
    const QUrl url = QUrl::fromLocalFile(QStringFromPath(os::BytesFromPath(shown_->Path)));
    if (!openUrl_(url))
        services_.MessageBox(this, "No program could be started for the result file", "Error",
                             TButtons::Ok, TIcon::None);
}

void TResultsWindow::CmSaveChartAs() {
    if (!figures_ || charts_->Column() < 0) return;
    const TFileRequest request{"Save Chart As", kChartFilter, "png",
                               kHideReadOnly | kPathMustExist | kOverwritePrompt};
    const std::optional<std::string> chosen = services_.FileSave(this, request);
    if (!chosen) return;
    tabs_->SetCurrentTab(kChartsTab);  // the charts are drawn while shown
    if (!charts_->SavePng(std::filesystem::path(*chosen)))
        services_.MessageBox(this, "Error Writing Chart File", "Error", TButtons::Ok, TIcon::None);
}

void TResultsWindow::CmWatch() {
    if (watch_->Running()) return;
    TWatchDialog dialog(services_, this);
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
    ShowWatchState();
}

void TResultsWindow::WatchChanged() {
    // The result file exists once the watch's first look has passed.
    if (!watchShown_ && watch_->Started()) {
        watchShown_ = true;
        Open(watch_->Settings().ResultPath);
    }
    ShowWatchState();
}

QString TResultsWindow::WatchText() const {
    const TWatchState& state = watch_->State();
    if (!watch_->Running() && state.End == TWatchEnd::Watching) return QString();
    const bool ended = !watch_->Running() || state.End != TWatchEnd::Watching;
    QString text = ended ? tr("Watch ended")
                         : tr("Watching %1").arg(Count(state.Folders, "folder", "folders"));
    if (state.FoldersGone > 0) text += tr(" (%1 gone)").arg(state.FoldersGone);
    text += QStringLiteral(" \u2014 ") + Count(state.Rows, "row", "rows");
    if (!state.LastFile.empty())
        text += QStringLiteral(" \u2014 last: ") + QStringFromPath(state.LastFile);
    if (!state.LastError.empty())
        text += QStringLiteral(" \u2014 ") + Q(state.LastError);
    else if (!state.LastNote.empty())
        text += QStringLiteral(" \u2014 ") + Q(state.LastNote);  // a row replaced, a file taken
    return text;
}

void TResultsWindow::Say(const QString& text) {
    status_->ShowMessage(Utf8FromQString(text));
}

void TResultsWindow::ShowWatchState() {
    const bool running = watch_->Running();
    watchAction_->setEnabled(!running);
    stopWatchAction_->setEnabled(running && !watch_->Stopping());
    status_->SetPaneText(watchPane_, watch_->Stopping()        ? "Stopping the watch ..."
                                     : running || watchInView_ ? Utf8FromQString(WatchText())
                                                               : std::string());
}

void TResultsWindow::CmHelp() {
    services_.Help(this, services_.ReadSetting("Application", "HelpDir", ""), THelpCommand::Context,
                   res::kHelpContextResults);
}

void TResultsWindow::CmHelpContents() {
    services_.Help(this, services_.ReadSetting("Application", "HelpDir", ""),
                   THelpCommand::Contents, 0);
}

void TResultsWindow::SetOutOfToleranceFirst(bool first) {
    const QSignalBlocker blockBox(outFirst_), blockAction(outFirstAction_);
    outFirst_->setChecked(first);
    outFirstAction_->setChecked(first);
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
    Show(data, preview);
    Say(data->Complete ? tr("Working out the verdicts and statistics ...")
                       : tr("Reading ... the first %1 rows shown").arg(data->Table.RowCount()));
}

void TResultsWindow::OnJudged(const std::shared_ptr<const TResultFigures>& figures,
                              TReadCause cause) {
    if (shown_ != figures->Source) Show(figures->Source, true);
    ShowFigures(figures);
    ++readCount_;
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    Say(cause == TReadCause::Change ? tr("Changed on disk: read again at %1").arg(time)
                                    : tr("Read at %1").arg(time));
}

void TResultsWindow::ReportFailure(const TResultData& data, TReadCause cause) {
    std::string text(results::FailureText(data.Error.Failure));
    if (cause == TReadCause::Open) {
        // The first rows of a file that then failed are not to be trusted.
        if (shown_ && !shown_->Complete) Show(nullptr, false);
        text += "\n\n" + os::BytesFromPath(data.Path);
        if (!data.Error.Reason.empty()) text += "\n" + data.Error.Reason;
        status_->ClearMessage();
        services_.MessageBox(this, text, "Error", TButtons::Ok, TIcon::None);
        return;
    }
    // Often a writer halfway through: the next change reads it again.
    Say(tr("%1 at %2; the table shows the file as read before")
            .arg(Q(text), QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
}

void TResultsWindow::Show(const std::shared_ptr<const TResultData>& data, bool keepView) {
    const TViewState state = keepView ? SaveView() : TViewState{};
    shown_ = data;
    figures_.reset();
    tableModel_->SetData(data);
    table_->Adapter()->Reset();
    if (!keepView) {
        // The summary and charts of the file shown before do not stand for this one.
        summaryModel_->SetData(nullptr);
        summary_->Adapter()->Reset();
        charts_->SetData(nullptr);
        summaryInfo_->clear();
    }
    if (!data) {
        setWindowTitle(tr("Results"));
    } else if (keepView) {
        RestoreView(state);
    } else {
        FitColumns();
        freshView_ = true;
    }
    if (data) setWindowTitle(tr("Results - %1").arg(FileName(data->Path)));
    ShowFileState();
}

void TResultsWindow::ShowFigures(const std::shared_ptr<const TResultFigures>& figures) {
    figures_ = figures;
    if (tableModel_->SetFigures(figures)) table_->Refresh();
    const int summaryRow = summary_->currentIndex().row();
    summaryModel_->SetData(figures);
    summary_->Adapter()->Reset();
    charts_->SetData(figures);
    if (std::exchange(freshView_, false)) {
        summary_->resizeColumnsToContents();
        charts_->SetColumn(figures->Table().ColumnCount() > 0 ? 0 : -1);
    } else if (summaryRow >= 0 && summaryRow < summaryModel_->RowCount()) {
        summary_->selectionModel()->setCurrentIndex(
            summary_->model()->index(summaryRow, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    summaryInfo_->setText(SummaryLine(*figures));
    ShowFileState();
}

void TResultsWindow::ShowFileState() {
    const bool shown = shown_ != nullptr;
    reloadAction_->setEnabled(shown);
    spreadsheetAction_->setEnabled(shown);
    saveChartAction_->setEnabled(figures_ && figures_->Table().ColumnCount() > 0);
    QString state = shown ? QStringFromPath(os::BytesFromPath(shown_->Path)) : QString();
    if (figures_) state += "   " + SummaryLine(*figures_);
    status_->SetPaneText(filePane_, Utf8FromQString(state));
}

void TResultsWindow::FitColumns() {
    const QFontMetrics metrics = table_->fontMetrics();
    const QFontMetrics header = table_->horizontalHeader()->fontMetrics();
    table_->verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
    table_->horizontalHeader()->setDefaultSectionSize(
        std::max(metrics.horizontalAdvance(QStringLiteral("-0000.0000")),
                 header.horizontalAdvance(QStringLiteral("ADR:0000 SY:XX"))) +
        16);
    int name = header.horizontalAdvance(Q(results::kFileNameTitle));
    const results::TTable& t = shown_->Table;
    const std::size_t rows = std::min<std::size_t>(t.RowCount(), kNameRowsMeasured);
    for (std::size_t row = 0; row < rows; ++row)
        name = std::max(name, metrics.horizontalAdvance(Q(t.RowName(row))));
    table_->setColumnWidth(0, std::min(name + 16, kMostNameWidth));
}

TResultsWindow::TViewState TResultsWindow::SaveView() const {
    TViewState state;
    const QModelIndex current = table_->currentIndex();
    state.CurrentRow = current.row();
    state.CurrentColumn = current.column();
    for (const QItemSelectionRange& r : table_->selectionModel()->selection())
        state.Selection.push_back({r.top(), r.left(), r.bottom(), r.right()});
    for (int c = 0; c < tableModel_->ColumnCount(); ++c)
        state.Widths.push_back(table_->columnWidth(c));
    state.Horizontal = table_->horizontalScrollBar()->value();
    state.Vertical = table_->verticalScrollBar()->value();
    return state;
}

void TResultsWindow::RestoreView(const TViewState& state) {
    const int rows = tableModel_->RowCount(), columns = tableModel_->ColumnCount();
    const QAbstractItemModel* shown = table_->model();
    if (static_cast<int>(state.Widths.size()) == columns)
        for (int c = 0; c < columns; ++c) table_->setColumnWidth(c, state.Widths[c]);
    QItemSelection selection;
    for (const auto& [top, left, bottom, right] : state.Selection) {
        if (top >= rows || left >= columns) continue;
        selection.select(shown->index(top, left),
                         shown->index(std::min(bottom, rows - 1), std::min(right, columns - 1)));
    }
    QItemSelectionModel* model = table_->selectionModel();
    if (state.CurrentRow >= 0 && state.CurrentRow < rows && state.CurrentColumn < columns)
        model->setCurrentIndex(shown->index(state.CurrentRow, state.CurrentColumn),
                               QItemSelectionModel::NoUpdate);
    model->select(selection, QItemSelectionModel::Select);
    table_->KeepScroll(state.Horizontal, state.Vertical);
}

void TResultsWindow::TableColumnChanged(const QModelIndex& current) {
    const int column = TResultTableModel::ValueColumn(current.column());
    if (column >= 0) charts_->SetColumn(column);
}

void TResultsWindow::SummaryRowChanged(const QModelIndex& current) {
    const int column = summaryModel_->ValueColumnOf(current.row());
    if (column >= 0) charts_->SetColumn(column);
}

void TResultsWindow::GoToColumn(int column) {
    if (column < 0) return;
    tabs_->SetCurrentTab(kTableTab);
    const QModelIndex index =
        table_->model()->index(std::max(0, table_->currentIndex().row()), column + 1);
    table_->setCurrentIndex(index);
    table_->scrollTo(index);
}

void TResultsWindow::RestoreSettings() {
    const std::unique_ptr<QSettings> settings = ResultsWindowSettings();
    settings->beginGroup(kSettingsGroup);
    if (!restoreGeometry(settings->value("Geometry").toByteArray())) resize(1000, 640);
    SetOutOfToleranceFirst(settings->value("OutOfToleranceFirst", false).toBool());
    settings->endGroup();
    // A second window opened at the same place moves aside.
    for (int tries = 0; tries < 20; ++tries) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        const bool taken = std::any_of(windows.begin(), windows.end(), [this](QWidget* w) {
            return w != this && qobject_cast<TResultsWindow*>(w) && w->isVisible() &&
                   w->pos() == pos();
        });
        if (!taken) break;
        move(pos() + QPoint(kCascade, kCascade));
    }
}

void TResultsWindow::SaveSettings() const {
    const std::unique_ptr<QSettings> settings = ResultsWindowSettings();
    settings->beginGroup(kSettingsGroup);
    settings->setValue("Geometry", saveGeometry());
    settings->setValue("OutOfToleranceFirst", outFirstAction_->isChecked());
    settings->endGroup();
}

void TResultsWindow::closeEvent(QCloseEvent* event) {
    // A watch lives no longer than its window; the thread ends within one
    // step of the watch.
    watch_->Stop();
    SaveSettings();
    QMainWindow::closeEvent(event);
}

}  // namespace quelt
