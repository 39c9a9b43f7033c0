#include "platform/dialog.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMetaObject>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/dialog_window.h"
#include "platform/dlu.h"
#include "platform/menu.h"
#include "platform/text.h"

namespace quelt {
namespace {

constexpr const char* kIdProperty = "queltControlId";

// Default tab stops of a list box, in dialog units.
constexpr int kListTabStopDlu = 32;

}  // namespace

// ---- TDialogWindow --------------------------------------------------------

TDialogWindow::TDialogWindow(TDialog& owner, QWidget* parent, bool thinBorder)
    : QDialog(parent), owner_(owner), thinBorder_(thinBorder) {}

void TDialogWindow::done(int result) {
    running_ = false;
    QDialog::done(result);
}

void TDialogWindow::accept() {
    owner_.Dispatch(kIdOk);
}

// Escape and the window's close button land here.
void TDialogWindow::reject() {
    owner_.Dispatch(kIdCancel);
}

void TDialogWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!thinBorder_) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- TLineEdit ------------------------------------------------------------

TLineEdit::TLineEdit(QWidget* parent, bool autoScroll) : QLineEdit(parent) {
    if (autoScroll) return;
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (Fits(text)) {
            lastFitting_ = text;
            return;
        }
        const int cursor = std::min(cursorPosition(), static_cast<int>(lastFitting_.size()));
        setText(lastFitting_);
        setCursorPosition(cursor);
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (Fits(text)) lastFitting_ = text;
    });
}

bool TLineEdit::Fits(const QString& text) const {
    const QMargins m = textMargins();
    // The frame and the edit's own inner margin take a few pixels.
    const int room = contentsRect().width() - m.left() - m.right() - 4;
    return fontMetrics().horizontalAdvance(text) <= room;
}

// ---- TPushButton ---------------------------------------------------------

TPushButton::TPushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoDefault(false);
}

void TPushButton::keyPressEvent(QKeyEvent* e) {
    const bool enter = (e->key() == Qt::Key_Return && e->modifiers() == Qt::NoModifier) ||
                       (e->key() == Qt::Key_Enter && (e->modifiers() & ~Qt::KeypadModifier) == 0);
    if (enter && isEnabled()) {
        click();
        e->accept();
        return;
    }
    QPushButton::keyPressEvent(e);
}

// ---- TListBox -------------------------------------------------------------

TListBox::TListBox(QWidget* parent, std::function<void()> onUserSelChange,
                   std::function<void()> onDoubleClick)
    : QListWidget(parent), onDoubleClick_(std::move(onDoubleClick)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this,
            [this, notify = std::move(onUserSelChange)] {
                if (userDepth_ > 0 && notify) notify();
            });
}

// The user's mouse and keys change the selection inside these handlers.
void TListBox::mousePressEvent(QMouseEvent* e) {
    ++userDepth_;
    QListWidget::mousePressEvent(e);
    --userDepth_;
}
void TListBox::mouseMoveEvent(QMouseEvent* e) {
    ++userDepth_;
    QListWidget::mouseMoveEvent(e);
    --userDepth_;
}
void TListBox::mouseReleaseEvent(QMouseEvent* e) {
    ++userDepth_;
    QListWidget::mouseReleaseEvent(e);
    --userDepth_;
}
void TListBox::keyPressEvent(QKeyEvent* e) {
    ++userDepth_;
    QListWidget::keyPressEvent(e);
    --userDepth_;
}

// Reported wherever the double-click falls, also below the last line.
void TListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    ++userDepth_;
    QListWidget::mouseDoubleClickEvent(e);
    --userDepth_;
    if (onDoubleClick_) onDoubleClick_();
}

// ---- TTabDelegate ---------------------------------------------------------

TTabDelegate::TTabDelegate(QObject* parent, int tabStop)
    : QStyledItemDelegate(parent), tabStop_(std::max(1, tabStop)) {}

void TTabDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setWrapMode(QTextOption::NoWrap);
    QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    if (stops_.empty()) {
        textOption.setTabStopDistance(tabStop_);
        textRect.adjust(2, 0, 0, 0);
    } else {
        // Item rectangles lie in the viewport, inside the list's frame.
        int left = textRect.left();
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(widget))
            left += area->viewport()->x();
        QList<qreal> tabs;
        for (int stop : stops_)
            if (stop > left) tabs.append(stop - left);
        textOption.setTabArray(tabs);
    }
    painter->save();
    painter->setPen(opt.palette.color(QPalette::Normal, (opt.state & QStyle::State_Selected)
                                                            ? QPalette::HighlightedText
                                                            : QPalette::Text));
    painter->setFont(opt.font);
    painter->drawText(textRect, text, textOption);
    painter->restore();
}

QSize TTabDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(option.fontMetrics.height() + 2);
    return size;
}

// ---- TDialog --------------------------------------------------------------

TDialog::TDialog(TServices& services, QWidget* parent, const TDialogTemplate& tmpl)
    : services_(services), parent_(parent), template_(tmpl) {}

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

QDialog* TDialog::Window() const {
    return window_;
}

void TDialog::Build() {
    const TDialogTemplate& t = template_;
    window_ =
        new TDialogWindow(*this, parent_.data(), !(t.Style & kWsCaption) && (t.Style & kWsBorder));
    window_->setObjectName(QStringLiteral("dialog%1").arg(t.Number));
    const QFont font = TDluConverter::DialogFont(t.PointSize);
    window_->setFont(font);
    const TDluConverter dlu(font);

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
    window_->setWindowModality(parent_ ? Qt::WindowModal : Qt::ApplicationModal);

    const QSize clientSize(dlu.X(t.Rect.W), dlu.Y(t.Rect.H));
    int menuHeight = 0;
    if (t.Menu) {
        auto* bar = new QMenuBar(window_);
        BuildMenuBar(*bar, *t.Menu, [this](int command) { Dispatch(command); });
        menuHeight = bar->sizeHint().height();
        bar->setGeometry(0, 0, clientSize.width(), menuHeight);
    }
    auto* client = new QWidget(window_);
    client->setObjectName(QStringLiteral("client"));
    client->setGeometry(0, menuHeight, clientSize.width(), clientSize.height());

    for (std::size_t i = 0; i < t.Controls.size(); ++i) {
        const TControlTemplate& c = t.Controls[i];
        const QString text = QStringFromUtf8(c.Text);
        QWidget* w = nullptr;
        switch (c.Kind) {
            case TControlKind::Static: {
                auto* label = new QLabel(text, client);
                label->setTextFormat(Qt::PlainText);
                label->setWordWrap(true);
                label->setAlignment(((c.Style & kCentered) ? Qt::AlignHCenter : Qt::AlignLeft) |
                                    Qt::AlignTop);
                w = label;
                break;
            }
            case TControlKind::Edit:
            case TControlKind::ComboBox: {
                auto* edit = new TLineEdit(client, c.Style & kAutoHScroll);
                edit->setFrame(c.Kind == TControlKind::ComboBox || (c.Style & kBorder));
                edit->setText(text);
                w = edit;
                break;
            }
            case TControlKind::PushButton:
            case TControlKind::DefPushButton: {
                auto* button = new TPushButton(text, client);
                button->setDefault(c.Kind == TControlKind::DefPushButton);
                QObject::connect(button, &QPushButton::clicked, window_,
                                 [this, id = c.Id] { Dispatch(id); });
                w = button;
                break;
            }
            case TControlKind::CheckBox: {
                auto* box = new QCheckBox(text, client);
                QObject::connect(box, &QCheckBox::clicked, window_,
                                 [this, id = c.Id] { Dispatch(id); });
                w = box;
                break;
            }
            case TControlKind::GroupBox:
                w = new QGroupBox(text, client);
                break;
            case TControlKind::BlackFrame: {
                auto* frame = new QFrame(client);
                frame->setFrameShape(QFrame::Box);
                frame->setFrameShadow(QFrame::Plain);
                frame->setLineWidth((c.Style & kBorder) ? 2 : 1);
                QPalette p = frame->palette();
                p.setColor(QPalette::WindowText, Qt::black);
                frame->setPalette(p);
                w = frame;
                break;
            }
            case TControlKind::ListBox: {
                const bool notify = c.Style & kNotify;
                auto* list = new TListBox(
                    client,
                    notify ? THandler([this, id = c.Id] { DispatchNotify(id, TNotify::SelChange); })
                           : THandler(),
                    notify
                        ? THandler([this, id = c.Id] { DispatchNotify(id, TNotify::DoubleClick); })
                        : THandler());
                list->setFrameShape((c.Style & kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
                list->setVerticalScrollBarPolicy((c.Style & kVScroll) ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAsNeeded);
                if (c.Style & kExpandTabs)
                    list->setItemDelegate(new TTabDelegate(list, dlu.X(kListTabStopDlu)));
                w = list;
                break;
            }
        }
        w->setGeometry(dlu.Rect(c.Rect));
        w->setProperty(kIdProperty, c.Id);
        if (c.Id != -1) {
            w->setObjectName(QStringLiteral("control%1").arg(c.Id));
            controls_[c.Id] = w;
        }
        w->setAccessibleName(QStringFromUtf8(AccessibleNameOf(t, i)));
        if (c.Style & kDisabled) w->setEnabled(false);
        switch (c.Kind) {
            case TControlKind::Static:
            case TControlKind::GroupBox:
            case TControlKind::BlackFrame:
                w->setFocusPolicy(Qt::NoFocus);
                break;
            default:
                w->setFocusPolicy(Qt::ClickFocus);
                break;
        }
        ordered_.push_back(w);
    }

    // The TAB key visits the tab stops in their order; clicks reach the rest.
    QWidget* previous = nullptr;
    for (int id : TabOrderOf(t)) {
        QWidget* w = Control(id);
        if (!w) continue;
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }

    window_->setFixedSize(clientSize.width(), clientSize.height() + menuHeight);
    QPoint origin;
    if (parent_) {
        origin = parent_->window()->geometry().topLeft();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        origin = screen->availableGeometry().topLeft();
    }
    window_->move(origin + QPoint(dlu.X(t.Rect.X), dlu.Y(t.Rect.Y)));

    for (int id : TabOrderOf(t)) {
        QWidget* w = Control(id);
        if (w && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void TDialog::Teardown() {
    if (!window_) return;
    TDialogWindow* window = window_;
    window_ = nullptr;
    controls_.clear();
    ordered_.clear();
    timers_.clear();
    delete window;  // drops commands still queued for it
}

void TDialog::Bind(int command, THandler handler) {
    handlers_[command] = std::move(handler);
}

void TDialog::BindNotify(int id, TNotify code, THandler handler) {
    notifyHandlers_[{id, code}] = std::move(handler);
}

bool TDialog::Dispatch(int command) {
    auto it = handlers_.find(command);
    if (it != handlers_.end() && it->second) {
        // A copy: the handler may rebind its own command.
        THandler handler = it->second;
        handler();
        return true;
    }
    if (command == kIdOk || command == kIdCancel) {
        CloseWindow(command);
        return true;
    }
    return false;
}

void TDialog::DispatchNotify(int id, TNotify code) {
    auto it = notifyHandlers_.find({id, code});
    if (it == notifyHandlers_.end() || !it->second) return;
    THandler handler = it->second;
    handler();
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

QWidget* TDialog::Control(int id) const {
    if (id == -1) return nullptr;
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QWidget* TDialog::ControlAt(std::size_t index) const {
    return index < ordered_.size() ? ordered_[index] : nullptr;
}

int TDialog::FocusedId() const {
    if (!window_) return 0;
    QWidget* focus = window_->focusWidget();
    // A list box's viewport or the like: report the control it belongs to.
    while (focus && focus != window_) {
        const QVariant id = focus->property(kIdProperty);
        if (id.isValid()) return id.toInt();
        focus = focus->parentWidget();
    }
    return 0;
}

namespace {

QString WidgetText(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
    return {};
}

void SetWidgetText(QWidget* w, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
        edit->setCursorPosition(0);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(text);
    }
}

}  // namespace

std::string TDialog::GetText(int id) const {
    return Utf8FromQString(WidgetText(Control(id)));
}

void TDialog::SetText(int id, std::string_view text) {
    if (QWidget* w = Control(id)) SetWidgetText(w, QStringFromContent(text));
}

std::string TDialog::GetPathText(int id) const {
    return PathFromQString(WidgetText(Control(id)));
}

void TDialog::SetPathText(int id, std::string_view path) {
    if (QWidget* w = Control(id)) SetWidgetText(w, QStringFromPath(path));
}

void TDialog::Enable(int id, bool enabled) {
    if (QWidget* w = Control(id)) w->setEnabled(enabled);
}

bool TDialog::IsEnabled(int id) const {
    QWidget* w = Control(id);
    return w && w->isEnabled();
}

bool TDialog::IsChecked(int id) const {
    auto* box = ControlAs<QCheckBox>(id);
    return box && box->isChecked();
}

void TDialog::SetCheck(int id, bool checked) {
    if (auto* box = ControlAs<QCheckBox>(id)) box->setChecked(checked);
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

TAnswer TDialog::MessageBox(const std::string& text, const std::string& caption, TButtons buttons,
                            TIcon icon) {
    return services_.MessageBox(window_, text, caption, buttons, icon);
}

void TDialog::SetTimer(int id, int milliseconds) {
    if (!window_) return;
    QTimer*& timer = timers_[id];
    if (!timer) {
        timer = new QTimer(window_);
        QObject::connect(timer, &QTimer::timeout, window_, [this, id] { EvTimer(id); });
    }
    timer->start(milliseconds);
}

void TDialog::KillTimer(int id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

void TDialog::EvTimer(int) {}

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
