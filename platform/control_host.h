#pragma once
// TControlHost: a window whose controls come from a dialog template, reached
// by their ids. TDialog (a modal dialog) and TPage (a child window, such as
// the page of a tab) are both hosts: the calls below are written once per
// backend for both.
//
// The controls exist while the host's window does; before and after, the
// calls do nothing and return empty values. Clicks and notifications of the
// controls go to the host's ControlCommand and ControlNotify.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas_view.h"
#include "platform/dialog_template.h"
#include "platform/window_handle.h"

namespace quelt {

class TStatusBar;
class TTable;
class TTabs;

// Notifications: a list box's (SelChange, DoubleClick), an edit's text
// changed by the user or the program (Change).
enum class TNotify { SelChange, DoubleClick, Change };

enum class TButtonStyle { Push, DefPush };
enum class TCaret { Start, End };

class TControlHost {
  public:
    virtual ~TControlHost();
    TControlHost(const TControlHost&) = delete;
    TControlHost& operator=(const TControlHost&) = delete;

    // The backend's window of control `id`; nullptr for unknown ids, -1, or
    // when the window does not exist. For the backend and its tests: a form
    // works through the calls below.
    TWindowHandle Control(int id) const;
    // The same as the backend's class W, nullptr when it is none (defined by
    // the backend: platform/qt/control_cast.h).
    template <class W>
    W* ControlAs(int id) const;
    // The window of the control at `index` in template order (also for id -1).
    TWindowHandle ControlAt(std::size_t index) const;

    // Text of edits, statics, buttons, check boxes and group boxes. Text is
    // UTF-8; SetText shows bytes that are not valid UTF-8 as Latin-1, so it
    // takes file content as read. Statics show their text as plain text.
    // An edit's cursor goes to the start of the new text, or with
    // TCaret::End to its end.
    std::string GetText(int id) const;
    void SetText(int id, std::string_view text, TCaret caret = TCaret::Start);
    // The same for paths and file lists, in the local 8-bit encoding.
    std::string GetPathText(int id) const;
    void SetPathText(int id, std::string_view path);

    void Enable(int id, bool enabled = true);
    bool IsEnabled(int id) const;
    // Check boxes and radio buttons.
    bool IsChecked(int id) const;
    void SetCheck(int id, bool checked);
    // Drop-down lists: the items (UTF-8) and the one chosen, -1 for none.
    void SetItems(int id, const std::vector<std::string>& items);
    // The chosen item of a drop-down list, the selected line of a list box;
    // -1 for none. SetSelIndex(-1) leaves a list box with no selected and
    // no current line.
    int GetSelIndex(int id) const;
    void SetSelIndex(int id, int index);

    // List boxes: lines in UTF-8, shown as SetText shows text.
    void AddString(int id, std::string_view text);
    void InsertString(int id, int index, std::string_view text);
    void DeleteString(int id, int index);
    void ClearList(int id);
    int GetCount(int id) const;
    // The text shown when the pointer rests on line `index`; "" for none.
    void SetItemToolTip(int id, int index, std::string_view text);
    // The TAB stops of a list box with kExpandTabs, at these x positions of
    // the window in dialog units (under the column captions, say).
    void SetTabStops(int id, std::vector<int> dialogX);

    // A static that shows `path` (local 8-bit) on one line, its middle left
    // out when it does not fit.
    void SetElidedPathText(int id, std::string_view path);
    // What a screen reader adds about control `id` (its description).
    void SetAccessibleDescription(int id, std::string_view text);
    // The text shown when the pointer rests on control `id`; "" for none.
    void SetToolTip(int id, std::string_view text);
    void SetFocus(int id);
    // Makes push button `id` an ordinary or the default push button and
    // redraws it. Making one button the default makes every other button of
    // the window an ordinary one.
    void SetButtonStyle(int id, TButtonStyle style);
    bool IsDefaultButton(int id) const;

    // Offers `values` (paths and file lists, local 8-bit) as completions
    // while the user types into edit `id`: those holding the typed text,
    // letters without regard to case, in the order given, in a list that
    // takes no key but Up and Down and no click but its own
    // (platform/qt/suggestion_list.h).
    void SetCompletions(int id, const std::vector<std::string>& values);
    // The table control `id` (platform/table.h); nullptr when it is none or
    // the window does not exist.
    TTable* TableOf(int id) const;
    // The tabs control and the status bar `id` (platform/tabs.h,
    // platform/status_bar.h); nullptr when none or closed.
    TTabs* TabsOf(int id) const;
    TStatusBar* StatusBarOf(int id) const;
    // The canvas control `id` (platform/canvas_view.h); both nullptr when
    // none or closed.
    TCanvasControl CanvasOf(int id) const;
    // Number field `id`: its range, the decimals it shows, the step of its
    // arrows and the unit after the number (" s"); a value set or typed
    // beyond the range becomes its nearer end, and is rounded to the
    // decimals.
    void SetNumberRange(int id, double least, double most, int decimals, double step,
                        std::string_view suffix);
    double GetNumber(int id) const;
    void SetNumber(int id, double value);
    // Makes edit `id` a search field: `cue` shows while it is empty, a button
    // clears it, and Enter moves on to the next TAB stop instead of pressing
    // the default button (the field narrows what the next control shows).
    void SetSearchField(int id, std::string_view cue);

  protected:
    TControlHost() = default;

    // Makes the controls of `tmpl` in `parent` (the host's client area), in
    // template order: placed in dialog units of `parent`'s font, named to
    // screen readers (AccessibleNameOf), each label the buddy of the field
    // it stands for. Their clicks and notifications come to the two calls
    // below.
    void MakeControls(const TDialogTemplate& tmpl, TWindowHandle parent);
    // The window is going: the controls with it.
    void ForgetControls();

    // A push button, check box, radio button or drop-down list `id` was
    // worked by the user.
    virtual void ControlCommand(int id) = 0;
    virtual void ControlNotify(int id, TNotify code) = 0;

  private:
    std::map<int, TWindowHandle> controls_;
    std::vector<TWindowHandle> ordered_;
};

}  // namespace quelt
