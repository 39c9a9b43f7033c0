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
    // Accessible name when neither the control's text nor the label before
    // it names the control (see AccessibleNameOf).
    std::string_view AccessibleName = {};
};

// One menu item; Command 0 is a separator.
struct TMenuItem {
    int Command;
    std::string_view Text;  // '&' marks the mnemonic
    std::string_view Hint = {};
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
    int PointSize;
    unsigned Style;
    const TMenuTemplate* Menu;                   // the dialog's menu bar, nullptr for none
    std::span<const TControlTemplate> Controls;  // template order
    // Ids in TAB order when it differs from template order; empty: the
    // controls with kTabStop in template order.
    std::span<const int> TabOrder = {};
};

inline bool IsField(TControlKind kind) {
    return kind == TControlKind::Edit || kind == TControlKind::ComboBox ||
           kind == TControlKind::ListBox || kind == TControlKind::Static;
}

// The name a screen reader announces for control `index` of `tmpl`: the
// explicit accessible name, else the control's own text, else (for fields
// and statics without text) the text of the nearest static label before it
// in template order. Frames get no name.
inline std::string_view AccessibleNameOf(const TDialogTemplate& tmpl, std::size_t index) {
    const TControlTemplate& c = tmpl.Controls[index];
    if (!c.AccessibleName.empty()) return c.AccessibleName;
    if (!c.Text.empty()) return c.Text;
    if (!IsField(c.Kind)) return {};
    for (std::size_t i = index; i-- > 0;) {
        const TControlTemplate& label = tmpl.Controls[i];
        if (label.Kind == TControlKind::Static && label.Id == -1 && !label.Text.empty())
            return label.Text;
    }
    return {};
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
