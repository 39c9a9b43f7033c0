// Takes the pictures of the program for its documentation: the main window,
// the Process form before and after a batch run on the example files (picked
// as through its Browse buttons), the Process form filled by files dropped on
// it, the About box and the Options dialog. The forms are the program's own;
// only the file dialogs' answers are given in advance, and the drops are made
// up as a file manager sends them.
//
//   quelt-screenshots EXAMPLES_FOLDER OUTPUT_FOLDER

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/process.h"
#include "platform/qt/qt_services.h"
#include "platform/user_settings.h"
#include "resources/resource_ids.h"

namespace {

void PumpEvents(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <class Done>
void PumpUntil(Done done, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The real services, with the file dialogs answered from a list and the
// question about part3.dat (it has no header line) answered Yes.
class TAnsweredServices : public quelt::TQtServices {
  public:
    std::deque<std::string> Answers;
    quelt::TAnswer MessageBox(QWidget*, const std::string& text, const std::string&,
                              quelt::TButtons buttons, quelt::TIcon) override {
        std::printf("answered: %s\n", text.c_str());
        return buttons == quelt::TButtons::Ok ? quelt::TAnswer::Ok : quelt::TAnswer::Yes;
    }
    std::optional<std::string> FileOpen(QWidget*, const quelt::TFileRequest&) override {
        return Next();
    }
    std::optional<std::string> FileSave(QWidget*, const quelt::TFileRequest&) override {
        return Next();
    }
    // Nothing of the pictures' runs reaches the user's own settings file.
    quelt::TUserSettings& UserSettings() override { return remembered_; }

  private:
    quelt::TMemoryUserSettings remembered_;
    std::optional<std::string> Next() {
        if (Answers.empty()) return std::nullopt;
        std::string answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
};

// Drags `files` over `target` and drops them there, as a file manager does.
bool DropFiles(QWidget* target, const std::vector<std::filesystem::path>& files) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::filesystem::path& file : files)
        urls << QUrl::fromLocalFile(QString::fromStdString(file.string()));
    mime.setUrls(urls);
    const QPoint middle = target->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

bool Save(QWidget* widget, const QString& file) {
    PumpEvents(100);
    const bool saved = widget->grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    if (argc != 3) {
        std::fprintf(stderr, "usage: quelt-screenshots EXAMPLES_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path examples = fs::absolute(argv[1]);
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    const fs::path result = fs::temp_directory_path() / "quelt-screenshot-result.txt";

    TAnsweredServices services;
    services.Answers = {(examples / "example.cfg").string(), result.string(),
                        examples.string() + " part1.dat part2.dat part3.dat"};
    quelt::TQueltDlgWindow window(services);
    window.Window()->resize(640, 400);
    window.Window()->move(40, 40);
    window.Show();
    // With the Functions menu open: a menu is a window of its own, so the
    // picture is taken from the screen.
    PumpEvents(200);
    QAction* functions = qobject_cast<QMainWindow*>(window.Window())->menuBar()->actions().front();
    qobject_cast<QMainWindow*>(window.Window())->menuBar()->setActiveAction(functions);
    PumpEvents(300);
    const QRect area = window.Window()->frameGeometry();
    const QString mainFile = out + "/screenshot-main.png";
    bool ok = window.Window()
                  ->screen()
                  ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                  .save(mainFile);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(mainFile));
    functions->menu()->hide();
    PumpEvents(100);

    quelt::TProcess& form = window.Process();
    QTimer::singleShot(0, [&] {
        for (int button : {quelt::res::kProcessBrowseConfig, quelt::res::kProcessBrowseResult,
                           quelt::res::kProcessBrowseFiles})
            form.Dispatch(button);
        ok = Save(form.Window(), out + "/screenshot-process.png") && ok;
        form.Dispatch(quelt::res::kProcessButton);
        PumpUntil([&] { return !form.RunInProgress(); });
        ok = Save(form.Window(), out + "/screenshot-process-done.png") && ok;
        form.EndDialog(quelt::kIdCancel);
    });
    window.Dispatch(quelt::res::kCmFunctionsProcess);

    // Filled by drops: the config file, then the data files from the folder.
    QTimer::singleShot(0, [&] {
        ok = DropFiles(form.Window(), {examples / "example.cfg"}) && ok;
        form.SetPathText(quelt::res::kProcessResultFile, "result.txt");
        ok = DropFiles(form.Control(quelt::res::kProcessDataFiles),
                       {examples / "part1.dat", examples / "part2.dat", examples / "part3.dat"}) &&
             ok;
        ok = Save(form.Window(), out + "/screenshot-process-drop.png") && ok;
        form.EndDialog(quelt::kIdCancel);
    });
    window.Dispatch(quelt::res::kCmFunctionsProcess);

    QTimer::singleShot(0, [&] {
        PumpUntil([] { return QApplication::activeModalWidget() != nullptr; });
        auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!about) {
            ok = false;
            return;
        }
        ok = Save(about, out + "/screenshot-about.png") && ok;
        about->done(QDialog::Accepted);
    });
    window.Dispatch(quelt::res::kCmHelpAbout);

    QTimer::singleShot(0, [&] {
        PumpUntil([] { return QApplication::activeModalWidget() != nullptr; });
        auto* options = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!options) {
            ok = false;
            return;
        }
        PumpEvents(100);
        ok = Save(options, out + "/screenshot-options.png") && ok;
        options->done(QDialog::Rejected);
    });
    window.Dispatch(quelt::res::kCmFunctionsOptions);

    std::error_code ec;
    fs::remove(result, ec);
    return ok ? 0 : 1;
}
