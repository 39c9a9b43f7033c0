// Takes the pictures of the forms as the Win32 backend draws them, for the
// documentation: the Process form filled in, the Configuration form with a
// config file loaded and a line picked, the Config Adjust form, the About
// box, the Options dialog and the Import Features dialog on a data file.
// Run under Wine on a screen at the DPI wanted
// (scripts/windows-screenshots.sh):
//
//   win32_screenshots OUTPUT_FOLDER SUFFIX DATA_FILE
//
// writes OUTPUT_FOLDER/process-SUFFIX.png and so on.

#include <windows.h>

#include <gdiplus.h>
#undef MessageBox  // the layer's own

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "adjust/form/adjust_form.h"
#include "app/about.h"
#include "app/options.h"
#include "app/process.h"
#include "config/form/config_form.h"
#include "config/form/import_dialog.h"
#include "platform/event_loop.h"
#include "platform/services.h"
#include "platform/win32/dialog_window.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/text.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"
#include "tests/gui/win32/screen_capture.h"

namespace {

namespace res = quelt::res;

void Pump() {
    quelt::win32::PumpWaitingMessages();
    Sleep(10);
}

// The PNG encoder of GDI+.
// The window as the screen shows it, frame included.
bool Capture(HWND window, const std::filesystem::path& file) {
    const quelt::win32::testing::TCapture c = quelt::win32::testing::CaptureScreen(
        quelt::win32::testing::AreaOf(window, false), file.wstring());
    std::printf("%s %s (%dx%d)\n", c.Saved ? "wrote" : "could not write", file.string().c_str(),
                c.Width, c.Height);
    return c.Saved;
}

// Services with no boxes: every file dialog picks `Chosen`, every question
// is answered Yes.
class TShotServices : public quelt::TServices {
  public:
    std::string Chosen;
    quelt::TAnswer MessageBox(quelt::TWindowHandle, const std::string&, const std::string&,
                              quelt::TButtons buttons, quelt::TIcon) override {
        return buttons == quelt::TButtons::Ok ? quelt::TAnswer::Ok : quelt::TAnswer::Yes;
    }
    std::optional<std::string> FileOpen(quelt::TWindowHandle, const quelt::TFileRequest&) override {
        return Chosen;
    }
    std::optional<std::string> FileSave(quelt::TWindowHandle, const quelt::TFileRequest&) override {
        return Chosen;
    }
    std::string ReadSetting(const std::string&, const std::string&,
                            const std::string& defaultValue) override {
        return defaultValue;
    }
    void Help(quelt::TWindowHandle, const std::string&, quelt::THelpCommand, int) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

// Lets the window paint, then takes its picture and ends the run.
void Shoot(quelt::TDialog& form, const std::filesystem::path& file, bool& ok) {
    for (int i = 0; i < 30; ++i) Pump();
    HWND window = form.Window();
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (int i = 0; i < 10; ++i) Pump();
    ok = Capture(window, file) && ok;
    form.EndDialog(quelt::kIdCancel);
}

// Runs `script` from the form's own loop once it is open.
void WhenOpen(quelt::TDialog& form, std::function<void()> script) {
    auto* task = new quelt::TPostedTask(std::move(script));
    form.Execute();
    delete task;
}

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
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SUFFIX DATA_FILE\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string suffix = argv[2];
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    quelt::TApplication application(argc, argv, "quelt");
    bool ok = true;

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quelt-shots";
    std::filesystem::create_directories(folder);
    const std::string config = (folder / "part4711.cfg").string();
    std::ofstream(config, std::ios::binary) << kExample;

    {
        TShotServices services;
        quelt::TProcess form(services, nullptr, folder.string());
        WhenOpen(form, [&] {
            form.SetPathText(res::kProcessConfigFile, config);
            form.SetText(res::kProcessDescription, "Bore, flange and radius of part 4711");
            form.SetPathText(res::kProcessResultFile, (folder / "lot 12.csv").string());
            form.SetPathText(res::kProcessDataFiles, "part1.dat part2.dat part3.dat");
            form.SetText(res::kProcessStatus, "Ready");
            Shoot(form, out / ("process-" + suffix + ".png"), ok);
        });
    }
    {
        TShotServices services;
        services.Chosen = config;
        quelt::TConfig form(services, nullptr);
        WhenOpen(form, [&] {
            form.Dispatch(res::kCmFileOpen);
            form.SetSelIndex(res::kConfigList, 3);
            form.DispatchNotify(res::kConfigList, quelt::TNotify::DoubleClick);
            Shoot(form, out / ("config-" + suffix + ".png"), ok);
        });
    }
    {
        TShotServices services;
        quelt::TAdjust form(services, nullptr);
        WhenOpen(form, [&] {
            form.SetPathText(res::kAdjustConfigFile, config);
            form.SetText(res::kAdjustStart, "10");
            form.SetText(res::kAdjustEnd, "30");
            form.SetText(res::kAdjustAmount, "100");
            Shoot(form, out / ("adjust-" + suffix + ".png"), ok);
        });
    }
    {
        TShotServices services;
        quelt::TAbout form(services, nullptr);
        WhenOpen(form, [&] { Shoot(form, out / ("about-" + suffix + ".png"), ok); });
    }
    {
        TShotServices services;
        quelt::TOptions form(services, nullptr);
        WhenOpen(form, [&] { Shoot(form, out / ("options-" + suffix + ".png"), ok); });
    }
    {
        // Import Features of the Configuration form on the data file: the
        // picture is taken from within the import dialog's own loop.
        TShotServices services;
        services.Chosen = argv[3];
        quelt::TConfig form(services, nullptr);
        bool shown = false;
        quelt::TTimer look([&] {
            auto* dialog =
                dynamic_cast<quelt::TImportDialog*>(quelt::DialogOfWindow(GetActiveWindow()));
            if (!dialog) return;
            shown = true;
            constexpr int kAct = 0, kDev = 4;
            dialog->ToggleColumn(kAct);
            for (std::size_t row : {0, 3}) dialog->SetTicked(row, kDev, true);
            Shoot(*dialog, out / ("import-" + suffix + ".png"), ok);
        });
        look.SetInterval(200);
        look.SetSingleShot(true);
        WhenOpen(form, [&] {
            look.Start();
            form.Dispatch(res::kCmFileImportFeatures);
            form.EndDialog(quelt::kIdCancel);
        });
        if (!shown) {
            std::fprintf(stderr, "the Import Features dialog did not open on %s\n", argv[3]);
            ok = false;
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return ok ? 0 : 1;
}
