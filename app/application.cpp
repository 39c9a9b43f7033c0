#include "app/application.h"

#include <QEventLoop>
#include <QTimer>

#include "app/main_window.h"
#include "app/splash.h"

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
    QEventLoop loop;
    QObject::connect(mainWindow_.get(), &TQueltDlgWindow::Closed, &loop, &QEventLoop::quit);
    mainWindow_->show();
    QTimer::singleShot(0, mainWindow_.get(), [this] {
        for (const std::string& path : startFiles_) mainWindow_->OpenStartFile(path);
    });
    const int code = loop.exec();
    mainWindow_.reset();
    return code;
}

}  // namespace quelt
