// quelt: the desktop program. Takes nothing from its command line.

#include <QApplication>

#include "app/application.h"
#include "io/os.h"
#include "platform/qt_services.h"

int main(int argc, char** argv) {
    quelt::os::ReportFileSizeLimit();
    // Qt's own dialogs everywhere, so that every desktop behaves alike.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quelt"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quelt"));
    // The main window's closing ends the program, not the splash's.
    qt.setQuitOnLastWindowClosed(false);

    quelt::TQtServices services;
    int code = 0;
    {
        quelt::TQueltDlgApp app(services);
        code = app.Run();
    }
    return code;
}
