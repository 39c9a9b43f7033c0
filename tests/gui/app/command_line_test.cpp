// The program's command line: its reading, --help and --version of the built
// program without a display, and files named there opening after the splash:
// config files in Configuration forms, as File / Open opens them, result
// files in Results windows, anything else refused.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "formats/result_format.h"
#include "platform/qt/text.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "results/window/results_window.h"
#include "tests/gui/app/app_test_support.h"
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

using TAction = TCommandLine::TAction;
using testing::TScriptedServices;

// ---- Reading the command line -------------------------------------------------

struct TLineCase {
    const char* Name;
    std::vector<std::string> Args;
    TAction Want;
    // Files as given, each taken from the current folder unless absolute.
    std::vector<std::string> WantFiles;
    std::string WantError;
};

const TLineCase kLineCases[] = {
    {"Nothing", {}, TAction::Run, {}, ""},
    {"FilesInTheirOrder",
     {"b.cfg", "/srv/a.cfg", "sub/../c.cfg"},
     TAction::Run,
     {"b.cfg", "/srv/a.cfg", "c.cfg"},
     ""},
    {"Help", {"a.cfg", "--help", "--bogus"}, TAction::Help, {}, ""},
    {"ShortHelp", {"-h"}, TAction::Help, {}, ""},
    {"Version", {"--version", "--help"}, TAction::Version, {}, ""},
    {"UnknownOption",
     {"a.cfg", "--open", "--help"},
     TAction::UsageError,
     {},
     "unknown option '--open'"},
    {"SingleDashOption", {"-x"}, TAction::UsageError, {}, "unknown option '-x'"},
    // After "--" everything is a file, and "-" alone is one anyway.
    {"FilesAfterDoubleDash", {"--", "--help", "-x"}, TAction::Run, {"--help", "-x"}, ""},
    {"LoneDash", {"-"}, TAction::Run, {"-"}, ""},
    {"EmptyName", {""}, TAction::UsageError, {}, "an empty file name"},
    {"BlankInAName",
     {"/data/CMM data/part 7.cfg"},
     TAction::Run,
     {"/data/CMM data/part 7.cfg"},
     ""},
};

class CommandLine : public ::testing::TestWithParam<TLineCase> {};

TEST_P(CommandLine, ReadsActionFilesAndError) {
    const TLineCase& c = GetParam();
    const TCommandLine line = ParseCommandLine(c.Args);
    EXPECT_EQ(line.Action, c.Want);
    std::vector<std::string> want;
    for (const std::string& f : c.WantFiles)
        want.push_back(f.front() == '/' ? f : QDir::currentPath().toStdString() + "/" + f);
    EXPECT_EQ(line.Files, want);
    EXPECT_EQ(line.Error, c.WantError);
}

INSTANTIATE_TEST_SUITE_P(App, CommandLine, ::testing::ValuesIn(kLineCases),
                         quelt::testing_support::CaseName);

// ---- The built program --------------------------------------------------------

struct TRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// Runs the program with no display of any kind in its environment.
TRun RunProgram(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUELT_BINARY), args);
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    TRun run;
    if (program.exitStatus() == QProcess::NormalExit) run.Code = program.exitCode();
    run.Out = program.readAllStandardOutput().toStdString();
    run.Err = program.readAllStandardError().toStdString();
    return run;
}

TEST(Program, VersionAndHelpNeedNoDisplay) {
    const TRun version = RunProgram({"--version"});
    EXPECT_EQ(version.Code, 0);
    EXPECT_EQ(version.Out, "quelt " QUELT_PACKAGE_VERSION "\n");
    EXPECT_EQ(version.Err, "");

    for (const char* option : {"--help", "-h"}) {
        const TRun help = RunProgram({option, "a.cfg"});
        EXPECT_EQ(help.Code, 0) << option;
        EXPECT_EQ(help.Out, UsageText()) << option;
        EXPECT_NE(help.Out.find("Usage: quelt [CONFIG | RESULT]..."), std::string::npos);
    }
}

TEST(Program, UnknownOptionIsAUsageError) {
    const TRun run = RunProgram({"-platform", "offscreen", "--open", "a.cfg"});
    EXPECT_EQ(run.Code, kExitUsage);
    EXPECT_EQ(run.Out, "");
    // Qt may have said something of its own before.
    const std::string want =
        "quelt: unknown option '--open'\nTry 'quelt --help' for more information.\n";
    EXPECT_TRUE(run.Err.ends_with(want)) << run.Err;
}

// ---- Opening config files -----------------------------------------------------

constexpr std::string_view kSecondConfig = "Radius\r\n1\r\n  30\tR\tX\t \t \t \t \t \r\n";

// What a Configuration form shows: its whole file name (the tooltip) and its
// list lines.
struct TShown {
    std::string FileName;
    std::vector<std::string> Lines;
};

TShown Shown(QDialog* form) {
    TShown shown;
    if (auto* name =
            form->findChild<QLabel*>(QStringLiteral("control%1").arg(res::kConfigFileName)))
        shown.FileName =
            PathFromQString(name->toolTip().isEmpty() ? name->text() : name->toolTip());
    if (auto* list =
            form->findChild<QListWidget*>(QStringLiteral("control%1").arg(res::kConfigList)))
        for (int i = 0; i < list->count(); ++i)
            shown.Lines.push_back(list->item(i)->text().toStdString());
    return shown;
}

class OpenAtStart : public ::testing::Test {
  protected:
    TScriptedServices services;
    testing::TScratch scratch;
};

TEST_F(OpenAtStart, MainWindowOpensTheFileInAConfigurationForm) {
    scratch.Write("a.cfg", testing::kConfig);
    TQueltDlgWindow window(services);
    bool opened = false;
    testing::WhenModalOpens([&](QWidget* modal) {
        opened = true;
        auto* form = qobject_cast<QDialog*>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Configuration");
        EXPECT_EQ(form->parentWidget(), window.Window());
        testing::PumpUntil([&] { return !Shown(form).Lines.empty(); }, 2000);
        const TShown shown = Shown(form);
        EXPECT_EQ(shown.FileName, scratch.Text("a.cfg"));
        EXPECT_EQ(shown.Lines, std::vector<std::string>{"  12\tX\tX\t \t \t \tX\t "});
        form->done(QDialog::Rejected);
    });
    window.OpenConfigFile(scratch.Text("a.cfg"));
    EXPECT_TRUE(opened);
}

TEST_F(OpenAtStart, FileThatCannotBeReadGivesTheFormsMessage) {
    TQueltDlgWindow window(services);
    QDialog* seen = nullptr;
    services.ExpectMessage("File open error", "Error", TButtons::Ok, TIcon::None, TAnswer::Ok);
    testing::WhenModalOpens([&](QWidget* modal) {
        seen = qobject_cast<QDialog*>(modal);
        ASSERT_NE(seen, nullptr);
        testing::PumpUntil([&] { return services.PendingExpectations() == 0; }, 2000);
        // The form stays open under the name, empty, as after File / Open.
        EXPECT_TRUE(seen->isVisible());
        const TShown shown = Shown(seen);
        EXPECT_EQ(shown.FileName, scratch.Text("none.cfg"));
        EXPECT_TRUE(shown.Lines.empty());
        seen->done(QDialog::Rejected);
    });
    window.OpenConfigFile(scratch.Text("none.cfg"));
    ASSERT_NE(seen, nullptr);
    ASSERT_FALSE(services.Calls().empty());
    EXPECT_EQ(services.Calls().back().Owner, seen);
}

// A result file of each format opens in a Results window of its own, as
// its File / Open opens it; nothing modal opens.
TEST_F(OpenAtStart, ResultFileOpensInAResultsWindow) {
    for (const char* name : {"lot.txt", "lot.csv", "lot"}) {
        SCOPED_TRACE(name);
        scratch.Write(name, std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\n");
        TQueltDlgWindow window(services);
        window.OpenStartFile(scratch.Text(name));
        ASSERT_EQ(window.ResultsWindows().size(), 1u);
        TResultsWindow* results = window.ResultsWindows().front();
        EXPECT_TRUE(results->IsVisible());
        ASSERT_TRUE(testing::PumpUntil([&] { return results->Figures() != nullptr; }));
        EXPECT_EQ(results->Shown()->Path, scratch.Path(name));
        EXPECT_EQ(results->Shown()->Table.RowCount(), 1u);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(OpenAtStart, WorkbookOpensInAResultsWindow) {
    if (!FormatBuilt(TResultFormat::Workbook)) GTEST_SKIP() << "no workbook writer in this build";
    {
        const auto writer = MakeResultWriter(TResultFormat::Workbook, scratch.Path("lot.xlsx"));
        ASSERT_NE(writer, nullptr);
        const std::string_view titles[] = {"File Name", "ADR:12 SY:X ACT"};
        writer->Header(titles);
        ASSERT_TRUE(writer->Close());
    }
    TQueltDlgWindow window(services);
    window.OpenStartFile(scratch.Text("lot.xlsx"));
    ASSERT_EQ(window.ResultsWindows().size(), 1u);
}

struct TRefusedCase {
    const char* Name;
    const char* File;
    const char* Content;  // nullptr: the file does not exist
    const char* Reason;   // the line after the name; "" none
};

constexpr TRefusedCase kRefusedCases[] = {
    {"DataFile", "a.dat", "PART A\r\nADR|  FEATURE             SY ACTUAL\r\n", ""},
    {"Document", "notes.txt", "my notes\r\n", ""},
    {"Missing", "none.txt", nullptr, "\nNo such file or directory"},
};

class RefusedAtStart : public OpenAtStart, public ::testing::WithParamInterface<TRefusedCase> {};

// Neither shown as an empty config nor opened as a result: refused by a
// message owned by the main window.
TEST_P(RefusedAtStart, FileThatIsNeitherConfigNorResult) {
    const TRefusedCase& c = GetParam();
    if (c.Content) scratch.Write(c.File, c.Content);
    services.ExpectMessage(
        "Neither a config file nor a result file\n\n" + scratch.Text(c.File) + c.Reason, "Error",
        TButtons::Ok, TIcon::None, TAnswer::Ok);
    bool formOpened = false;
    QTimer::singleShot(300, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            formOpened = true;
            modal->done(QDialog::Rejected);
        }
    });
    TQueltDlgWindow window(services);
    window.OpenStartFile(scratch.Text(c.File));
    testing::PumpEvents(400);
    EXPECT_FALSE(formOpened);
    EXPECT_TRUE(window.ResultsWindows().empty());
    ASSERT_FALSE(services.Calls().empty());
    EXPECT_EQ(services.Calls().back().Owner, window.Window());
}

INSTANTIATE_TEST_SUITE_P(App, RefusedAtStart, ::testing::ValuesIn(kRefusedCases),
                         quelt::testing_support::CaseName);

TEST_F(OpenAtStart, EachFileOpensAfterTheSplashOneAfterTheOther) {
    scratch.Write("a.cfg", testing::kConfig);
    scratch.Write("b.cfg", kSecondConfig);
    scratch.Write("lot.txt", std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\n");
    TQueltDlgApp app(services, 60);
    app.SetStartFiles({scratch.Text("a.cfg"), scratch.Text("lot.txt"), scratch.Text("b.cfg")});
    std::vector<TShown> forms;
    std::size_t resultsWindows = 0;
    bool mainShownFirst = true;
    // Each form, once it shows its file, is closed; after the second the
    // main window is left alone with no modal window, and Exit ends the run.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        TQueltDlgWindow* main = app.MainWindow();
        if (modal && modal->windowTitle() == "Configuration") {
            if (!main || !main->IsVisible()) mainShownFirst = false;
            const TShown shown = Shown(modal);
            if (shown.Lines.empty()) return;
            forms.push_back(shown);
            modal->done(QDialog::Rejected);
        } else if (!modal && main && main->IsVisible() && forms.size() == 2) {
            poll.stop();
            resultsWindows = main->ResultsWindows().size();
            main->Dispatch(kCmFrameExit);
        }
    });
    poll.start(10);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(mainShownFirst);
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0].FileName, scratch.Text("a.cfg"));
    EXPECT_EQ(forms[1].FileName, scratch.Text("b.cfg"));
    EXPECT_EQ(forms[1].Lines, std::vector<std::string>{"  30\tR\tX\t \t \t \t \t "});
    EXPECT_EQ(resultsWindows, 1u);
}

}  // namespace
}  // namespace quelt
