// Renders the Config Adjust form after a completed run into a PNG:
//     adjust_form_screenshot OUT.png
// Browse picks an example config file from a scratch folder, the range and
// the amount are typed in, Process runs, and the window is grabbed.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>

#include "adjust/form/adjust_form.h"
#include "platform/qt/control_cast.h"
#include "platform/qt/text.h"
#include "resources/resource_ids.h"

namespace {

using namespace quelt;

// Answers Browse with the prepared file; nothing else is asked for.
class TShotServices : public TServices {
  public:
    explicit TShotServices(std::string picked) : picked_(std::move(picked)) {}
    TAnswer MessageBox(QWidget*, const std::string& text, const std::string&, TButtons,
                       TIcon) override {
        std::fprintf(stderr, "unexpected message: %s\n", text.c_str());
        return TAnswer::Ok;
    }
    std::optional<std::string> FileOpen(QWidget*, const TFileRequest&) override { return picked_; }
    std::optional<std::string> FileSave(QWidget*, const TFileRequest&) override { return {}; }
    std::string ReadSetting(const std::string&, const std::string&,
                            const std::string& defaultValue) override {
        return defaultValue;
    }
    void Help(QWidget*, const std::string&, THelpCommand, int) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}

  private:
    std::string picked_;
};

constexpr const char* kExample =
    "Housing A, bore positions\r\n"
    "4\r\n"
    "   5\tX\tX\t \t \t \t \r\n"
    "  12\tZ\tX\t \t \t \tX\t \r\n"
    "  20\tX\tX\tX\tX\t \t \r\n"
    " 140\tY\tX\t \t \tX\t \r\n";

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: adjust_form_screenshot OUT.png\n");
        return 2;
    }
    QTemporaryDir dir;
    const std::string config = PathFromQString(dir.path()) + "/housing-a.cfg";
    std::ofstream(config, std::ios::binary) << kExample;

    TShotServices services(config);
    TAdjust form(services, nullptr);
    bool saved = false;
    QTimer::singleShot(0, [&] {
        form.Dispatch(res::kAdjustBrowse);
        // Shown as a user would pick it, not the scratch folder's name.
        form.SetPathText(res::kAdjustConfigFile, "/data/housing-a.cfg");
        form.SetText(res::kAdjustStart, "5");
        form.SetText(res::kAdjustEnd, "20");
        form.SetText(res::kAdjustAmount, "100");
        // The run itself on the real file, as Process would post it.
        form.SetPathText(res::kAdjustConfigFile, config);
        form.Dispatch(res::kAdjustProcess);
        QTimer::singleShot(100, [&] {
            form.SetPathText(res::kAdjustConfigFile, "/data/housing-a.cfg");
            // The caret after the text, where typing left it, not over the first slash.
            form.ControlAs<QLineEdit>(res::kAdjustConfigFile)->end(false);
            QApplication::processEvents();
            saved = form.Window()->grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
            form.EndDialog(kIdCancel);
        });
    });
    form.Execute();
    if (!saved) std::fprintf(stderr, "could not save %s\n", argv[1]);
    return saved ? 0 : 1;
}
