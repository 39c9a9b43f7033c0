#pragma once
// The Qt widgets behind TDialog: the window of one run and the widget
// classes its controls are made of (platform/qt/controls.h makes them from the
// template). Forms reach them only through TDialog, but for a list box's
// TTabDelegate.

#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>

class QMimeData;

namespace quelt {

class TDialog;

// The window of one run of a TDialog.
class TDialogWindow : public QDialog {
    Q_OBJECT
  public:
    TDialogWindow(TDialog& owner, QWidget* parent, bool thinBorder);

    // The form this window is a run of.
    TDialog& Owner() const { return owner_; }
    // The form whose window `w` is, nullptr for any other widget.
    static TDialog* OwnerOf(QWidget* w);

    // True from construction until done() ends the run.
    bool Running() const { return running_; }

    void done(int result) override;
    void accept() override;
    void reject() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Files dragged over the window: the form's CanDrop decides whether the
    // cursor shows them taken, its Drop takes them.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    bool Takes(QDropEvent* event) const;

    TDialog& owner_;
    bool thinBorder_;
    bool running_ = true;
};

// One-line field. Without auto-scroll it takes no more text than it can show.
class TLineEdit : public QLineEdit {
    Q_OBJECT
  public:
    TLineEdit(QWidget* parent, bool autoScroll);

  protected:
    // Dragged files are the form's (TDialogWindow), never text for the field.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    bool Fits(const QString& text) const;
    QString lastFitting_;
};

// The local files of a drag, as 8-bit paths; empty when it carries no URLs
// or any URL that is not a local file.
std::vector<std::string> DraggedFiles(const QMimeData* mime);

// Push button that is never made the default by the focus. Enter pressed
// while it has the focus presses it, as Space does; elsewhere in the dialog
// Enter presses the default push button.
class TPushButton : public QPushButton {
    Q_OBJECT
  public:
    TPushButton(const QString& text, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// List box; reports selection changes caused by the user and double-clicks.
class TListBox : public QListWidget {
    Q_OBJECT
  public:
    TListBox(QWidget* parent, std::function<void()> onUserSelChange,
             std::function<void()> onDoubleClick);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    int userDepth_ = 0;
    std::function<void()> onDoubleClick_;
};

// Draws item texts with TABs expanded to tab stops every `tabStop` pixels,
// or, once SetStops is called, at those x positions (pixels from the list's
// left edge), so that fields line up under captions beside the list.
class TTabDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    TTabDelegate(QObject* parent, int tabStop);
    void SetStops(std::vector<int> stops) { stops_ = std::move(stops); }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    int tabStop_;
    std::vector<int> stops_;
};

}  // namespace quelt
