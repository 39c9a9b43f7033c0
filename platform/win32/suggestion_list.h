#pragma once
// TSuggestionList: the values a one-line field offers while the user types
// into it (remembered paths), in a list under the field.
//
// The list never takes the focus: it is a pop-up that is never activated.
// Up, Down, Page Up and Page Down move through it and put the value they
// reach into the field (Up past the first value brings back what was
// typed); every other key reaches the field and the dialog as it would
// without the list, so Tab moves on and Enter presses the default button
// with the field's text as it stands. A click on a value puts it into the
// field. Tab, Enter, Escape, the field losing the focus and the dialog
// moving or losing activation close the list.

#include <string>
#include <vector>

#include <windows.h>

namespace quelt {

class TSuggestionList {
  public:
    explicit TSuggestionList(HWND edit);
    ~TSuggestionList();
    TSuggestionList(const TSuggestionList&) = delete;
    TSuggestionList& operator=(const TSuggestionList&) = delete;

    // The values offered: those holding the typed text, letters without
    // regard to case, in the order given.
    void SetValues(std::vector<std::wstring> values);

    const std::vector<std::wstring>& Values() const { return values_; }
    bool IsOpen() const;
    // The values the open list shows, top to bottom; empty when closed.
    std::vector<std::wstring> Shown() const;
    HWND Popup() const { return list_; }
    HWND Edit() const { return edit_; }

    // A key pressed in the field while the list is open: true when the
    // list took it.
    bool Key(WPARAM key);
    void Close();

  private:
    static LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);
    static LRESULT CALLBACK ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);
    void Offer(const std::wstring& typed);
    void Open();
    void Step(int rows);
    void Take(int row);
    void Place();

    HWND edit_;
    HWND list_;
    std::vector<std::wstring> values_;
    std::wstring typed_;
};

}  // namespace quelt
