#pragma once
// TSuggestionList: the values a one-line field offers while the user types
// into it (remembered paths), in a list under the field.
//
// The list never takes the focus, the keyboard or the mouse: it is a window
// that is neither activated nor grabbing. Up, Down, Page Up and Page Down
// move through it and put the value they reach into the field (Up past the
// first value brings back what was typed); every other key reaches the field
// and the dialog as it would without the list, so Tab moves on and Enter
// presses the default button with the field's text as it stands. A click on
// a value puts it into the field; a click anywhere else lands where it is
// aimed. Tab, Enter, Escape, a click elsewhere, the field losing the focus
// and the window moving close the list.

#include <QObject>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QWidget;

namespace quelt {

class TSuggestionList : public QObject {
    Q_OBJECT
  public:
    // The list belongs to `edit` and goes with it.
    explicit TSuggestionList(QLineEdit& edit);

    // The values offered: those holding the typed text, letters without
    // regard to case, in the order given.
    void SetValues(QStringList values);
    const QStringList& Values() const { return values_; }

    bool IsOpen() const;
    // The values the open list shows, top to bottom; empty when closed.
    QStringList Shown() const;
    // The list's window (also while closed).
    QWidget* Popup() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Offer(const QString& typed);
    void Open();
    void Close();
    void Step(int rows);
    void Take(int row);
    void Place();

    QLineEdit& edit_;
    QListWidget* list_;
    QStringList values_;
    QString typed_;
    bool watching_ = false;
};

// The suggestion list of `edit`, or nullptr when it offers none.
TSuggestionList* SuggestionsOf(const QLineEdit* edit);

}  // namespace quelt
