/*
 * Runs a form as a modal window that is built anew for each Execute and deleted at its end. Build
 * creates the window, menu, client area and controls, then exec loops until EndDialog calls done.
 * Clicks, menu choices and posted commands come back through Dispatch, timer ticks through
 * EvTimer. window_ is the state the methods share: it is null between runs, and the methods that
 * use an open window test it first.
 */
#include "platform/dialog.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "platform/qt/controls.h"
#include "platform/qt/dialog_window.h"
#include "platform/qt/dlu.h"
#include "platform/qt/menu.h"
#include "platform/qt/text.h"

namespace quelt {

// The owner, watched so that a form outliving it builds an unowned window;
// the timers of the open window.
struct TDialog::TBackendState {
    QPointer<QWidget> Parent;
    // The timers are children of the window, which deletes them; this map just finds them by id
    // and must be emptied before the window goes.
    std::map<int, QTimer*> Timers;
};

TDialog::TDialog(TServices& services, TWindowHandle parent, const TDialogTemplate& tmpl)
    : services_(services),
      backend_(std::make_unique<TBackendState>(TBackendState{parent, {}})),
      template_(tmpl) {}

// Does nothing after a finished run, as Teardown returns when window_ is null.
TDialog::~TDialog() {
    Teardown();
}

// Returns the value given to EndDialog, or -1 at once if this form is already open. CleanupWindow
// runs after the loop but before Teardown, while the controls still exist and can be read.
int TDialog::Execute() {
    if (window_) return -1;
    Build();
    SetupWindow();
    const int result = window_->exec();
    CleanupWindow();
    Teardown();
    return result;
}

bool TDialog::IsOpen() const {
    return window_ != nullptr;
}

TWindowHandle TDialog::Window() const {
    return window_;
}

// The order matters: the font set by MakeWindow fixes the size of a dialog unit for the later
// steps, the tab order needs the controls, and PlaceWindow takes its size from the client area.
void TDialog::Build() {
    MakeWindow();
    QWidget* client = AddMenuAndClient();
    AddControls(client);
    SetTabOrder();
    PlaceWindow(client);
    FocusFirstTabStop();
}

void TDialog::MakeWindow() {
    const TDialogTemplate& t = template_;
    // The window draws its own thin border just when the template asks for a border but no
    // caption.
    window_ = new TDialogWindow(*this, backend_->Parent.data(),
                                !(t.Style & kWsCaption) && (t.Style & kWsBorder));
    window_->setObjectName(QStringLiteral("dialog%1").arg(t.Number));
    window_->setFont(TDluConverter::DialogFont(t.PointSize));
    // CustomizeWindowHint switches off Qt's default title bar buttons, leaving those added below.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (t.Style & kWsCaption) {
        flags |= Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
        if (t.Style & kWsSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    } else {
        flags |= Qt::FramelessWindowHint;
    }
    window_->setWindowFlags(flags);
    window_->setWindowTitle(QStringFromUtf8(t.Caption));
    // Modal to its owner only, so that the help window stays usable.
    window_->setWindowModality(backend_->Parent ? Qt::WindowModal : Qt::ApplicationModal);
}

// The menu bar (when the template names a menu) on top, the client area of
// the template's size below it.
TWindowHandle TDialog::AddMenuAndClient() {
    const TDluConverter dlu(window_->font());
    const QSize clientSize(dlu.X(template_.Rect.W), dlu.Y(template_.Rect.H));
    int menuHeight = 0;
    if (template_.Menu) {
        auto* bar = new QMenuBar(window_);
        BuildMenuBar(*bar, *template_.Menu, [this](int command) { Dispatch(command); });
        // Measured after the bar is filled, since the height depends on its items.
        menuHeight = bar->sizeHint().height();
        bar->setGeometry(0, 0, clientSize.width(), menuHeight);
    }
    auto* client = new QWidget(window_);
    client->setObjectName(QStringLiteral("client"));
    client->setGeometry(0, menuHeight, clientSize.width(), clientSize.height());
    return client;
}

void TDialog::AddControls(TWindowHandle client) {
    MakeControls(template_, client);
}

// The TAB key visits the tab stops in their order; clicks reach the rest.
void TDialog::SetTabOrder() {
    QWidget* previous = nullptr;
    // Links neighbours pairwise: ids 3, 5, 9 give (3, 5) and (5, 9). If 5 has no widget it is
    // skipped and the link becomes (3, 9).
    for (int id : TabOrderOf(template_)) {
        QWidget* w = Control(id);
        if (!w) continue;
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// A fixed size, at the template's place relative to the owner (else to the
// screen's work area).
void TDialog::PlaceWindow(TWindowHandle client) {
    // client->y() is the menu's height: a 20 pixel menu over a 200 pixel client area gives a
    // window 220 high, and without a menu it is 200.
    window_->setFixedSize(client->width(), client->y() + client->height());
    const TDluConverter dlu(window_->font());
    QPoint origin;
    if (backend_->Parent) {
        // The owner may be a widget inside a window, so its top-level window is used. geometry()
        // leaves out the frame, so the offset counts from below the owner's title bar.
        origin = backend_->Parent->window()->geometry().topLeft();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        origin = screen->availableGeometry().topLeft();
    }
    window_->move(origin + QPoint(dlu.X(template_.Rect.X), dlu.Y(template_.Rect.Y)));
}

void TDialog::FocusFirstTabStop() {
    for (int id : TabOrderOf(template_)) {
        QWidget* w = Control(id);
        // Disabled controls are passed over; if no tab stop qualifies, the focus is left alone.
        if (w && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TDialog::Teardown() {
    if (!window_) return;
    TDialogWindow* window = window_;
    // Cleared before the delete, so that code reached while the window is being destroyed finds
    // the form closed and does not touch a half-destroyed window.
    window_ = nullptr;
    ForgetControls();
    backend_->Timers.clear();
    delete window;  // drops commands still queued for it
}

// Dispatches from the event loop after the current handler has returned. The window is checked
// again at that moment, so a command posted in one run cannot reach a later one, nor a run already
// ended by done.
void TDialog::PostCommand(int command) {
    if (!window_) return;
    QPointer<TDialogWindow> target = window_;
    QMetaObject::invokeMethod(
        window_,
        [this, target, command] {
            if (target && target->Running()) Dispatch(command);
        },
        Qt::QueuedConnection);
}

// Asks CanClose first and returns false if it refuses or no run is active. EndDialog closes
// without asking.
bool TDialog::CloseWindow(int result) {
    if (!window_ || !window_->Running()) return false;
    if (!CanClose()) return false;
    EndDialog(result);
    return true;
}

void TDialog::EndDialog(int result) {
    // After the first call Running() is false, so a second call cannot change the result.
    if (window_ && window_->Running()) window_->done(result);
}

int TDialog::FocusedId() const {
    if (!window_) return 0;
    // The window's own focusWidget also answers while another window is active, unlike the
    // application-wide one.
    QWidget* focus = window_->focusWidget();
    // A list box's viewport or the like: report the control it belongs to.
    while (focus && focus != window_) {
        if (const std::optional<int> id = ControlIdOf(focus)) return *id;
        focus = focus->parentWidget();
    }
    return 0;
}

void TDialog::SetSubmenu(int command, const std::vector<TMenuEntry>& entries) {
    if (!window_) return;
    if (auto* bar = window_->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        SetSubmenuItems(*bar, command, entries, [this](int c) { Dispatch(c); });
}

void TDialog::SetTimer(int id, int milliseconds) {
    if (!window_) return;
    // A new id inserts a null pointer here, filled in below. Setting an existing id restarts its
    // timer with the new interval and adds no second connection.
    QTimer*& timer = backend_->Timers[id];
    if (!timer) {
        timer = new QTimer(window_);
        QObject::connect(timer, &QTimer::timeout, window_, [this, id] { EvTimer(id); });
    }
    timer->start(milliseconds);
}

void TDialog::KillTimer(int id) {
    auto it = backend_->Timers.find(id);
    if (it == backend_->Timers.end()) return;
    it->second->stop();
    // Deleted later because EvTimer may call this from the timer's own timeout signal.
    it->second->deleteLater();
    backend_->Timers.erase(it);
}

void TDialog::EvTimer(int) {}

// Refusing here keeps TDialogWindow from calling Drop at all.
bool TDialog::CanDrop(const std::vector<std::string>&) const {
    return false;
}

void TDialog::Drop(const std::vector<std::string>&) {}

namespace {
// Right and bottom are exclusive: left 10 and width 100 give 110, where QRect::right() would say
// 109.
TRect ToRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
}  // namespace

TRect TDialog::WindowRect() const {
    return window_ ? ToRect(window_->frameGeometry()) : TRect{};
}

TRect TDialog::DesktopRect() const {
    // The whole screen, task bar included, unlike the work area PlaceWindow uses.
    QScreen* screen = window_ ? window_->screen() : QGuiApplication::primaryScreen();
    return screen ? ToRect(screen->geometry()) : TRect{};
}

void TDialog::MoveWindow(int x, int y) {
    if (window_) window_->move(x, y);
}

}  // namespace quelt
