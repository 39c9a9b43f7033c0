#include "platform/event_loop.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "platform/qt/text.h"

namespace quelt {

struct TEventLoop::TState {
    QEventLoop Loop;
};

TEventLoop::TEventLoop() : state_(std::make_unique<TState>()) {}
TEventLoop::~TEventLoop() = default;

int TEventLoop::Run() {
    return state_->Loop.exec();
}

void TEventLoop::Quit(int code) {
    state_->Loop.exit(code);
}

// The guard object drops the call when the task goes first.
struct TPostedTask::TState {
    QObject Guard;
};

TPostedTask::TPostedTask(std::function<void()> task) : state_(std::make_unique<TState>()) {
    QTimer::singleShot(0, &state_->Guard, std::move(task));
}

TPostedTask::~TPostedTask() = default;

struct TTimer::TState {
    QTimer Timer;
};

TTimer::TTimer(std::function<void()> onTimeout) : state_(std::make_unique<TState>()) {
    QObject::connect(&state_->Timer, &QTimer::timeout, std::move(onTimeout));
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int ms) {
    state_->Timer.setInterval(ms);
}

int TTimer::Interval() const {
    return state_->Timer.interval();
}

void TTimer::SetSingleShot(bool singleShot) {
    state_->Timer.setSingleShot(singleShot);
}

void TTimer::Start() {
    state_->Timer.start();
}

void TTimer::Stop() {
    state_->Timer.stop();
}

bool TTimer::Active() const {
    return state_->Timer.isActive();
}

// A queued call to an object of the GUI thread; Qt drops the calls still
// queued when the object goes.
struct TGuiMailbox::TState {
    QObject Receiver;
};

TGuiMailbox::TGuiMailbox() : state_(std::make_unique<TState>()) {}
TGuiMailbox::~TGuiMailbox() = default;

void TGuiMailbox::Post(std::function<void()> call) const {
    QMetaObject::invokeMethod(&state_->Receiver, std::move(call), Qt::QueuedConnection);
}

struct TApplication::TState {
    explicit TState(int& argc, char** argv) : App(argc, argv) {}
    QApplication App;
};

namespace {
// Before the QApplication exists: Qt's own dialogs everywhere, so that every
// desktop behaves alike.
int& BeforeApplication(int& argc) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    return argc;
}
}  // namespace

TApplication::TApplication(int& argc, char** argv, const std::string& name)
    : state_(std::make_unique<TState>(BeforeApplication(argc), argv)) {
    QApplication::setApplicationName(QStringFromUtf8(name));
    QGuiApplication::setDesktopFileName(QStringFromUtf8(name));
    // The main window's closing ends the program, not the last window's.
    state_->App.setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() = default;

std::vector<std::string> TApplication::Arguments() const {
    std::vector<std::string> args;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) args.push_back(PathFromQString(all[i]));
    return args;
}

}  // namespace quelt
