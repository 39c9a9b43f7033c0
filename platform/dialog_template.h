#pragma once
// Dialog templates and menus as plain data (no Qt), so that a test can check
// them and TDialog can build a window from them. The data itself lives in
// resources/templates.cpp, the numbers in resources/resource_ids.h; a form
// hands its template to TDialog, which never looks a template up itself.
//
// Positions and sizes are in dialog units: 4 units are one average character
// width of the dialog's font, 8 units one character height.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelt {

struct TDluRect {
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
};

enum class TControlKind {
    Static,         // text; left aligned unless kCentered
    Edit,           // one-line text field
    PushButton,     // ordinary push button
    DefPushButton,  // the default push button (Enter presses it)
    CheckBox,       // automatic check box
    GroupBox,       // frame with a title
    BlackFrame,     // a plain black rectangle
    ListBox,        // list of text lines
    ComboBox,       // simple combo box whose list is never filled: a one-line field
    Table,          // rows asked of a model (platform/table.h), kTable* styles
    NumberField,    // a number in a range, typed or stepped by arrows (SetNumberRange)
    Tabs,           // pages chosen by their tabs (platform/tabs.h)
    StatusBar,      // messages and panes at a window's foot (platform/status_bar.h)
    RadioButton,    // automatic radio button; those of a dialog exclude each other
    DropDownList,   // combo box whose list the program fills; the user picks one
    Canvas,         // a chart canvas (platform/canvas.h), drawn by the program
};

// Ids that the templates and menus share with the dialog layer: the OK and
// Cancel buttons, and the Exit command, which closes a frame window unless
// the window binds it itself.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kCmFrameExit = 24310;

// Control style flags.
inline constexpr unsigned kCentered = 1u << 0;     // Static: centred text
inline constexpr unsigned kNoPrefix = 1u << 1;     // Static: '&' shown as is
inline constexpr unsigned kBorder = 1u << 2;       // Edit, ListBox, BlackFrame: a border
inline constexpr unsigned kTabStop = 1u << 3;      // reached by the TAB key
inline constexpr unsigned kAutoHScroll = 1u << 4;  // Edit, ComboBox: text may exceed the width
inline constexpr unsigned kDisabled = 1u << 5;     // disabled when the dialog opens
inline constexpr unsigned kSorted = 1u << 6;       // ListBox, ComboBox: recorded, not applied
inline constexpr unsigned kNotify = 1u << 7;       // ListBox: selection-changed, double-click
inline constexpr unsigned kExpandTabs = 1u << 8;   // ListBox: TABs drawn at tab stops
inline constexpr unsigned kVScroll = 1u << 9;      // ListBox: vertical scroll bar
inline constexpr unsigned kTableFrozenFirstColumn = 1u << 10;  // Table: column 0 stays in place
inline constexpr unsigned kTableStripes = 1u << 11;            // Table: every other row on a shade
inline constexpr unsigned kTableRowSelect = 1u << 12;          // Table: whole rows, several at once
inline constexpr unsigned kTableRowNumbers = 1u << 14;         // Table: row numbers down the left
inline constexpr unsigned kTableNoGrid = 1u << 13;             // Table: no lines between the cells
inline constexpr unsigned kTableTextRows = 1u << 18;           // Table: rows one line of text high
// The edges of a page's control (platform/page.h) that follow the page's
// when it is resized: its right edge (the control grows sideways), its
// bottom edge (it grows downwards), or the whole control moves with the
// right edge. Dialogs keep their size, so these change nothing there.
inline constexpr unsigned kGrowRight = 1u << 15;
inline constexpr unsigned kGrowDown = 1u << 16;
inline constexpr unsigned kMoveRight = 1u << 17;

// Window style flags of a dialog template.
inline constexpr unsigned kWsPopup = 1u << 0;
inline constexpr unsigned kWsVisible = 1u << 1;
inline constexpr unsigned kWsCaption = 1u << 2;     // a title bar with the caption
inline constexpr unsigned kWsSysMenu = 1u << 3;     // system menu with Close
inline constexpr unsigned kWsModalFrame = 1u << 4;  // dialog frame, not resizable
inline constexpr unsigned kWsBorder = 1u << 5;      // thin border, no title bar

struct TControlTemplate {
    TControlKind Kind;
    int Id;  // -1 for controls the program never addresses
    std::string_view Text;
    TDluRect Rect;
    unsigned Style;
    // Accessible name of a field when neither its own text nor the label
    // before it names it (see AccessibleNameOf).
    std::string_view AccessibleName = {};
    // Accessible description of a static when the label before it in
    // template order is not the one that stands for it
    // (see AccessibleDescriptionOf).
    std::string_view AccessibleDescription = {};
    // Shown when the pointer rests on the control; "" for none
    // (TDialog::SetToolTip changes it).
    std::string_view ToolTip = {};
};

// One menu item; Command 0 is a separator. A submenu's items are the
// program's to fill (TDialog::SetSubmenu); its own command only names it.
// A checkable item shows a check mark, which flips when the user chooses
// the item, before its command is dispatched (TFrameWindow::CheckCommand).
struct TMenuItem {
    int Command;
    std::string_view Text;  // '&' marks the mnemonic
    std::string_view Hint = {};
    bool Submenu = false;
    bool Checkable = false;
};

struct TMenuPopup {
    std::string_view Text;
    std::span<const TMenuItem> Items;
};

struct TMenuTemplate {
    int Number;
    std::span<const TMenuPopup> Popups;  // in menu-bar order
};

struct TDialogTemplate {
    int Number;
    std::string_view Caption;
    TDluRect Rect;  // position relative to the owner, client size
    std::string_view FontName;
    int PointSize;  // 0: the desktop's own font
    unsigned Style;
    const TMenuTemplate* Menu;                   // the dialog's menu bar, nullptr for none
    std::span<const TControlTemplate> Controls;  // template order
    // Ids in TAB order when it differs from template order; empty: the
    // controls with kTabStop in template order.
    std::span<const int> TabOrder = {};
};

// A window icon of the program's: its number and the sizes it comes in. The
// backend finds the pictures by name (the Qt backend: the compiled-in
// resource ":/quelt/icons/NAME-SIZE.png").
struct TIconTemplate {
    int Number;
    std::string_view Name;
    std::span<const int> Sizes;
};

// The controls a label can stand for: it names them to a screen reader.
inline bool IsField(TControlKind kind) {
    return kind == TControlKind::Edit || kind == TControlKind::ComboBox ||
           kind == TControlKind::ListBox || kind == TControlKind::DropDownList ||
           kind == TControlKind::Table || kind == TControlKind::NumberField;
}

inline constexpr std::size_t kNoLabel = static_cast<std::size_t>(-1);

// The nearest static label (no id, with text) before control `index` in
// template order, or kNoLabel.
inline std::size_t LabelBefore(const TDialogTemplate& tmpl, std::size_t index) {
    for (std::size_t i = index; i-- > 0;) {
        const TControlTemplate& label = tmpl.Controls[i];
        if (label.Kind == TControlKind::Static && label.Id == -1 && !label.Text.empty()) return i;
    }
    return kNoLabel;
}

// The label that stands for field `index` (its buddy): the label before it,
// unless the field has a name of its own or is no field. kNoLabel otherwise.
inline std::size_t LabelOf(const TDialogTemplate& tmpl, std::size_t index) {
    const TControlTemplate& c = tmpl.Controls[index];
    if (!IsField(c.Kind) || !c.AccessibleName.empty() || !c.Text.empty()) return kNoLabel;
    return LabelBefore(tmpl, index);
}

// `text` as a label shows it: a single '&' marks the mnemonic and is not
// shown, "&&" shows one '&'.
inline std::string WithoutMnemonic(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && ++i == text.size()) break;
        shown += text[i];
    }
    return shown;
}

// The text a static shows: without its mnemonic marker unless kNoPrefix.
inline std::string ShownTextOf(const TControlTemplate& c) {
    return (c.Style & kNoPrefix) ? std::string(c.Text) : WithoutMnemonic(c.Text);
}

// The name a screen reader announces for control `index` of `tmpl`. A static
// is named by the text it shows (ShownTextOf), so this is its template text
// and, on the form, whatever text it is given. A field: its explicit
// accessible name, else its own text, else the text its label shows
// (LabelOf). Other controls their text; frames get no name.
inline std::string AccessibleNameOf(const TDialogTemplate& tmpl, std::size_t index) {
    const TControlTemplate& c = tmpl.Controls[index];
    if (c.Kind == TControlKind::Static) return ShownTextOf(c);
    if (!c.AccessibleName.empty()) return std::string(c.AccessibleName);
    if (!c.Text.empty()) return std::string(c.Text);
    const std::size_t label = LabelOf(tmpl, index);
    return label == kNoLabel ? std::string() : ShownTextOf(tmpl.Controls[label]);
}

// What a screen reader may add about a static the program fills in (one with
// an id): its explicit description, else the text of the label before it
// ("Status" for the status line). Empty for every other control.
inline std::string_view AccessibleDescriptionOf(const TDialogTemplate& tmpl, std::size_t index) {
    const TControlTemplate& c = tmpl.Controls[index];
    if (c.Kind != TControlKind::Static || c.Id == -1) return {};
    if (!c.AccessibleDescription.empty()) return c.AccessibleDescription;
    const std::size_t label = LabelBefore(tmpl, index);
    return label == kNoLabel ? std::string_view() : tmpl.Controls[label].Text;
}

// The ids of the controls that the TAB key visits, in the order it visits them.
inline std::vector<int> TabOrderOf(const TDialogTemplate& tmpl) {
    if (!tmpl.TabOrder.empty()) return {tmpl.TabOrder.begin(), tmpl.TabOrder.end()};
    std::vector<int> ids;
    for (const TControlTemplate& c : tmpl.Controls)
        if (c.Style & kTabStop) ids.push_back(c.Id);
    return ids;
}

}  // namespace quelt
