#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QKeySequence>
#include <QMenuBar>
#include <QTimer>

#include "adjust/form/adjust_form.h"
#include "app/about.h"
#include "app/options.h"
#include "app/process.h"
#include "app/user_settings.h"
#include "config/config_file.h"
#include "config/form/config_form.h"
#include "formats/result_format.h"
#include "io/os.h"
#include "io/text_stream.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"
#include "results/window/results_window.h"

// Outside any namespace, as Qt wants it: the icons live in this library.
static void InitIconResources() {
    Q_INIT_RESOURCE(quelt_icons);
}

namespace quelt {
namespace {

// Icon 1001, drawn for this program, in the sizes a desktop asks for.
QIcon MainIcon() {
    InitIconResources();
    QIcon icon;
    for (const char* size : {"32", "48", "256"})
        icon.addFile(QStringLiteral(":/quelt/icons/quelt-%1.png").arg(QLatin1String(size)));
    return icon;
}

// Names what a file given on the command line is not.
constexpr const char* kNeitherConfigNorResult = "Neither a config file nor a result file";

// A menu text names its item's accelerator after a TAB ("&Results\tCtrl+R").
void SetAccelerators(const QMenuBar& bar) {
    for (QAction* action : bar.findChildren<QAction*>()) {
        const qsizetype tab = action->text().indexOf('\t');
        if (tab >= 0) action->setShortcut(QKeySequence(action->text().mid(tab + 1)));
    }
}

}  // namespace

TQueltDlgWindow::TQueltDlgWindow(TServices& services, const std::string& title)
    : TFrameWindow(services, title, &res::kMainMenuTemplate),
      process_(std::make_unique<TProcess>(services, this)) {
    setWindowIcon(MainIcon());
    Bind(res::kCmFunctionsProcess, &TQueltDlgWindow::CmFunctionsProcess);
    Bind(res::kCmHelpContents, &TQueltDlgWindow::CmHelpContents);
    Bind(res::kCmHelpAbout, &TQueltDlgWindow::CmHelpAbout);
    Bind(res::kCmFunctionsConfig, &TQueltDlgWindow::CmFunctionsConfig);
    Bind(res::kCmFunctionsAdjust, &TQueltDlgWindow::CmFunctionsAdjust);
    Bind(res::kCmFunctionsResults, &TQueltDlgWindow::CmFunctionsResults);
    Bind(res::kCmFunctionsOptions, &TQueltDlgWindow::CmFunctionsOptions);
    SetAccelerators(*menuBar());
}

TQueltDlgWindow::~TQueltDlgWindow() {
    // Closed first, so that each keeps its size and place for the next start.
    for (const QPointer<TResultsWindow>& window : results_) {
        if (window) window->close();
        delete window.data();
    }
}

void TQueltDlgWindow::CmFunctionsConfig() {
    TConfig form(Services(), this);
    form.Execute();
}

void TQueltDlgWindow::OpenConfigFile(const std::string& path) {
    TConfig form(Services(), this);
    // Once the form's own event loop runs, with its window up, so that a
    // message about the file is owned by the form as after File / Open. The
    // guard drops the call should the form never run.
    QObject guard;
    QTimer::singleShot(0, &guard, [&form, path] { form.OpenFile(path); });
    form.Execute();
}

void TQueltDlgWindow::CmFunctionsProcess() {
    // The same object every time: its run state carries over, its window
    // and controls are made anew.
    process_->Execute();
}

void TQueltDlgWindow::CmFunctionsAdjust() {
    TAdjust form(Services(), this);
    form.Execute();
}

void TQueltDlgWindow::OpenStartFile(const std::string& path) {
    if (HasConfigExtension(path)) return OpenConfigFile(path);
    const std::filesystem::path file = os::PathFromBytes(path);
    if (IsResultOfSomeFormat(file)) {
        NewResultsWindow()->Open(path);
        return;
    }
    // Shown as a config it would be an empty one, as a result a failure.
    std::string text = std::string(kNeitherConfigNorResult) + "\n\n" + path;
    TInStream in;
    if (!in.Open(file)) text += "\n" + os::ErrorText(in.Error());
    Services().MessageBox(this, text, "Error", TButtons::Ok, TIcon::None);
}

void TQueltDlgWindow::CmFunctionsResults() {
    TResultsWindow* window = NewResultsWindow();
    if (!process_->LastResult().empty()) window->Open(process_->LastResult());
}

TResultsWindow* TQueltDlgWindow::NewResultsWindow() {
    // A window of its own, not above this one; several may be open.
    auto* window = new TResultsWindow(Services());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(windowIcon());
    std::erase_if(results_, [](const QPointer<TResultsWindow>& w) { return w.isNull(); });
    results_.emplace_back(window);
    window->show();
    return window;
}

std::vector<TResultsWindow*> TQueltDlgWindow::ResultsWindows() const {
    std::vector<TResultsWindow*> open;
    for (const QPointer<TResultsWindow>& window : results_)
        if (window) open.push_back(window.data());
    return open;
}

void TQueltDlgWindow::CmFunctionsOptions() {
    TOptions options(Services(), this);
    options.exec();
}

void TQueltDlgWindow::CmHelpContents() {
    ShowHelpContents();
}

void TQueltDlgWindow::CmHelpAbout() {
    TAbout about(Services(), this);
    about.Execute();
}

void TQueltDlgWindow::closeEvent(QCloseEvent* event) {
    TFrameWindow::closeEvent(event);
    if (event->isAccepted()) emit Closed();
}

}  // namespace quelt
