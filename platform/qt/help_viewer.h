#pragma once
// The help viewer. An HTML help file (.html, .htm) shows in the program's own
// help window, at its top for the contents request and at the anchor
// "context-N" for context N; any other file goes to the desktop's viewer.
// An empty name, a missing or an empty file gets a short message naming the
// file, shown in the help window. The help window belongs to no form: it
// stays open, and usable, while forms open and close.

#include <functional>
#include <string>

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "platform/services.h"

class QTextBrowser;

namespace quelt {

class THelpWindow : public QWidget {
    Q_OBJECT
  public:
    THelpWindow();

    QTextBrowser* Browser() const { return browser_; }
    // The anchor the last request went to ("" for the top), and the message
    // shown instead of a file ("" when a file shows).
    const QString& Anchor() const { return anchor_; }
    const QString& Message() const { return message_; }

    void ShowFile(const QUrl& file, const QString& anchor);
    void ShowMessage(const QString& message);

  private:
    QTextBrowser* browser_;
    QString anchor_;
    QString message_;
};

class THelpViewer {
  public:
    THelpViewer();
    ~THelpViewer();
    THelpViewer(const THelpViewer&) = delete;
    THelpViewer& operator=(const THelpViewer&) = delete;

    void Show(const std::string& helpFile, THelpCommand command, int context);

    // The help window, once a request has made it.
    THelpWindow* Window() const { return window_.data(); }

    // How files other than HTML are opened; the desktop's viewer by default.
    std::function<bool(const QUrl&)> OpenExternal;

  private:
    THelpWindow& EnsureWindow();
    QPointer<THelpWindow> window_;
};

}  // namespace quelt
