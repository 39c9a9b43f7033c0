#include "app/application.h"

#include "app/main_window.h"
#include "app/splash.h"
#include "platform/event_loop.h"

namespace quelt {

TQueltDlgApp::TQueltDlgApp(TServices& services, int splashMs)
    : services_(services), splashMs_(splashMs) {}

TQueltDlgApp::~TQueltDlgApp() = default;

void TQueltDlgApp::InitMainWindow() {
    // The old 3-D control look has no stand-in: Qt's style draws the
    // controls.
    // The splash object goes only after the main window object is made; the
    // main window shows later, in Run.
    auto splash = std::make_unique<TTemporaryDialog>(services_, nullptr, splashMs_);
    splash->Execute();
    mainWindow_ = std::make_unique<TQueltDlgWindow>(services_, "Tamrel");
    splash.reset();
}

int TQueltDlgApp::Run() {
    InitMainWindow();
    TEventLoop loop;
    mainWindow_->SetOnClosed([&loop] { loop.Quit(); });
    mainWindow_->Show();
    const TPostedTask open([this] {
        for (const std::string& path : startFiles_) mainWindow_->OpenStartFile(path);
    });
    const int code = loop.Run();
    mainWindow_.reset();
    return code;
}

}  // namespace quelt
