// Renders the Import Features dialog of the Configuration form on a data file
// into a PNG file, with ACT ticked for every feature and DEV for two of them.
// Run it on a display (or under xvfb-run):
//   import_dialog_screenshot examples/part1.dat docs/screenshot-import.png

#include <QApplication>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>

#include "config/form/config_form.h"
#include "config/form/import_dialog.h"
#include "platform/qt/dialog_window.h"
#include "platform/qt/qt_services.h"
#include "resources/resource_ids.h"

namespace {

namespace res = quelt::res;

// Answers File / Import Features with the data file given.
class TPreparedServices : public quelt::TQtServices {
  public:
    explicit TPreparedServices(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> FileOpen(QWidget*, const quelt::TFileRequest&) override {
        return path_;
    }

  private:
    std::string path_;
};

void PumpEvents(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Ticks as a user would before OK, then takes the picture.
bool TakePicture(quelt::TImportDialog& dialog, const QString& out) {
    constexpr int kAct = 0, kDev = 4;
    dialog.ToggleColumn(kAct);
    for (std::size_t row : {0, 3}) dialog.SetTicked(row, kDev, true);
    PumpEvents(300);
    return dialog.Window()->grab().save(out, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_FILE out.png\n", argv[0]);
        return 2;
    }
    const std::string data = std::filesystem::absolute(argv[1]).string();
    const QString out = QString::fromLocal8Bit(argv[2]);

    TPreparedServices services(data);
    quelt::TConfig form(services, nullptr);
    bool saved = false;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(200, [&] {
            auto* dialog = dynamic_cast<quelt::TImportDialog*>(
                quelt::TDialogWindow::OwnerOf(QApplication::activeModalWidget()));
            if (dialog) {
                shown = true;
                saved = TakePicture(*dialog, out);
                dialog->EndDialog(quelt::kIdCancel);
            }
        });
        form.Dispatch(res::kCmFileImportFeatures);
        form.EndDialog(quelt::kIdCancel);
    });
    form.Execute();
    if (!shown) std::fprintf(stderr, "the dialog did not open on %s\n", argv[1]);
    if (shown && !saved) std::fprintf(stderr, "could not write %s\n", argv[2]);
    return saved ? 0 : 1;
}
