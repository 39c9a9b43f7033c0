#include "app/main_window.h"

#include <algorithm>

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
#include "platform/event_loop.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"
#include "results/window/results_window.h"

namespace quelt {
namespace {

// Names what a file given on the command line is not.
constexpr const char* kNeitherConfigNorResult = "Neither a config file nor a result file";

}  // namespace

TQueltDlgWindow::TQueltDlgWindow(TServices& services, const std::string& title)
    : TFrameWindow(services, title, &res::kMainMenuTemplate),
      process_(std::make_unique<TProcess>(services, Window())) {
    SetIcon(res::kMainIconTemplate);
    Bind(res::kCmFunctionsProcess, &TQueltDlgWindow::CmFunctionsProcess);
    Bind(res::kCmHelpContents, &TQueltDlgWindow::CmHelpContents);
    Bind(res::kCmHelpAbout, &TQueltDlgWindow::CmHelpAbout);
    Bind(res::kCmFunctionsConfig, &TQueltDlgWindow::CmFunctionsConfig);
    Bind(res::kCmFunctionsAdjust, &TQueltDlgWindow::CmFunctionsAdjust);
    Bind(res::kCmFunctionsResults, &TQueltDlgWindow::CmFunctionsResults);
    Bind(res::kCmFunctionsOptions, &TQueltDlgWindow::CmFunctionsOptions);
}

TQueltDlgWindow::~TQueltDlgWindow() {
    // Closed first, so that each keeps its size and place for the next start.
    const std::vector<std::unique_ptr<TResultsWindow>> open = std::move(results_);
    for (const std::unique_ptr<TResultsWindow>& window : open) window->Close();
}

void TQueltDlgWindow::CmFunctionsConfig() {
    TConfig form(Services(), Window());
    form.Execute();
}

void TQueltDlgWindow::OpenConfigFile(const std::string& path) {
    TConfig form(Services(), Window());
    // Once the form's own event loop runs, with its window up, so that a
    // message about the file is owned by the form as after File / Open. The
    // task is dropped should the form never run.
    const TPostedTask open([&form, path] { form.OpenFile(path); });
    form.Execute();
}

void TQueltDlgWindow::CmFunctionsProcess() {
    // The same object every time: its run state carries over, its window
    // and controls are made anew.
    process_->Execute();
}

void TQueltDlgWindow::CmFunctionsAdjust() {
    TAdjust form(Services(), Window());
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
    Services().MessageBox(Window(), text, "Error", TButtons::Ok, TIcon::None);
}

void TQueltDlgWindow::CmFunctionsResults() {
    TResultsWindow* window = NewResultsWindow();
    if (!process_->LastResult().empty()) window->Open(process_->LastResult());
}

TResultsWindow* TQueltDlgWindow::NewResultsWindow() {
    // A window of its own, not above this one; several may be open.
    auto& window = results_.emplace_back(std::make_unique<TResultsWindow>(Services()));
    TResultsWindow* shown = window.get();
    shown->SetIcon(res::kMainIconTemplate);
    // Closed by the user, it goes once its closing is over.
    shown->SetOnClosed([this, shown] {
        const auto it = std::find_if(results_.begin(), results_.end(),
                                     [shown](const auto& w) { return w.get() == shown; });
        if (it == results_.end()) return;
        closed_.push_back(std::move(*it));
        results_.erase(it);
        mailbox_.Post([this] { closed_.clear(); });
    });
    shown->Show();
    return shown;
}

std::vector<TResultsWindow*> TQueltDlgWindow::ResultsWindows() const {
    std::vector<TResultsWindow*> open;
    for (const std::unique_ptr<TResultsWindow>& window : results_) open.push_back(window.get());
    return open;
}

void TQueltDlgWindow::CmFunctionsOptions() {
    TOptions options(Services(), Window());
    options_ = &options;
    options.Execute();
    options_ = nullptr;
}

void TQueltDlgWindow::CmHelpContents() {
    ShowHelpContents();
}

void TQueltDlgWindow::CmHelpAbout() {
    TAbout about(Services(), Window());
    about.Execute();
}

}  // namespace quelt
