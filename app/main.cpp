// quelt: the desktop program. Takes --help, --version and config files to
// open (app/command_line.h).

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "app/start_folder.h"
#include "io/os.h"
#include "platform/event_loop.h"
#include "platform/services.h"

namespace {

// Answers --help, --version or a usage error; returns the exit code.
int Answer(const quelt::TCommandLine& line) {
    using TAction = quelt::TCommandLine::TAction;
    if (line.Action == TAction::UsageError) {
        std::fprintf(stderr, "quelt: %s\nTry 'quelt --help' for more information.\n",
                     line.Error.c_str());
        return quelt::kExitUsage;
    }
    const std::string text =
        line.Action == TAction::Help ? quelt::UsageText() : quelt::VersionText();
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Start(int argc, char** argv) {
    using TAction = quelt::TCommandLine::TAction;
    // --help and --version need no display: they are answered before the
    // GUI starts. Its own options (-platform ...) read as unknown here and
    // are left to the second reading.
    // Its answers are the same bytes on every system (no CR before LF).
    quelt::os::KeepStandardStreamBytes();
    const quelt::TCommandLine early = quelt::ParseCommandLine({argv + 1, argv + argc});
    if (early.Action == TAction::Help || early.Action == TAction::Version) return Answer(early);

    quelt::os::ReportFileSizeLimit();
    quelt::StartFolder();
    // The main window's closing ends the program, not the splash's.
    quelt::TApplication gui(argc, argv, "quelt");

    // The arguments without those the GUI took for itself.
    const quelt::TCommandLine line = quelt::ParseCommandLine(gui.Arguments());
    if (line.Action != TAction::Run) return Answer(line);

    const std::unique_ptr<quelt::TServices> services = quelt::MakeDesktopServices();
    int code = 0;
    {
        quelt::TQueltDlgApp app(*services);
        app.SetStartFiles(line.Files);
        code = app.Run();
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing may leave main as an exception: it ends in a message and exit 1.
    try {
        return Start(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("quelt: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quelt: %s\n", e.what());
    } catch (...) {
        std::fputs("quelt: unexpected failure\n", stderr);
    }
    return 1;
}
