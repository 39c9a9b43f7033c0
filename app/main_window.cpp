#include "app/main_window.h"

#include <QCloseEvent>
#include <QIcon>
#include <QTimer>

#include "adjust/form/adjust_form.h"
#include "app/about.h"
#include "app/options.h"
#include "app/process.h"
#include "app/user_settings.h"
#include "config/form/config_form.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"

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

}  // namespace

TQueltDlgWindow::TQueltDlgWindow(TServices& services, const std::string& title,
                                 TUserSettings* settings)
    : TFrameWindow(services, title, &res::kMainMenuTemplate),
      ownSettings_(settings == nullptr ? std::make_unique<TQtUserSettings>() : nullptr),
      settings_(settings == nullptr ? *ownSettings_ : *settings),
      process_(std::make_unique<TProcess>(services, this)) {
    setWindowIcon(MainIcon());
    process_->SetUserSettings(&settings_);
    Bind(res::kCmFunctionsProcess, &TQueltDlgWindow::CmFunctionsProcess);
    Bind(res::kCmHelpContents, &TQueltDlgWindow::CmHelpContents);
    Bind(res::kCmHelpAbout, &TQueltDlgWindow::CmHelpAbout);
    Bind(res::kCmFunctionsConfig, &TQueltDlgWindow::CmFunctionsConfig);
    Bind(res::kCmFunctionsAdjust, &TQueltDlgWindow::CmFunctionsAdjust);
    Bind(res::kCmFunctionsOptions, &TQueltDlgWindow::CmFunctionsOptions);
}

TQueltDlgWindow::~TQueltDlgWindow() = default;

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

void TQueltDlgWindow::CmFunctionsOptions() {
    TOptions options(Services(), settings_, this);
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
