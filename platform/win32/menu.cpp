/*
 * Builds Win32 menus from a template, reads accelerators out of item texts, and later finds, fills
 * or removes items by command id. BuildMenuBar gives an id even to items that open a submenu, and
 * MenuHolding, SubmenuOf, SetSubmenuItems and RemoveMenuItem search for it in the popups directly
 * under the bar. A template command of 0 makes a separator, so 0 also means "no command" to the
 * lookups. Nothing is remembered here between calls: the state is in the menus themselves.
 */
#include "platform/win32/menu.h"

#include <array>
#include <cctype>

#include "platform/win32/text.h"

namespace quelt::win32 {
namespace {

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

struct TKeyName {
    std::string_view Name;
    WORD Key;
};

constexpr std::array<TKeyName, 20> kKeyNames = {{
    {"Del", VK_DELETE},    {"Delete", VK_DELETE}, {"Ins", VK_INSERT},    {"Insert", VK_INSERT},
    {"Home", VK_HOME},     {"End", VK_END},       {"PgUp", VK_PRIOR},    {"PgDn", VK_NEXT},
    {"PgDown", VK_NEXT},   {"Up", VK_UP},         {"Down", VK_DOWN},     {"Left", VK_LEFT},
    {"Right", VK_RIGHT},   {"Esc", VK_ESCAPE},    {"Escape", VK_ESCAPE}, {"Enter", VK_RETURN},
    {"Return", VK_RETURN}, {"Tab", VK_TAB},       {"Space", VK_SPACE},   {"Backspace", VK_BACK},
}};

// The virtual key of `name`, 0 for none.
WORD KeyOf(std::string_view name) {
    // `name` must not be empty, as its first character is read below. The virtual keys of letters
    // and digits equal their upper-case ASCII codes, so "s" gives 'S'.
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(name.front());
        if (std::isalpha(c)) return static_cast<WORD>(std::toupper(c));
        if (std::isdigit(c)) return c;
        return 0;
    }
    // Names of two or three characters that start with F are settled here and do not reach
    // kKeyNames: "F5" gives VK_F1 + 4, "F25" gives 0.
    if ((name.front() == 'F' || name.front() == 'f') && name.size() <= 3) {
        int number = 0;
        for (char c : name.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
            number = number * 10 + (c - '0');
        }
        if (number >= 1 && number <= 24) return static_cast<WORD>(VK_F1 + number - 1);
        return 0;
    }
    for (const TKeyName& key : kKeyNames)
        if (SameWord(name, key.Name)) return key.Key;
    return 0;
}

std::wstring TextOf(HMENU menu, UINT position) {
    // Zero-filled, so that a failed call gives an empty text. Longer texts are cut to 255
    // characters, as the buffer also holds the final NUL.
    wchar_t text[256] = {};
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = text;
    info.cch = static_cast<UINT>(std::size(text));
    GetMenuItemInfoW(menu, position, TRUE, &info);
    return text;
}

// The defaults are what InfoOf returns when the call fails.
struct TItemInfo {
    UINT Id = 0;
    HMENU Submenu = nullptr;
    bool Separator = false;
};

TItemInfo InfoOf(HMENU menu, int position) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
    TItemInfo out;
    // TRUE makes the call take `position` as an index and not as a command id.
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) return out;
    out.Id = info.wID;
    out.Submenu = info.hSubMenu;
    out.Separator = (info.fType & MFT_SEPARATOR) != 0;
    return out;
}

}  // namespace

// Reads the part after the tab: "Save\tCtrl+S" gives FVIRTKEY | FCONTROL with the key 'S'. An
// unknown modifier or key gives no accelerator at all. ACCEL holds 16 bits for the command, so
// `command` must fit in them.
std::optional<ACCEL> AcceleratorOf(std::string_view menuText, int command) {
    const std::size_t tab = menuText.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    std::string_view rest = menuText.substr(tab + 1);
    BYTE flags = FVIRTKEY;
    while (true) {
        const std::size_t plus = rest.find('+', 1);  // "Ctrl++" names the plus key
        if (plus == std::string_view::npos) break;
        const std::string_view modifier = rest.substr(0, plus);
        if (SameWord(modifier, "Ctrl"))
            flags |= FCONTROL;
        else if (SameWord(modifier, "Shift"))
            flags |= FSHIFT;
        else if (SameWord(modifier, "Alt"))
            flags |= FALT;
        else
            return std::nullopt;
        rest = rest.substr(plus + 1);
    }
    WORD key = rest.empty() ? 0 : KeyOf(rest);
    // KeyOf gives 0 for "+", so it is mapped here. "Ctrl++" arrives as "+" once "Ctrl+" is taken
    // off, while "Ctrl+" leaves an empty rest and gives nothing.
    if (rest == "+") key = VK_OEM_PLUS;
    if (key == 0) return std::nullopt;
    return ACCEL{flags, key, static_cast<WORD>(command)};
}

// Null for an empty list, as a table needs at least one entry. The caller owns the table and frees
// it with DestroyAcceleratorTable.
HACCEL MakeAcceleratorTable(const std::vector<ACCEL>& accelerators) {
    if (accelerators.empty()) return nullptr;
    // The call takes a pointer to non-const entries, hence the copy.
    std::vector<ACCEL> table = accelerators;
    return CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

// `accelerators` may be null; otherwise new entries go after those it already holds. A popup
// belongs to the bar once it is appended, and DestroyMenu on the bar destroys it too.
HMENU BuildMenuBar(const TMenuTemplate& menu, std::vector<ACCEL>* accelerators) {
    HMENU bar = CreateMenu();
    for (const TMenuPopup& popup : menu.Popups) {
        HMENU popupMenu = CreatePopupMenu();
        for (const TMenuItem& item : popup.Items) {
            if (item.Command == 0) {
                AppendMenuW(popupMenu, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            const std::wstring text = WideFromUtf8(item.Text);
            if (item.Submenu) {
                // The submenu starts empty and its item grayed, until SetSubmenuItems fills it.
                AppendMenuW(popupMenu, MF_POPUP | MF_GRAYED,
                            reinterpret_cast<UINT_PTR>(CreatePopupMenu()), text.c_str());
                // A submenu's item has an id of its own too, to be found by.
                MENUITEMINFOW info = {};
                // With MF_POPUP the id argument of AppendMenuW carries the submenu's handle, so
                // the id is set in a second step on the last item, the one just added.
                info.cbSize = sizeof(info);
                info.fMask = MIIM_ID;
                info.wID = static_cast<UINT>(item.Command);
                SetMenuItemInfoW(popupMenu, GetMenuItemCount(popupMenu) - 1, TRUE, &info);
                continue;
            }
            AppendMenuW(popupMenu, MF_STRING, static_cast<UINT_PTR>(item.Command), text.c_str());
            if (accelerators) {
                if (const std::optional<ACCEL> accel = AcceleratorOf(item.Text, item.Command))
                    accelerators->push_back(*accel);
            }
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popupMenu),
                    WideFromUtf8(popup.Text).c_str());
    }
    return bar;
}

// Command 0 must not match, or a separator's hint would be returned. The view is of the item's own
// text, not a copy.
std::string_view MenuHintOf(const TMenuTemplate& menu, int command) {
    for (const TMenuPopup& popup : menu.Popups)
        for (const TMenuItem& item : popup.Items)
            if (item.Command == command && command != 0) return item.Hint;
    return {};
}

// Takes the parameters of WM_MENUSELECT and returns 0 where no command is selected.
int SelectedMenuCommand(WPARAM wParam, LPARAM lParam) {
    const UINT flags = HIWORD(wParam);
    if (flags == 0xFFFF && lParam == 0) return 0;  // the menu closed
    if (flags & MF_SEPARATOR) return 0;
    if (flags & MF_POPUP) {
        // For an item that opens a submenu the low word is its position, not its id, so the id is
        // looked up in the menu that lParam names.
        const TItemInfo info =
            InfoOf(reinterpret_cast<HMENU>(lParam), static_cast<int>(LOWORD(wParam)));
        return static_cast<int>(info.Id == static_cast<UINT>(-1) ? 0 : info.Id);
    }
    return static_cast<int>(LOWORD(wParam));
}

HMENU MenuHolding(HMENU bar, int command) {
    // Separators have id 0, and so has the result of a failed InfoOf; searching for 0 would find
    // those.
    if (!bar || command == 0) return nullptr;
    const int popups = GetMenuItemCount(bar);
    for (int p = 0; p < popups; ++p) {
        HMENU popup = GetSubMenu(bar, p);
        if (!popup) continue;
        const int count = GetMenuItemCount(popup);
        for (int i = 0; i < count; ++i)
            if (InfoOf(popup, i).Id == static_cast<UINT>(command)) return popup;
    }
    return nullptr;
}

// Null both when no popup holds the command and when its item opens no submenu.
HMENU SubmenuOf(HMENU bar, int command) {
    HMENU popup = MenuHolding(bar, command);
    if (!popup) return nullptr;
    const int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        const TItemInfo info = InfoOf(popup, i);
        if (info.Id == static_cast<UINT>(command)) return info.Submenu;
    }
    return nullptr;
}

void SetSubmenuItems(HMENU bar, int command, const std::vector<TMenuEntry>& entries) {
    HMENU submenu = SubmenuOf(bar, command);
    if (!submenu) return;
    while (GetMenuItemCount(submenu) > 0) DeleteMenu(submenu, 0, MF_BYPOSITION);
    // The submenu keeps its handle and its place in the popup; just its items are replaced.
    for (const TMenuEntry& entry : entries)
        AppendMenuW(submenu, MF_STRING, static_cast<UINT_PTR>(entry.Command),
                    WideFromUtf8(entry.Text).c_str());
    // Finding the item by command works because BuildMenuBar gave it an id. With no entries it is
    // grayed, so an empty submenu cannot be opened.
    EnableMenuItem(MenuHolding(bar, command), static_cast<UINT>(command),
                   MF_BYCOMMAND | (entries.empty() ? MF_GRAYED : MF_ENABLED));
}

void RemoveMenuItem(HMENU bar, int command) {
    if (!bar) return;
    const int popups = GetMenuItemCount(bar);
    for (int p = 0; p < popups; ++p) {
        HMENU popup = GetSubMenu(bar, p);
        if (!popup) continue;
        bool removed = false;
        // Goes backwards, so that a deletion does not shift the items still to be looked at.
        for (int i = GetMenuItemCount(popup); i-- > 0;) {
            // The Separator test keeps command 0 from deleting the separators, which have that id.
            if (InfoOf(popup, i).Id != static_cast<UINT>(command) || InfoOf(popup, i).Separator)
                continue;
            DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);  // a submenu goes too
            removed = true;
        }
        if (!removed) continue;
        // Separators must stand between items.
        bool previousIsItem = false;
        // Deletes a separator at the top or right after another: removing B from A, -, B, -, C
        // leaves A, -, -, C, and the second "-" goes. `i` stays put after a deletion, as the next
        // item has moved into its place.
        for (int i = 0; i < GetMenuItemCount(popup);) {
            if (InfoOf(popup, i).Separator && !previousIsItem) {
                DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
                continue;
            }
            previousIsItem = !InfoOf(popup, i).Separator;
            ++i;
        }
        const int count = GetMenuItemCount(popup);
        // The loop leaves no two separators in a row, so at most one can stand at the end.
        if (count > 0 && InfoOf(popup, count - 1).Separator)
            DeleteMenu(popup, static_cast<UINT>(count - 1), MF_BYPOSITION);
    }
}

// One text for each position, in menu order. An item's text still has its accelerator part after
// the tab.
std::vector<std::string> MenuItemTexts(HMENU menu) {
    std::vector<std::string> texts;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        texts.push_back(InfoOf(menu, i).Separator
                            ? std::string("-")
                            : Utf8FromWide(TextOf(menu, static_cast<UINT>(i))));
    return texts;
}

}  // namespace quelt::win32
