// The program's command line: its reading, --help and --version of the built
// program without a display, and files named there opening after the splash:
// config files in Configuration forms, as File / Open opens them, result
// files in Results windows, anything else refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "formats/result_format.h"
#include "platform/event_loop.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "results/window/results_window.h"
#include "tests/gui/app/app_test_support.h"
#include "tests/support/gui_backend.h"
#include "tests/support/print_case.h"
#include "tests/support/run_program.h"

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
    // Compared in the test of the whole table, so a row that expects an error also states what the
    // action must be.
    TAction Want;
    // Files as given, each taken from the current folder unless absolute.
    std::vector<std::string> WantFiles;
    // Compared whole, so the quoting and the named option must match to the letter. Rows that end
    // in Run, Help or Version expect an empty text here.
    std::string WantError;
};

// The first argument that decides wins, and files read before it are dropped. {"a.cfg", "--help",
// "--bogus"} is Help with no file and no error, while {"a.cfg", "--open", "--help"} stops at
// '--open' and does not reach the help option.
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
    // Absolute as the system writes paths: on Windows with a drive and
    // backslashes.
    for (const std::string& f : c.WantFiles)
        want.push_back(std::filesystem::absolute(f).lexically_normal().make_preferred().string());
    EXPECT_EQ(line.Files, want);
    EXPECT_EQ(line.Error, c.WantError);
}

// GoogleTest demands that the suffixes made by CaseName are unique within the table and consist of
// letters, digits and underscores. A new row has to keep to that.
INSTANTIATE_TEST_SUITE_P(App, CommandLine, ::testing::ValuesIn(kLineCases),
                         quelt::testing_support::CaseName);

// ---- The built program --------------------------------------------------------

using TRun = testing_support::TProgramRun;

// Runs the program with no display of any kind in its environment.
TRun RunProgram(std::vector<std::string> args) {
    args.insert(args.begin(), QUELT_BINARY);
    return testing_support::RunProgram(args, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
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
    // Qt's own options (-platform) are the GUI's; the Win32 program has none.
    std::vector<std::string> args = {"--open", "a.cfg"};
    if (!testing_support::kWin32Backend) args.insert(args.begin(), {"-platform", "offscreen"});
    const TRun run = RunProgram(args);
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

TShown Shown(TWindowHandle window) {
    TShown shown;
    const TDialog* form = testing::DialogOf(window);
    if (!form || !form->Control(res::kConfigFileName) || !form->Control(res::kConfigList))
        return shown;
    const std::string tip = testing::ToolTipOf(*form, res::kConfigFileName);
    shown.FileName = tip.empty() ? testing::ShownText(*form, res::kConfigFileName) : tip;
    shown.Lines = testing::ListLines(*form, res::kConfigList);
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
    testing::WhenModalOpens([&](TWindowHandle form) {
        opened = true;
        ASSERT_NE(testing::DialogOf(form), nullptr) << testing::DescribeWindow(form);
        EXPECT_EQ(testing::WindowTitle(form), "Configuration");
        EXPECT_EQ(testing::OwnerOf(form), window.Window());
        testing::PumpUntil([&] { return !Shown(form).Lines.empty(); }, 2000);
        const TShown shown = Shown(form);
        EXPECT_EQ(shown.FileName, scratch.Text("a.cfg"));
        EXPECT_EQ(shown.Lines, std::vector<std::string>{"  12\tX\tX\t \t \t \tX\t "});
        testing::CloseModal(form);
    });
    window.OpenConfigFile(scratch.Text("a.cfg"));
    EXPECT_TRUE(opened);
}

TEST_F(OpenAtStart, FileThatCannotBeReadGivesTheFormsMessage) {
    TQueltDlgWindow window(services);
    TWindowHandle seen = nullptr;
    services.ExpectMessage("File open error", "Error", TButtons::Ok, TIcon::None, TAnswer::Ok);
    testing::WhenModalOpens([&](TWindowHandle modal) {
        seen = modal;
        ASSERT_NE(testing::DialogOf(seen), nullptr) << testing::DescribeWindow(seen);
        testing::PumpUntil([&] { return services.PendingExpectations() == 0; }, 2000);
        // The form stays open under the name, empty, as after File / Open.
        EXPECT_TRUE(testing::IsShown(seen));
        const TShown shown = Shown(seen);
        EXPECT_EQ(shown.FileName, scratch.Text("none.cfg"));
        EXPECT_TRUE(shown.Lines.empty());
        testing::CloseModal(seen);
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
        EXPECT_TRUE(testing::IsShown(results->Window()));
        ASSERT_TRUE(testing::PumpUntil([&] { return results->Figures() != nullptr; }));
        EXPECT_EQ(results->Shown()->Path, scratch.Path(name));
        EXPECT_EQ(results->Shown()->Table.RowCount(), 1u);
        EXPECT_EQ(testing::ActiveModal(), nullptr);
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
    testing::After(300, [&] {
        if (TWindowHandle modal = testing::ActiveModal(); modal && testing::DialogOf(modal)) {
            formOpened = true;
            testing::CloseModal(modal);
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
    TTimer poll([&] {
        TWindowHandle modal = testing::ActiveModal();
        if (modal && !testing::DialogOf(modal)) modal = nullptr;  // forms only
        TQueltDlgWindow* main = app.MainWindow();
        if (modal && testing::WindowTitle(modal) == "Configuration") {
            if (!main || !main->IsVisible()) mainShownFirst = false;
            const TShown shown = Shown(modal);
            if (shown.Lines.empty()) return;
            forms.push_back(shown);
            testing::CloseModal(modal);
        } else if (!modal && main && main->IsVisible() && forms.size() == 2) {
            poll.Stop();
            resultsWindows = main->ResultsWindows().size();
            main->Dispatch(kCmFrameExit);
        }
    });
    poll.SetInterval(10);
    poll.Start();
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
