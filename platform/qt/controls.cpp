/*
 * Turns one template entry into a Qt widget. MakeControl finds the kind's row in a constant table
 * and calls its maker, which sets what is peculiar to the kind; MakeControl then applies the
 * place, id, disabled state, tooltip and focus policy. Makers copy the callbacks they need into
 * their signal connections, since the site they get lasts just for the call. The text functions go
 * by the widget's Qt class instead of the kind, so they need no template. Accessibility events
 * pass through one watcher shared by the whole process.
 */
#include "platform/qt/controls.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVariant>

#include "platform/canvas_view.h"
#include "platform/qt/dialog_window.h"
#include "platform/qt/dlu.h"
#include "platform/qt/table_view.h"
#include "platform/qt/tabs_widget.h"
#include "platform/qt/text.h"

namespace quelt {
namespace {

// Dynamic property that MakeControl writes and ControlIdOf reads back; both must use this same
// key.
constexpr const char* kIdProperty = "queltControlId";

// Default tab stops of a list box, in dialog units.
constexpr int kListTabStopDlu = 32;

// What a maker gets besides the control's template.
struct TSite {
    // Dlu and Events are references that may dangle once the maker returns, so a lambda connected
    // to a signal must capture copies of the callbacks, not the site.
    QWidget* Parent;
    const TDluConverter& Dlu;
    const TControlEvents& Events;
};

using TMaker = QWidget* (*)(const TControlTemplate& c, const TSite& site);

QWidget* MakeStatic(const TControlTemplate& c, const TSite& site) {
    auto* label = new QLabel(QStringFromUtf8(c.Text), site.Parent);
    // Without this QLabel guesses the format, and a text that looks like markup would be drawn as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(((c.Style & kCentered) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    return label;
}

// An edit, and a simple combo box, whose list is never filled: a one-line
// field that always has a frame.
QWidget* MakeEdit(const TControlTemplate& c, const TSite& site) {
    // Without kAutoHScroll the field refuses typed text wider than itself.
    auto* edit = new TLineEdit(site.Parent, c.Style & kAutoHScroll);
    edit->setFrame(c.Kind == TControlKind::ComboBox || (c.Style & kBorder));
    // Set before the connection below, so the template's own text raises no Change. Later calls of
    // SetControlText do raise it, because textChanged also fires for text set from code.
    edit->setText(QStringFromUtf8(c.Text));
    if (c.Id != -1 && site.Events.Notify)
        QObject::connect(edit, &QLineEdit::textChanged, edit,
                         [notify = site.Events.Notify, id = c.Id] { notify(id, TNotify::Change); });
    return edit;
}

QWidget* MakePushButton(const TControlTemplate& c, const TSite& site) {
    auto* button = new TPushButton(QStringFromUtf8(c.Text), site.Parent);
    // Both push button kinds share this maker; the kind decides here which one Enter presses from
    // elsewhere in the dialog.
    button->setDefault(c.Kind == TControlKind::DefPushButton);
    QObject::connect(button, &QPushButton::clicked, button,
                     [command = site.Events.Command, id = c.Id] { command(id); });
    return button;
}

QWidget* MakeCheckBox(const TControlTemplate& c, const TSite& site) {
    auto* box = new QCheckBox(QStringFromUtf8(c.Text), site.Parent);
    // Connected to clicked and not to toggled, so checking the box from code dispatches no
    // command.
    QObject::connect(box, &QCheckBox::clicked, box,
                     [command = site.Events.Command, id = c.Id] { command(id); });
    return box;
}

QWidget* MakeRadioButton(const TControlTemplate& c, const TSite& site) {
    auto* button = new QRadioButton(QStringFromUtf8(c.Text), site.Parent);
    // Only the button clicked sends its id; a neighbour that loses its check mark through this
    // click sends nothing.
    QObject::connect(button, &QRadioButton::clicked, button,
                     [command = site.Events.Command, id = c.Id] { command(id); });
    return button;
}

// The user's choice dispatches the control's id, as a click on a button.
QWidget* MakeDropDownList(const TControlTemplate& c, const TSite& site) {
    auto* box = new QComboBox(site.Parent);
    // activated also fires when the user picks the entry already shown, and stays silent when code
    // changes the current index.
    QObject::connect(box, &QComboBox::activated, box,
                     [command = site.Events.Command, id = c.Id] { command(id); });
    return box;
}

QWidget* MakeGroupBox(const TControlTemplate& c, const TSite& site) {
    return new QGroupBox(QStringFromUtf8(c.Text), site.Parent);
}

QWidget* MakeBlackFrame(const TControlTemplate& c, const TSite& site) {
    auto* frame = new QFrame(site.Parent);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth((c.Style & kBorder) ? 2 : 1);
    // A plain frame is drawn in the WindowText colour, so overriding it keeps the lines black
    // whatever the theme.
    QPalette p = frame->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    frame->setPalette(p);
    return frame;
}

QWidget* MakeListBox(const TControlTemplate& c, const TSite& site) {
    // Both stay empty without kNotify; TListBox tests them before calling.
    std::function<void()> selChange, doubleClick;
    if (c.Style & kNotify) {
        const auto notify = site.Events.Notify;
        selChange = [notify, id = c.Id] { notify(id, TNotify::SelChange); };
        doubleClick = [notify, id = c.Id] { notify(id, TNotify::DoubleClick); };
    }
    auto* list = new TListBox(site.Parent, std::move(selChange), std::move(doubleClick));
    list->setFrameShape((c.Style & kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
    list->setVerticalScrollBarPolicy((c.Style & kVScroll) ? Qt::ScrollBarAlwaysOn
                                                          : Qt::ScrollBarAsNeeded);
    // The delegate wants pixels, so the stop distance is converted with the dialog's font here.
    // The list is its parent and deletes it.
    if (c.Style & kExpandTabs)
        list->setItemDelegate(new TTabDelegate(list, site.Dlu.X(kListTabStopDlu)));
    // A list box scrolls sideways only with a horizontal scroll bar style,
    // which no template has.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

QWidget* MakeNumberField(const TControlTemplate&, const TSite& site) {
    auto* field = new QDoubleSpinBox(site.Parent);
    // With tracking off, valueChanged waits until the user finishes typing, rather than firing for
    // each digit of a half-entered number.
    field->setKeyboardTracking(false);
    return field;
}

QWidget* MakeTabs(const TControlTemplate&, const TSite& site) {
    return new TTabsWidget(site.Parent);
}

QWidget* MakeStatusBar(const TControlTemplate&, const TSite& site) {
    auto* bar = new TStatusBarWidget(site.Parent);
    // The dialog window has a fixed size, so there is nothing for a grip to resize.
    bar->setSizeGripEnabled(false);
    return bar;
}

// The canvas maker of platform/canvas_view.h, reached by id (CanvasOf).
QWidget* MakeCanvas(const TControlTemplate& c, const TSite& site) {
    return MakeCanvasView(site.Parent, c.Text).Handle;
}

QWidget* MakeTable(const TControlTemplate& c, const TSite& site) {
    auto* table = new TTableView(site.Parent, c.Style);
    table->setFrameShape((c.Style & kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
    return table;
}

// Each kind: its maker, and whether the user works with it (clicks give
// it the focus).
struct TKindRow {
    TControlKind Kind;
    TMaker Make;
    bool TakesFocus;
};

// Looked up by kind, so the order of rows is free, but a second row for the same kind would be
// ignored. ComboBox shares MakeEdit, while DropDownList gets a real QComboBox.
constexpr TKindRow kKinds[] = {
    {TControlKind::Static, MakeStatic, false},
    {TControlKind::Edit, MakeEdit, true},
    {TControlKind::PushButton, MakePushButton, true},
    {TControlKind::DefPushButton, MakePushButton, true},
    {TControlKind::CheckBox, MakeCheckBox, true},
    {TControlKind::GroupBox, MakeGroupBox, false},
    {TControlKind::BlackFrame, MakeBlackFrame, false},
    {TControlKind::ListBox, MakeListBox, true},
    {TControlKind::ComboBox, MakeEdit, true},
    {TControlKind::Table, MakeTable, true},
    {TControlKind::NumberField, MakeNumberField, true},
    {TControlKind::Tabs, MakeTabs, true},
    {TControlKind::StatusBar, MakeStatusBar, false},
    {TControlKind::RadioButton, MakeRadioButton, true},
    {TControlKind::DropDownList, MakeDropDownList, true},
    {TControlKind::Canvas, MakeCanvas, false},
};

// Returns nullptr for a kind without a row; MakeControl handles that case.
const TKindRow* RowOf(TControlKind kind) {
    for (const TKindRow& row : kKinds)
        if (row.Kind == kind) return &row;
    return nullptr;
}

}  // namespace

QWidget* MakeControl(const TControlTemplate& c, QWidget* parent, const TDluConverter& dlu,
                     const TControlEvents& events) {
    const TKindRow* row = RowOf(c.Kind);
    // A kind without a row shows as an empty area rather than not at all.
    QWidget* w = row ? row->Make(c, {parent, dlu, events}) : new QWidget(parent);
    w->setGeometry(dlu.Rect(c.Rect));
    // Stored even when it is -1, so ControlIdOf answers -1 for such a control and nothing for a
    // widget made elsewhere. The object name is given to real ids alone: id 7 becomes "control7".
    w->setProperty(kIdProperty, c.Id);
    if (c.Id != -1) w->setObjectName(QStringLiteral("control%1").arg(c.Id));
    if (c.Style & kDisabled) w->setEnabled(false);
    if (!c.ToolTip.empty()) w->setToolTip(QStringFromUtf8(c.ToolTip));
    // Replaces whatever policy the widget class starts with. TDialog::SetTabOrder later raises the
    // tab stops to StrongFocus, so it has to run after this.
    w->setFocusPolicy(row && row->TakesFocus ? Qt::ClickFocus : Qt::NoFocus);
    return w;
}

// An unset property reads as an invalid QVariant, which tells "no id" apart from id 0. FocusedId
// relies on this to climb from an inner widget to its control.
std::optional<int> ControlIdOf(const QWidget* w) {
    const QVariant id = w ? w->property(kIdProperty) : QVariant();
    if (!id.isValid()) return std::nullopt;
    return id.toInt();
}

QString ControlText(const QWidget* w) {
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
    // Reached for a drop-down list, giving the chosen entry. SetControlText has no such branch and
    // leaves a drop-down list as it is.
    if (auto* box = qobject_cast<const QComboBox*>(w)) return box->currentText();
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    // The common base class covers push buttons, check boxes and radio buttons.
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w)) return group->title();
    return {};
}

void SetControlText(QWidget* w, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
        // setText leaves the cursor at the end, which would scroll a long text so that its
        // beginning is hidden.
        edit->setCursorPosition(0);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        // Setting the same text again returns early, so a screen reader is not told of a change
        // that did not happen.
        if (label->text() == text) return;
        label->setText(text);
        // A static's text is its accessible name; the label itself does not
        // tell a screen reader that it changed.
        if (label->accessibleName().isEmpty()) {
            QAccessibleEvent event(label, QAccessible::NameChanged);
            SendAccessibleEvent(event);
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(text);
    }
}

namespace {
// A function-local static is built on first use, so it is ready even for a call made during static
// initialisation.
TAccessibleEventWatcher& Watcher() {
    static TAccessibleEventWatcher watcher;
    return watcher;
}
}  // namespace

void SendAccessibleEvent(QAccessibleEvent& event) {
    if (Watcher()) Watcher()(event);
    QAccessible::updateAccessibility(&event);
}

TAccessibleEventWatcher WatchAccessibleEvents(TAccessibleEventWatcher watcher) {
    // After the swap the parameter holds the previous watcher. A test can keep the returned value
    // and pass it back to restore it; an empty function removes the watcher.
    std::swap(Watcher(), watcher);
    return watcher;
}

}  // namespace quelt
