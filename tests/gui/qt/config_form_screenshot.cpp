// Renders the Configuration form with a few entries loaded into a PNG file.
// Run it on a display (or under xvfb-run): config_form_screenshot out.png

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>

#include "config/form/config_form.h"
#include "platform/qt/control_cast.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/text.h"
#include "resources/resource_ids.h"

namespace {

namespace res = quelt::res;

// Answers File / Open with one prepared file.
class TPreparedServices : public quelt::TQtServices {
  public:
    explicit TPreparedServices(std::string path) : path_(std::move(path)) {}
    // Returning the path at once means no file picker opens to hold up the run; every other
    // service is the one inherited from TQtServices.
    std::optional<std::string> FileOpen(QWidget*, const quelt::TFileRequest&) override {
        return path_;
    }

  private:
    std::string path_;
};

// The 5 on the second line matches the five entry lines below it, whose fields are parted by tabs.
constexpr const char* kExample =
    "Bore, flange and radius of part 4711\r\n"
    "5\r\n"
    "  10\tX\tX\tX\t \t \tX\t \r\n"
    "  10\tY\tX\tX\t \t \tX\t \r\n"
    "  20\tD\tX\t \tX\tX\t \t \r\n"
    "  20\tZ\tX\t \t \t \tX\t \r\n"
    "  30\tR\tX\t \t \t \t \tX\r\n";

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out.png\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);

    QTemporaryDir dir;
    const std::string path = quelt::PathFromQString(dir.path()) + "/part4711.cfg";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // form opens it. Binary mode keeps each CRLF as written.
    std::ofstream(path, std::ios::binary) << kExample;

    TPreparedServices services(path);
    quelt::TConfig form(services, nullptr);
    bool saved = false;
    // Execute blocks until the dialog ends, so the steps are queued first and run once its event
    // loop turns.
    QTimer::singleShot(0, [&] {
        form.Dispatch(res::kCmFileOpen);
        auto* list = form.ControlAs<QListWidget>(res::kConfigList);
        // Rows count from 0, so this is the fourth one listed.
        list->setCurrentRow(3);
        form.DispatchNotify(res::kConfigList, quelt::TNotify::DoubleClick);
        form.Enable(res::kConfigDelete);
        // The 300 ms give the event loop time to paint before the grab. The captured locals belong
        // to main and outlive both timers, since Execute returns only after EndDialog.
        QTimer::singleShot(300, [&] {
            saved = form.Window()->grab().save(out, "PNG");
            form.EndDialog(quelt::kIdCancel);
        });
    });
    form.Execute();
    if (!saved) std::fprintf(stderr, "could not write %s\n", argv[1]);
    return saved ? 0 : 1;
}
