// The by-id calls of TControlHost on Qt, for dialogs and pages alike, and
// the controls of a template made into a host's client area.
#include "platform/control_host.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/qt/control_cast.h"
#include "platform/qt/controls.h"
#include "platform/qt/dialog_window.h"
#include "platform/qt/dlu.h"
#include "platform/qt/suggestion_list.h"
#include "platform/qt/text.h"

namespace quelt {

TControlHost::~TControlHost() = default;

void TControlHost::MakeControls(const TDialogTemplate& tmpl, TWindowHandle parent) {
    // Dialog units depend on the font, so `parent` must have its final font before this call.
    const TDluConverter dlu(parent->font());
    // The handlers hold `this`: the host must still exist whenever one of the controls reports an
    // event.
    const TControlEvents events{[this](int id) { ControlCommand(id); },
                                [this](int id, TNotify code) { ControlNotify(id, code); }};
    for (std::size_t i = 0; i < tmpl.Controls.size(); ++i) {
        const TControlTemplate& c = tmpl.Controls[i];
        QWidget* w = MakeControl(c, parent, dlu, events);
        // A static is named by the text it shows, whatever it is set to later.
        if (c.Kind != TControlKind::Static)
            w->setAccessibleName(QStringFromUtf8(AccessibleNameOf(tmpl, i)));
        w->setAccessibleDescription(QStringFromUtf8(AccessibleDescriptionOf(tmpl, i)));
        // Controls with id -1 cannot be reached by id and are kept in `ordered_` alone. If an id
        // occurs twice, the later control takes it.
        if (c.Id != -1) controls_[c.Id] = w;
        // Positions here must match those in the template, since the label pass below uses one
        // index for both. So `ordered_` has to be empty on entry.
        ordered_.push_back(w);
    }
    // Each label stands for its field (the field's label relation).
    for (std::size_t i = 0; i < ordered_.size(); ++i) {
        // A second pass, because a label and its field can be linked only once both widgets exist.
        const std::size_t label = LabelOf(tmpl, i);
        if (label == kNoLabel) continue;
        if (auto* buddy = qobject_cast<QLabel*>(ordered_[label])) buddy->setBuddy(ordered_[i]);
    }
}

void TControlHost::ForgetControls() {
    // Drops only the pointers; the widgets themselves are not deleted here.
    controls_.clear();
    ordered_.clear();
}

std::string TControlHost::GetText(int id) const {
    return Utf8FromQString(ControlText(Control(id)));
}

void TControlHost::SetText(int id, std::string_view text, TCaret caret) {
    QWidget* w = Control(id);
    if (!w) return;
    SetControlText(w, QStringFromContent(text));
    // end(false) moves the caret without selecting; controls other than line edits ignore `caret`.
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && caret == TCaret::End) edit->end(false);
}

std::string TControlHost::GetPathText(int id) const {
    // Paths have their own conversion, apart from GetText's UTF-8, so text set by SetPathText
    // should be read back here.
    return PathFromQString(ControlText(Control(id)));
}

void TControlHost::SetPathText(int id, std::string_view path) {
    if (QWidget* w = Control(id)) SetControlText(w, QStringFromPath(path));
}

void TControlHost::Enable(int id, bool enabled) {
    if (QWidget* w = Control(id)) w->setEnabled(enabled);
}

bool TControlHost::IsEnabled(int id) const {
    QWidget* w = Control(id);
    // Qt also reports a control as disabled while its parent is; an unknown id gives false.
    return w && w->isEnabled();
}

bool TControlHost::IsChecked(int id) const {
    auto* box = ControlAs<QAbstractButton>(id);
    // A plain push button is a QAbstractButton too, but not checkable, and so reads as unchecked.
    return box && box->isCheckable() && box->isChecked();
}

void TControlHost::SetCheck(int id, bool checked) {
    auto* box = ControlAs<QAbstractButton>(id);
    if (box && box->isCheckable()) box->setChecked(checked);
}

void TControlHost::SetItems(int id, const std::vector<std::string>& items) {
    auto* box = ControlAs<QComboBox>(id);
    if (!box) return;
    // The earlier choice is lost with the items; a caller that wants it back sets it again with
    // SetSelIndex.
    box->clear();
    for (const std::string& item : items) box->addItem(QStringFromUtf8(item));
}

int TControlHost::GetSelIndex(int id) const {
    if (auto* box = ControlAs<QComboBox>(id)) return box->currentIndex();
    if (auto* list = ControlAs<QListWidget>(id)) {
        // Asks for the selection, not the current row, because a list can have a current row with
        // nothing selected.
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.front());
    }
    return -1;
}

void TControlHost::SetSelIndex(int id, int index) {
    if (auto* box = ControlAs<QComboBox>(id)) box->setCurrentIndex(index);
    if (auto* list = ControlAs<QListWidget>(id)) {
        // Moving the current row to -1 is not relied on to remove the highlight, which is what
        // GetSelIndex reads; hence the explicit clearing.
        if (index < 0) list->clearSelection();
        list->setCurrentRow(index);
    }
}

void TControlHost::AddString(int id, std::string_view text) {
    if (auto* list = ControlAs<QListWidget>(id)) list->addItem(QStringFromContent(text));
}

void TControlHost::InsertString(int id, int index, std::string_view text) {
    if (auto* list = ControlAs<QListWidget>(id)) list->insertItem(index, QStringFromContent(text));
}

void TControlHost::DeleteString(int id, int index) {
    // takeItem gives up ownership, so the item must be deleted here. An index out of range yields
    // null, which delete accepts.
    if (auto* list = ControlAs<QListWidget>(id)) delete list->takeItem(index);
}

void TControlHost::ClearList(int id) {
    if (auto* list = ControlAs<QListWidget>(id)) list->clear();
}

int TControlHost::GetCount(int id) const {
    auto* list = ControlAs<QListWidget>(id);
    // Counts list boxes only: a drop-down list gives 0, although GetSelIndex serves both.
    return list ? list->count() : 0;
}

void TControlHost::SetItemToolTip(int id, int index, std::string_view text) {
    auto* list = ControlAs<QListWidget>(id);
    if (QListWidgetItem* item = list ? list->item(index) : nullptr)
        item->setToolTip(QStringFromContent(text));
}

void TControlHost::SetTabStops(int id, std::vector<int> dialogX) {
    auto* list = ControlAs<QListWidget>(id);
    // Only a list whose delegate is a TTabDelegate has stops to set; other controls are left
    // alone.
    auto* tabs = list ? qobject_cast<TTabDelegate*>(list->itemDelegate()) : nullptr;
    if (!tabs) return;
    const TDluConverter dlu(list->parentWidget()->font());
    std::vector<int> stops;
    // Stops come in dialog units from the parent's left edge and are stored in pixels from the
    // list's. If 100 units make 175 pixels and the list stands at 14, the stop is 161. The
    // position is read once, so moving the list or changing the font calls for setting them again.
    for (int x : dialogX) stops.push_back(dlu.X(x) - list->x());
    std::sort(stops.begin(), stops.end());
    tabs->SetStops(std::move(stops));
}

void TControlHost::SetElidedPathText(int id, std::string_view path) {
    auto* label = ControlAs<QLabel>(id);
    if (!label) return;
    // The text is cut to fit one line, so it must not wrap.
    label->setWordWrap(false);
    const QString whole = QStringFromPath(path);
    // Cutting in the middle keeps the start of the path and its end, where the file name is. The
    // label's width now decides: a later resize does not cut anew, and the label holds the
    // shortened text, not the whole path.
    SetControlText(label, label->fontMetrics().elidedText(whole, Qt::ElideMiddle, label->width()));
}

void TControlHost::SetAccessibleDescription(int id, std::string_view text) {
    if (QWidget* w = Control(id)) w->setAccessibleDescription(QStringFromUtf8(text));
}

void TControlHost::SetToolTip(int id, std::string_view text) {
    if (QWidget* w = Control(id)) w->setToolTip(QStringFromUtf8(text));
}

void TControlHost::SetFocus(int id) {
    // With this reason a line edit does not select its whole text, as it would when reached by
    // Tab.
    if (QWidget* w = Control(id)) w->setFocus(Qt::OtherFocusReason);
}

void TControlHost::SetButtonStyle(int id, TButtonStyle style) {
    auto* button = ControlAs<QPushButton>(id);
    if (!button) return;
    // Any style but DefPush takes the default mark away.
    button->setDefault(style == TButtonStyle::DefPush);
    button->update();
}

bool TControlHost::IsDefaultButton(int id) const {
    auto* button = ControlAs<QPushButton>(id);
    return button && button->isDefault();
}

void TControlHost::SetCompletions(int id, const std::vector<std::string>& values) {
    auto* edit = ControlAs<QLineEdit>(id);
    if (!edit) return;
    QStringList texts;
    for (const std::string& value : values) texts << QStringFromPath(value);
    // A field keeps one suggestion list: the first call makes it and later ones replace its
    // values. An empty `values` leaves the list in place with nothing to suggest.
    TSuggestionList* list = SuggestionsOf(edit);
    if (!list) list = new TSuggestionList(*edit);
    list->SetValues(std::move(texts));
}

}  // namespace quelt
