#include "platform/dialog.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/qt/control_cast.h"
#include "platform/qt/controls.h"
#include "platform/qt/dialog_window.h"
#include "platform/qt/dlu.h"
#include "platform/qt/menu.h"
#include "platform/qt/suggestion_list.h"
#include "platform/qt/text.h"

namespace quelt {

// The owner, watched so that a form outliving it builds an unowned window;
// the timers of the open window.
struct TDialog::TBackendState {
    QPointer<QWidget> Parent;
    std::map<int, QTimer*> Timers;
};

TDialog::TDialog(TServices& services, TWindowHandle parent, const TDialogTemplate& tmpl)
    : services_(services),
      backend_(std::make_unique<TBackendState>(TBackendState{parent, {}})),
      template_(tmpl) {}

TDialog::~TDialog() {
    Teardown();
}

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
    window_ = new TDialogWindow(*this, backend_->Parent.data(),
                                !(t.Style & kWsCaption) && (t.Style & kWsBorder));
    window_->setObjectName(QStringLiteral("dialog%1").arg(t.Number));
    window_->setFont(TDluConverter::DialogFont(t.PointSize));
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
        menuHeight = bar->sizeHint().height();
        bar->setGeometry(0, 0, clientSize.width(), menuHeight);
    }
    auto* client = new QWidget(window_);
    client->setObjectName(QStringLiteral("client"));
    client->setGeometry(0, menuHeight, clientSize.width(), clientSize.height());
    return client;
}

void TDialog::AddControls(TWindowHandle client) {
    const TDluConverter dlu(window_->font());
    const TControlEvents events{[this](int id) { Dispatch(id); },
                                [this](int id, TNotify code) { DispatchNotify(id, code); }};
    for (std::size_t i = 0; i < template_.Controls.size(); ++i) {
        const TControlTemplate& c = template_.Controls[i];
        QWidget* w = MakeControl(c, client, dlu, events);
        // A static is named by the text it shows, whatever it is set to later.
        if (c.Kind != TControlKind::Static)
            w->setAccessibleName(QStringFromUtf8(AccessibleNameOf(template_, i)));
        w->setAccessibleDescription(QStringFromUtf8(AccessibleDescriptionOf(template_, i)));
        if (c.Id != -1) controls_[c.Id] = w;
        ordered_.push_back(w);
    }
    // Each label stands for its field (the field's label relation).
    for (std::size_t i = 0; i < ordered_.size(); ++i) {
        const std::size_t label = LabelOf(template_, i);
        if (label == kNoLabel) continue;
        if (auto* buddy = qobject_cast<QLabel*>(ordered_[label])) buddy->setBuddy(ordered_[i]);
    }
}

// The TAB key visits the tab stops in their order; clicks reach the rest.
void TDialog::SetTabOrder() {
    QWidget* previous = nullptr;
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
    window_->setFixedSize(client->width(), client->y() + client->height());
    const TDluConverter dlu(window_->font());
    QPoint origin;
    if (backend_->Parent) {
        origin = backend_->Parent->window()->geometry().topLeft();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        origin = screen->availableGeometry().topLeft();
    }
    window_->move(origin + QPoint(dlu.X(template_.Rect.X), dlu.Y(template_.Rect.Y)));
}

void TDialog::FocusFirstTabStop() {
    for (int id : TabOrderOf(template_)) {
        QWidget* w = Control(id);
        if (w && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TDialog::Teardown() {
    if (!window_) return;
    TDialogWindow* window = window_;
    window_ = nullptr;
    controls_.clear();
    ordered_.clear();
    backend_->Timers.clear();
    delete window;  // drops commands still queued for it
}

void TDialog::Bind(int command, THandler handler) {
    commands_.Bind(command, std::move(handler));
}

TCommandTable& TDialog::Notifications(TNotify code) {
    return notifications_[static_cast<std::size_t>(code)];
}

void TDialog::BindNotify(int id, TNotify code, THandler handler) {
    Notifications(code).Bind(id, std::move(handler));
}

bool TDialog::Dispatch(int command) {
    if (commands_.Dispatch(command)) return true;
    if (command == kIdOk || command == kIdCancel) {
        CloseWindow(command);
        return true;
    }
    return false;
}

void TDialog::DispatchNotify(int id, TNotify code) {
    Notifications(code).Dispatch(id);
}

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

void TDialog::PostClose() {
    PostCommand(kIdCancel);
}

bool TDialog::CloseWindow(int result) {
    if (!window_ || !window_->Running()) return false;
    if (!CanClose()) return false;
    EndDialog(result);
    return true;
}

void TDialog::EndDialog(int result) {
    if (window_ && window_->Running()) window_->done(result);
}

TWindowHandle TDialog::Control(int id) const {
    if (id == -1) return nullptr;
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

TWindowHandle TDialog::ControlAt(std::size_t index) const {
    return index < ordered_.size() ? ordered_[index] : nullptr;
}

int TDialog::FocusedId() const {
    if (!window_) return 0;
    QWidget* focus = window_->focusWidget();
    // A list box's viewport or the like: report the control it belongs to.
    while (focus && focus != window_) {
        if (const std::optional<int> id = ControlIdOf(focus)) return *id;
        focus = focus->parentWidget();
    }
    return 0;
}

std::string TDialog::GetText(int id) const {
    return Utf8FromQString(ControlText(Control(id)));
}

void TDialog::SetText(int id, std::string_view text, TCaret caret) {
    QWidget* w = Control(id);
    if (!w) return;
    SetControlText(w, QStringFromContent(text));
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && caret == TCaret::End) edit->end(false);
}

std::string TDialog::GetPathText(int id) const {
    return PathFromQString(ControlText(Control(id)));
}

void TDialog::SetPathText(int id, std::string_view path) {
    if (QWidget* w = Control(id)) SetControlText(w, QStringFromPath(path));
}

void TDialog::Enable(int id, bool enabled) {
    if (QWidget* w = Control(id)) w->setEnabled(enabled);
}

bool TDialog::IsEnabled(int id) const {
    QWidget* w = Control(id);
    return w && w->isEnabled();
}

bool TDialog::IsChecked(int id) const {
    auto* box = ControlAs<QAbstractButton>(id);
    return box && box->isCheckable() && box->isChecked();
}

void TDialog::SetCheck(int id, bool checked) {
    auto* box = ControlAs<QAbstractButton>(id);
    if (box && box->isCheckable()) box->setChecked(checked);
}

void TDialog::SetItems(int id, const std::vector<std::string>& items) {
    auto* box = ControlAs<QComboBox>(id);
    if (!box) return;
    box->clear();
    for (const std::string& item : items) box->addItem(QStringFromUtf8(item));
}

int TDialog::GetSelIndex(int id) const {
    if (auto* box = ControlAs<QComboBox>(id)) return box->currentIndex();
    if (auto* list = ControlAs<QListWidget>(id)) {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.front());
    }
    return -1;
}

void TDialog::SetSelIndex(int id, int index) {
    if (auto* box = ControlAs<QComboBox>(id)) box->setCurrentIndex(index);
    if (auto* list = ControlAs<QListWidget>(id)) {
        if (index < 0) list->clearSelection();
        list->setCurrentRow(index);
    }
}

void TDialog::AddString(int id, std::string_view text) {
    if (auto* list = ControlAs<QListWidget>(id)) list->addItem(QStringFromContent(text));
}

void TDialog::InsertString(int id, int index, std::string_view text) {
    if (auto* list = ControlAs<QListWidget>(id)) list->insertItem(index, QStringFromContent(text));
}

void TDialog::DeleteString(int id, int index) {
    if (auto* list = ControlAs<QListWidget>(id)) delete list->takeItem(index);
}

void TDialog::ClearList(int id) {
    if (auto* list = ControlAs<QListWidget>(id)) list->clear();
}

int TDialog::GetCount(int id) const {
    auto* list = ControlAs<QListWidget>(id);
    return list ? list->count() : 0;
}

void TDialog::SetItemToolTip(int id, int index, std::string_view text) {
    auto* list = ControlAs<QListWidget>(id);
    if (QListWidgetItem* item = list ? list->item(index) : nullptr)
        item->setToolTip(QStringFromContent(text));
}

void TDialog::SetTabStops(int id, std::vector<int> dialogX) {
    auto* list = ControlAs<QListWidget>(id);
    auto* tabs = list ? qobject_cast<TTabDelegate*>(list->itemDelegate()) : nullptr;
    if (!tabs) return;
    const TDluConverter dlu(window_->font());
    std::vector<int> stops;
    for (int x : dialogX) stops.push_back(dlu.X(x) - list->x());
    std::sort(stops.begin(), stops.end());
    tabs->SetStops(std::move(stops));
}

void TDialog::SetElidedPathText(int id, std::string_view path) {
    auto* label = ControlAs<QLabel>(id);
    if (!label) return;
    label->setWordWrap(false);
    const QString whole = QStringFromPath(path);
    SetControlText(label, label->fontMetrics().elidedText(whole, Qt::ElideMiddle, label->width()));
}

void TDialog::SetAccessibleDescription(int id, std::string_view text) {
    if (QWidget* w = Control(id)) w->setAccessibleDescription(QStringFromUtf8(text));
}

void TDialog::SetToolTip(int id, std::string_view text) {
    if (QWidget* w = Control(id)) w->setToolTip(QStringFromUtf8(text));
}

void TDialog::SetFocus(int id) {
    if (QWidget* w = Control(id)) w->setFocus(Qt::OtherFocusReason);
}

void TDialog::SetButtonStyle(int id, TButtonStyle style) {
    auto* button = ControlAs<QPushButton>(id);
    if (!button) return;
    button->setDefault(style == TButtonStyle::DefPush);
    button->update();
}

bool TDialog::IsDefaultButton(int id) const {
    auto* button = ControlAs<QPushButton>(id);
    return button && button->isDefault();
}

void TDialog::SetCompletions(int id, const std::vector<std::string>& values) {
    auto* edit = ControlAs<QLineEdit>(id);
    if (!edit) return;
    QStringList texts;
    for (const std::string& value : values) texts << QStringFromPath(value);
    TSuggestionList* list = SuggestionsOf(edit);
    if (!list) list = new TSuggestionList(*edit);
    list->SetValues(std::move(texts));
}

void TDialog::SetSubmenu(int command, const std::vector<TMenuEntry>& entries) {
    if (!window_) return;
    if (auto* bar = window_->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        SetSubmenuItems(*bar, command, entries, [this](int c) { Dispatch(c); });
}

TAnswer TDialog::MessageBox(const std::string& text, const std::string& caption, TButtons buttons,
                            TIcon icon) {
    return services_.MessageBox(window_, text, caption, buttons, icon);
}

void TDialog::ShowHelp(int context, int helpButton, int defaultButton) {
    ShowHelpFile(services_, window_, THelpCommand::Context, context);
    SetButtonStyle(helpButton, TButtonStyle::Push);
    SetButtonStyle(defaultButton, TButtonStyle::DefPush);
}

void TDialog::SetTimer(int id, int milliseconds) {
    if (!window_) return;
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
    it->second->deleteLater();
    backend_->Timers.erase(it);
}

void TDialog::EvTimer(int) {}

bool TDialog::CanDrop(const std::vector<std::string>&) const {
    return false;
}

void TDialog::Drop(const std::vector<std::string>&) {}

namespace {
TRect ToRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
}  // namespace

TRect TDialog::WindowRect() const {
    return window_ ? ToRect(window_->frameGeometry()) : TRect{};
}

TRect TDialog::DesktopRect() const {
    QScreen* screen = window_ ? window_->screen() : QGuiApplication::primaryScreen();
    return screen ? ToRect(screen->geometry()) : TRect{};
}

void TDialog::MoveWindow(int x, int y) {
    if (window_) window_->move(x, y);
}

}  // namespace quelt
