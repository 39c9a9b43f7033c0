// The Process form: the Browse buttons with their dialogs, focus moves and
// default-button restyle, the description, Help, the checks of Process, and
// whole batch runs through the posted steps with the messages they raise.

#include <gtest/gtest.h>

#include <ostream>

#include "app/process.h"
#include "formats/workbook/workbook_writer.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "tests/gui/app/app_test_support.h"
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

using testing::ExecuteWith;
using testing::InFolder;
using testing::PumpEvents;
using testing::PumpUntil;
using testing::TKey;
using testing::TScratch;
using testing::TScriptedServices;

// Pairs of a label and a pattern, parted by bars and closed by a double bar. The scripted requests
// carry these texts as they are, so a changed label or order in the form has to be changed here
// too.
constexpr const char* kConfigFilter = "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||";
constexpr const char* kResultFilter =
    "Test Files (*.txt)|*.txt|All Files (*.*)|*.*|Excel Workbook (*.xlsx)|*.xlsx||";
constexpr const char* kDataFilter = "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||";
constexpr unsigned kOpenOptions = kHideReadOnly | kPathMustExist | kFileMustExist;

const TFileRequest kConfigRequest{"Select Config File", kConfigFilter, "cfg", kOpenOptions};
// Does not ask for an existing file, as a result is usually new; it asks for an existing folder
// and for a question before overwriting. No extension is named, since the result may be text or a
// workbook.
const TFileRequest kResultRequest{"Select Result File", kResultFilter, "",
                                  kHideReadOnly | kPathMustExist | kOverwritePrompt};
// The one request of the three that allows several files; the form joins them into one line of
// text, which the run later takes apart again.
const TFileRequest kFilesRequest{"Select Files to Process", kDataFilter, "dat",
                                 kOpenOptions | kMultiSelect};

class ProcessForm : public ::testing::Test {
  protected:
    ProcessForm() {
        scratch.Write("cfg/test.cfg", testing::kConfig);
        scratch.Write("data/a.dat", testing::DataFile("12.345", "0.005"));
        // Other values than in a.dat, so a result row shows which file it came from and the order
        // of rows can be checked.
        scratch.Write("data/b.dat", testing::DataFile("12.1", "-0.2"));
        scratch.Write("data/nohead.dat", testing::DataWithoutHeader());
        std::filesystem::create_directories(scratch.Path("out"));
    }

    std::string Text(int id) const { return form.GetPathText(id); }
    void Fill(const std::string& config, const std::string& result, const std::string& files) {
        form.SetPathText(res::kProcessConfigFile, config);
        form.SetPathText(res::kProcessResultFile, result);
        form.SetPathText(res::kProcessDataFiles, files);
    }
    void FillDefaults(const std::string& files) {
        Fill(scratch.Text("cfg/test.cfg"), scratch.Text("out/result.txt"), files);
    }
    // The test driver's, by control id.
    void Click(int id) { testing::Click(form, id); }
    void Enter(int id) { testing::PressKey(form, id, testing::TKey::Return); }
    bool RunEnds() {
        return PumpUntil([&] { return !form.RunInProgress(); });
    }
    std::string Result() const { return scratch.Read("out/result.txt"); }

    // The order of these members matters. The form is built on the services and so comes after
    // them, and it is destroyed first; the scratch folder goes last, when no form is left that
    // could still use its files.
    TScratch scratch;
    TScriptedServices services;
    TProcess form{services, nullptr};
};

// ---- Opening ------------------------------------------------------------------

TEST_F(ProcessForm, OpensEmptyWithTheFocusOnTheConfigField) {
    ExecuteWith(form, [&] {
        EXPECT_EQ(testing::WindowTitle(form.Window()), "Process");
        for (int id : {res::kProcessConfigFile, res::kProcessResultFile, res::kProcessDataFiles,
                       res::kProcessDescription, res::kProcessStatus})
            EXPECT_EQ(Text(id), "") << id;
        EXPECT_EQ(form.FocusedId(), res::kProcessConfigFile);
        EXPECT_TRUE(form.IsDefaultButton(res::kProcessButton));
        EXPECT_TRUE(form.IsEnabled(res::kProcessButton));
    });
}

TEST_F(ProcessForm, ReopenedAfterARunShowsEmptyFieldsAndStatus) {
    services.ExpectFileOpen(kConfigRequest, {scratch.Text("cfg/test.cfg")});
    ExecuteWith(form, [&] {
        // Picked through the dialog because that fills the description, which gives the second
        // opening something to clear.
        Click(res::kProcessBrowseConfig);
        FillDefaults(scratch.Text("data/a.dat"));
        Click(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
        EXPECT_EQ(Text(res::kProcessStatus), "Processing Complete");
        EXPECT_EQ(Text(res::kProcessDescription), "Bore 12 of the test part");
    });
    // The same form object is opened again, so what the first opening left in its fields must have
    // been reset.
    ExecuteWith(form, [&] {
        for (int id : {res::kProcessConfigFile, res::kProcessResultFile, res::kProcessDataFiles,
                       res::kProcessDescription, res::kProcessStatus})
            EXPECT_EQ(Text(id), "") << id;
        EXPECT_EQ(form.FocusedId(), res::kProcessConfigFile);
    });
}

// ---- Browse -------------------------------------------------------------------

struct TBrowseCase {
    const char* Name;
    int Button;
    // Decides whether the request is queued as a save dialog or as an open dialog.
    bool Save;
    // A pointer, because the address of a namespace constant is a constant expression. That lets
    // the table be constexpr while the requests are plain const objects.
    const TFileRequest* Request;
    const char* Chosen;  // relative to the scratch folder; nullptr: Cancel
    int Field;
    int Focus;               // where the focus goes
    const char* AfterEnter;  // status after Enter: Process was pressed
};

// A choice moves the focus on, from config to result to data files to the Process button; Cancel
// puts it in the field the button belongs to. The last column follows from what is filled: in the
// ResultOk row config and result have text, so Enter stops at "No Files To Process", while in
// FilesOk the result is still empty.
constexpr TBrowseCase kBrowseCases[] = {
    {"ConfigOk", res::kProcessBrowseConfig, false, &kConfigRequest, "cfg/test.cfg",
     res::kProcessConfigFile, res::kProcessResultFile, "No Result File Entered"},
    {"ConfigCancel", res::kProcessBrowseConfig, false, &kConfigRequest, nullptr,
     res::kProcessConfigFile, res::kProcessConfigFile, "No Result File Entered"},
    {"ResultOk", res::kProcessBrowseResult, true, &kResultRequest, "out/result.txt",
     res::kProcessResultFile, res::kProcessDataFiles, "No Files To Process"},
    {"ResultCancel", res::kProcessBrowseResult, true, &kResultRequest, nullptr,
     res::kProcessResultFile, res::kProcessResultFile, "No Files To Process"},
    {"FilesOk", res::kProcessBrowseFiles, false, &kFilesRequest, "data/a.dat",
     res::kProcessDataFiles, res::kProcessButton, "No Result File Entered"},
    {"FilesCancel", res::kProcessBrowseFiles, false, &kFilesRequest, nullptr,
     res::kProcessDataFiles, res::kProcessDataFiles, "No Result File Entered"},
};

class Browse : public ProcessForm, public ::testing::WithParamInterface<TBrowseCase> {};

TEST_P(Browse, FillsTheFieldMovesTheFocusAndLeavesProcessTheDefault) {
    const TBrowseCase& c = GetParam();
    // An empty list is how the scripted dialog plays Cancel.
    std::vector<std::string> chosen;
    if (c.Chosen) chosen.push_back(scratch.Text(c.Chosen));
    if (c.Save)
        services.ExpectFileSave(*c.Request, chosen);
    else
        services.ExpectFileOpen(*c.Request, chosen);
    ExecuteWith(form, [&] {
        // Cancel leaves the field as it was; the config field is filled by
        // hand so that Enter below gets past its check.
        form.SetPathText(c.Field, "typed by hand");
        if (c.Field != res::kProcessConfigFile)
            form.SetPathText(res::kProcessConfigFile, "typed by hand");
        // As the old platform did when the button took the focus.
        form.SetButtonStyle(c.Button, TButtonStyle::DefPush);
        Click(c.Button);
        EXPECT_EQ(Text(c.Field), c.Chosen ? scratch.Text(c.Chosen) : "typed by hand");
        EXPECT_EQ(form.FocusedId(), c.Focus);
        EXPECT_FALSE(form.IsDefaultButton(c.Button));
        EXPECT_TRUE(form.IsDefaultButton(res::kProcessButton));
        // Enter presses Process, from whatever has the focus now.
        Enter(form.FocusedId());
        EXPECT_EQ(Text(res::kProcessStatus), c.AfterEnter);
        // The check stopped at an empty field, so the Enter above must not have left a run behind.
        EXPECT_FALSE(form.RunInProgress());
    });
}

INSTANTIATE_TEST_SUITE_P(ProcessForm, Browse, ::testing::ValuesIn(kBrowseCases),
                         quelt::testing_support::CaseName);

TEST_F(ProcessForm, FileDialogsAreOwnedByTheForm) {
    services.ExpectFileOpen(kConfigRequest, {});
    ExecuteWith(form, [&] {
        Click(res::kProcessBrowseConfig);
        // Guards the index below; exactly one dialog was opened by the click.
        ASSERT_EQ(services.Calls().size(), 1u);
        EXPECT_EQ(services.Calls()[0].Owner, form.Window());
    });
}

// ---- Remembered paths --------------------------------------------------------

// Each dialog opens where its own field's dialog was last left, at the next
// opening of the form and in another Process form too.
TEST_F(ProcessForm, EachDialogOpensWhereItsFieldsDialogWasLastLeft) {
    services.ExpectFileOpen(kConfigRequest, {scratch.Text("cfg/test.cfg")});
    services.ExpectFileSave(kResultRequest, {scratch.Text("out/result.txt")});
    services.ExpectFileOpen(kFilesRequest,
                            {scratch.Text("data/a.dat"), scratch.Text("data/b.dat")});
    ExecuteWith(form, [&] {
        Click(res::kProcessBrowseConfig);
        Click(res::kProcessBrowseResult);
        Click(res::kProcessBrowseFiles);
    });
    services.ExpectFileOpen(InFolder(kConfigRequest, scratch.Text("cfg")), {});
    services.ExpectFileSave(InFolder(kResultRequest, scratch.Text("out")), {});
    services.ExpectFileOpen(InFolder(kFilesRequest, scratch.Text("data")),
                            {scratch.Text("cfg/test.cfg")});
    services.ExpectFileOpen(InFolder(kFilesRequest, scratch.Text("cfg")), {});
    TProcess other{services, nullptr};
    ExecuteWith(other, [&] {
        for (int button : {res::kProcessBrowseConfig, res::kProcessBrowseResult,
                           res::kProcessBrowseFiles, res::kProcessBrowseFiles})
            testing::Click(other, button);
    });
}

using testing::Completions;

// The values of the runs started and of the files picked, the latest first,
// ten at most, offered while the user types what they hold.
TEST_F(ProcessForm, FieldsOfferTheirLastTenValuesWhileTyping) {
    std::vector<std::string> results;
    services.ExpectFileOpen(kConfigRequest, {scratch.Text("cfg/test.cfg")});
    ExecuteWith(form, [&] {
        EXPECT_TRUE(Completions(form, res::kProcessResultFile).empty());
        Click(res::kProcessBrowseConfig);
        EXPECT_EQ(Completions(form, res::kProcessConfigFile),
                  std::vector<std::string>{scratch.Text("cfg/test.cfg")});
        for (int i = 0; i < 12; ++i) {
            results.insert(results.begin(), scratch.Text("out/r" + std::to_string(i) + ".txt"));
            FillDefaults(scratch.Text("data/a.dat"));
            form.SetPathText(res::kProcessResultFile, results.front());
            Click(res::kProcessButton);
            ASSERT_TRUE(RunEnds());
        }
        // A press that starts no run uses nothing.
        form.SetPathText(res::kProcessDataFiles, "");
        Click(res::kProcessButton);
    });
    results.resize(10);
    ExecuteWith(form, [&] {
        EXPECT_EQ(Completions(form, res::kProcessResultFile), results);
        EXPECT_EQ(Completions(form, res::kProcessConfigFile),
                  std::vector<std::string>{scratch.Text("cfg/test.cfg")});
        EXPECT_EQ(Completions(form, res::kProcessDataFiles),
                  std::vector<std::string>{scratch.Text("data/a.dat")});
        form.SetFocus(res::kProcessResultFile);
        testing::Type(form, res::kProcessResultFile, "/R1");  // letters without regard to case
        EXPECT_EQ(testing::ShownCompletions(form, res::kProcessResultFile),
                  (std::vector<std::string>{results[0], results[1]}));  // r11 and r10
    });
}

// ---- Typing while values are offered --------------------------------------------

// Keys and clicks reach the form as the window system delivers them: through
// its window, where an open popup would take them first.
class Typing : public ProcessForm {
  protected:
    void Type(std::string_view text) { testing::TypeInWindow(form, text); }
    void Press(testing::TKey key) { testing::PressKeyInWindow(form, key); }
    void ClickOn(int id) { testing::ClickInWindow(form, id); }
    bool Offered(int id) const { return testing::CompletionsOpen(form, id); }
};

// A user types each path and goes on with Tab or a click, then clicks
// Process: on the first run, when nothing is remembered, and on the next,
// when each field offers what the first one used while it is typed.
TEST_F(Typing, TabAndClicksGoOnWhileValuesAreOffered) {
    const std::string config = scratch.Text("cfg/test.cfg");
    const std::string result = scratch.Text("out/result.txt");
    const std::string data = scratch.Text("data/a.dat");
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::filesystem::remove(scratch.Path("out/result.txt"));
        ExecuteWith(form, [&] {
            ASSERT_EQ(form.FocusedId(), res::kProcessConfigFile);
            Type(config);
            EXPECT_EQ(Offered(res::kProcessConfigFile), run == 2);
            Press(testing::TKey::Tab);
            EXPECT_FALSE(Offered(res::kProcessConfigFile));
            EXPECT_EQ(form.FocusedId(), res::kProcessBrowseConfig);
            EXPECT_EQ(Text(res::kProcessConfigFile), config);
            ClickOn(res::kProcessResultFile);
            Type(result);
            EXPECT_EQ(Offered(res::kProcessResultFile), run == 2);
            ClickOn(res::kProcessDataFiles);
            EXPECT_FALSE(Offered(res::kProcessResultFile));
            ASSERT_EQ(form.FocusedId(), res::kProcessDataFiles);
            Type(data);
            EXPECT_EQ(Offered(res::kProcessDataFiles), run == 2);
            ClickOn(res::kProcessButton);
            EXPECT_FALSE(Offered(res::kProcessDataFiles));
            ASSERT_TRUE(RunEnds());
            EXPECT_EQ(Text(res::kProcessStatus), "Processing Complete");
            EXPECT_EQ(Text(res::kProcessResultFile), result);
            EXPECT_EQ(Text(res::kProcessDataFiles), data);
        });
        EXPECT_EQ(Result(), std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\n");
    }
}

struct TOfferedKeyCase {
    const char* Name;
    testing::TKey Key;
    int Downs;         // Down presses before the key
    const char* Text;  // the config field afterwards; "{typed}", "{first}"
    int Focus;         // 0: the form closed
    const char* Status;
};

constexpr TOfferedKeyCase kOfferedKeyCases[] = {
    {"TabMovesOnWithTheTypedText", TKey::Tab, 0, "{typed}", res::kProcessBrowseConfig, ""},
    {"BacktabMovesBack", TKey::Backtab, 0, "{typed}", res::kProcessHelp, ""},
    {"EnterPressesProcess", TKey::Return, 0, "{typed}", res::kProcessResultFile,
     "No Result File Entered"},
    {"EscapeClosesTheForm", TKey::Escape, 0, "{typed}", 0, ""},
    {"DownTakesAValueTabMovesOnWithIt", TKey::Tab, 1, "{first}", res::kProcessBrowseConfig, ""},
    {"DownAndUpBringBackTheTypedText", TKey::Up, 1, "{typed}", res::kProcessConfigFile, ""},
};

class OfferedKey : public Typing, public ::testing::WithParamInterface<TOfferedKeyCase> {};

// Keys do with the list open what they do without it; Up and Down move
// through it.
TEST_P(OfferedKey, DoesWhatItDoesWithoutTheList) {
    const TOfferedKeyCase& c = GetParam();
    const std::string first = scratch.Text("cfg/test.cfg");
    services.UserSettings().WriteList("ProcessForm/ConfigHistory",
                                      {first, scratch.Text("cfg/test-of-line-3.cfg")});
    const std::string typed = scratch.Text("cfg/te");
    std::string text;
    const int result = ExecuteWith(form, [&] {
        Type(typed);
        ASSERT_TRUE(Offered(res::kProcessConfigFile));
        EXPECT_EQ(testing::ShownCompletions(form, res::kProcessConfigFile).size(), 2u);
        for (int i = 0; i < c.Downs; ++i) Press(TKey::Down);
        Press(c.Key);
        EXPECT_EQ(Offered(res::kProcessConfigFile), c.Key == TKey::Up);
        text = Text(res::kProcessConfigFile);
        if (!c.Focus) return;
        EXPECT_TRUE(form.IsOpen());
        EXPECT_EQ(form.FocusedId(), c.Focus);
        EXPECT_EQ(Text(res::kProcessStatus), c.Status);
    });
    EXPECT_EQ(text, std::string_view(c.Text) == "{first}" ? first : typed);
    if (!c.Focus) {
        EXPECT_EQ(result, kIdCancel);
    }
}

INSTANTIATE_TEST_SUITE_P(ProcessForm, OfferedKey, ::testing::ValuesIn(kOfferedKeyCases),
                         quelt::testing_support::CaseName);

// A click on a value takes it; a click on a button presses the button.
TEST_F(Typing, AClickLandsWhereItIsAimed) {
    const std::string picked = scratch.Text("cfg/test.cfg");
    services.UserSettings().WriteList("ProcessForm/ConfigHistory", {picked});
    services.ExpectHelp("", THelpCommand::Context, 2);
    ExecuteWith(form, [&] {
        Type(scratch.Text("cfg/t"));
        ASSERT_TRUE(Offered(res::kProcessConfigFile));
        ASSERT_EQ(testing::ShownCompletions(form, res::kProcessConfigFile).size(), 1u);
        testing::ClickCompletion(form, res::kProcessConfigFile, 0);
        EXPECT_FALSE(Offered(res::kProcessConfigFile));
        EXPECT_EQ(Text(res::kProcessConfigFile), picked);
        EXPECT_EQ(form.FocusedId(), res::kProcessConfigFile);

        Type("x");
        ASSERT_FALSE(Offered(res::kProcessConfigFile));  // nothing holds it
        Press(TKey::Backspace);
        ASSERT_TRUE(Offered(res::kProcessConfigFile));
        ClickOn(res::kProcessHelp);
        EXPECT_FALSE(Offered(res::kProcessConfigFile));
        EXPECT_EQ(services.Calls().back().What.rfind("Help", 0), 0u)
            << services.Calls().back().What;
    });
}

// ---- Dropped files -----------------------------------------------------------

struct TDropCase {
    const char* Name;
    std::vector<const char*> Files;  // relative to the scratch folder
    int Field;                       // the field filled; 0: the drop is refused
    const char* Text;                // what it shows; "{root}" is the scratch folder
    int Focus;
};

// The files decide the field. One file ending in .cfg, in small or capital letters, goes to the
// config field; other files of one folder go to the data field. Two config files, a mixture, files
// of two folders, a folder or a missing file refuse the whole drop. The expected text quotes a
// path that holds a blank.
const TDropCase kDropCases[] = {
    {"ConfigFile",
     {"cfg/test.cfg"},
     res::kProcessConfigFile,
     "{root}/cfg/test.cfg",
     res::kProcessResultFile},
    {"ConfigFileInCapitals",
     {"cfg/UPPER.CFG"},
     res::kProcessConfigFile,
     "{root}/cfg/UPPER.CFG",
     res::kProcessResultFile},
    {"DataFiles",
     {"data/a.dat", "data/b.dat"},
     res::kProcessDataFiles,
     "{root}/data a.dat b.dat",
     res::kProcessButton},
    {"DataFileInAFolderWithABlank",
     {"line 3/part a.dat"},
     res::kProcessDataFiles,
     "\"{root}/line 3/part a.dat\"",
     res::kProcessButton},
    {"FilesOfAnyOtherName",
     {"data/notes.txt"},
     res::kProcessDataFiles,
     "{root}/data/notes.txt",
     res::kProcessButton},
    {"TwoConfigFiles", {"cfg/test.cfg", "cfg/UPPER.CFG"}, 0, "", 0},
    {"ConfigAndDataFiles", {"cfg/test.cfg", "data/a.dat"}, 0, "", 0},
    {"DataFilesOfTwoFolders", {"data/a.dat", "line 3/part a.dat"}, 0, "", 0},
    {"Folder", {"data"}, 0, "", 0},
    {"FolderNamedLikeAConfig", {"folder.cfg"}, 0, "", 0},
    {"FileThatIsGone", {"data/gone.dat"}, 0, "", 0},
};

class Drop : public ProcessForm, public ::testing::WithParamInterface<TDropCase> {
  protected:
    Drop() {
        scratch.Write("cfg/UPPER.CFG", testing::kConfig);
        scratch.Write("line 3/part a.dat", testing::DataFile());
        scratch.Write("data/notes.txt", "notes");
        std::filesystem::create_directories(scratch.Path("folder.cfg"));
    }
    std::string Root(std::string_view text) const {
        std::string out(text);
        // (The scratch folder's text ends with its separator.)
        if (const std::size_t at = out.find("{root}/"); at != std::string::npos)
            out.replace(at, 7, scratch.Text(""));
        return out;
    }
};

// Taken as the field's Browse takes a choice; refused by the cursor and,
// dropped all the same, not taken in part.
TEST_P(Drop, FillsTheFieldItsFilesAreForOrIsRefused) {
    const TDropCase& c = GetParam();
    std::vector<std::string> files;
    for (const char* file : c.Files) files.push_back(scratch.Text(file));
    ExecuteWith(form, [&] {
        Fill("typed.cfg", "typed.txt", "typed.dat");
        const bool taken = testing::DragFiles(form.Control(res::kProcessResultFile), files);
        EXPECT_EQ(taken, c.Field != 0);
        EXPECT_EQ(testing::DropFiles(form.Window(), files), taken);
        for (int field :
             {res::kProcessConfigFile, res::kProcessResultFile, res::kProcessDataFiles}) {
            const std::string before = field == res::kProcessConfigFile   ? "typed.cfg"
                                       : field == res::kProcessResultFile ? "typed.txt"
                                                                          : "typed.dat";
            EXPECT_EQ(Text(field), field == c.Field ? Root(c.Text) : before) << field;
        }
        EXPECT_EQ(Text(res::kProcessDescription),
                  c.Field == res::kProcessConfigFile ? "Bore 12 of the test part" : "");
        if (c.Focus) {
            EXPECT_EQ(form.FocusedId(), c.Focus);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(ProcessForm, Drop, ::testing::ValuesIn(kDropCases),
                         quelt::testing_support::CaseName);

// Dropped files run as files picked through Browse do.
TEST_F(ProcessForm, DroppedFilesRun) {
    ExecuteWith(form, [&] {
        ASSERT_TRUE(testing::DropFiles(form.Window(), {scratch.Text("cfg/test.cfg")}));
        form.SetPathText(res::kProcessResultFile, scratch.Text("out/result.txt"));
        ASSERT_TRUE(testing::DropFiles(form.Window(),
                                       {scratch.Text("data/b.dat"), scratch.Text("data/a.dat")}));
        Click(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
        EXPECT_EQ(Text(res::kProcessStatus), "Processing Complete");
    });
    EXPECT_EQ(Result(),
              std::string(testing::kHeaderRow) + "b.dat,12.1,-0.2\r\na.dat,12.345,0.005\r\n");
}

struct TDescriptionCase {
    const char* Name;
    const char* Content;  // nullptr: the file does not exist
    const char* Want;
};

// The long line has 79 digits and then XYZ, 82 characters in all, and is shown without its last
// three. An empty file and a missing one both give an empty description and no message.
constexpr TDescriptionCase kDescriptionCases[] = {
    {"FirstLineWithoutItsLineEnd", "Flange of part 4711\r\n2\r\n", "Flange of part 4711"},
    {"LoneLineFeed", "Flange\n2\n", "Flange"},
    {"LongLineCutTo79",
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678XYZ\r\n1\r\n",
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678"},
    {"EmptyFile", "", ""},
    {"Unreadable", nullptr, ""},
};

class Description : public ProcessForm, public ::testing::WithParamInterface<TDescriptionCase> {};

TEST_P(Description, ShowsTheFirstLineOfThePickedConfigFile) {
    const TDescriptionCase& c = GetParam();
    // A row without content writes nothing, so the picked name is that of a file that does not
    // exist.
    if (c.Content) scratch.Write("cfg/picked.cfg", c.Content);
    // A good file is picked first, so there is an old description that the second pick has to
    // replace or clear.
    services.ExpectFileOpen(kConfigRequest, {scratch.Text("cfg/test.cfg")});
    services.ExpectFileOpen(InFolder(kConfigRequest, scratch.Text("cfg")),
                            {scratch.Text("cfg/picked.cfg")});
    ExecuteWith(form, [&] {
        Click(res::kProcessBrowseConfig);
        EXPECT_EQ(Text(res::kProcessDescription), "Bore 12 of the test part");
        Click(res::kProcessBrowseConfig);
        EXPECT_EQ(Text(res::kProcessDescription), c.Want);
        // The path is taken even when the file gave no description; reading it is the run's
        // business.
        EXPECT_EQ(Text(res::kProcessConfigFile), scratch.Text("cfg/picked.cfg"));
    });
}

INSTANTIATE_TEST_SUITE_P(ProcessForm, Description, ::testing::ValuesIn(kDescriptionCases),
                         quelt::testing_support::CaseName);

TEST_F(ProcessForm, SeveralDataFilesGiveTheFolderAndTheNames) {
    services.ExpectFileOpen(kFilesRequest,
                            {scratch.Text("data/a.dat"), scratch.Text("data/b.dat")});
    ExecuteWith(form, [&] {
        Click(res::kProcessBrowseFiles);
        // Folder first, then the bare names, parted by blanks. This is also the form in which
        // other tests type several files by hand.
        EXPECT_EQ(Text(res::kProcessDataFiles), scratch.Text("data") + " a.dat b.dat");
    });
}

// ---- Help ---------------------------------------------------------------------

TEST_F(ProcessForm, HelpAsksForContext2WithTheWholeSettingReadAnew) {
    // 136 characters long, to show that the setting is passed on uncut.
    const std::string longPath = "/opt/" + std::string(120, 'h') + "/quelt.html";
    services.SetSetting("Application", "HelpDir", longPath);
    services.ExpectHelp(longPath, THelpCommand::Context, 2);
    services.ExpectHelp("/usr/share/quelt/help.html", THelpCommand::Context, 2);
    ExecuteWith(form, [&] {
        // Gives the default style to Help by hand, so that the checks below can see the click hand
        // it back to Process.
        form.SetButtonStyle(res::kProcessHelp, TButtonStyle::DefPush);
        Click(res::kProcessHelp);
        EXPECT_FALSE(form.IsDefaultButton(res::kProcessHelp));
        EXPECT_TRUE(form.IsDefaultButton(res::kProcessButton));
        // Enter must now reach Process and not Help. With the fields still empty the press stops
        // at the config check, which shows on the status line.
        Enter(res::kProcessDataFiles);
        EXPECT_EQ(Text(res::kProcessStatus), "No Config File Entered");
        EXPECT_EQ(form.FocusedId(), res::kProcessConfigFile);

        // Changed while the form is open: the second click must pass on the new path, so the form
        // may not keep the first one.
        services.SetSetting("Application", "HelpDir", "/usr/share/quelt/help.html");
        Click(res::kProcessHelp);
    });
}

TEST_F(ProcessForm, HelpWithoutASettingGivesTheViewerAnEmptyName) {
    services.ExpectHelp("", THelpCommand::Context, 2);
    ExecuteWith(form, [&] { Click(res::kProcessHelp); });
}

// ---- Process: the checks --------------------------------------------------------

struct TVerifyCase {
    // One press of Process on the given texts, with the status and focus it must leave.
    const char* Name;
    const char* Config;
    const char* Result;
    const char* Files;
    const char* Status;
    int Focus;
};

// The fields are checked in the order config, result, data files, and the first empty one is
// named. With all three empty that is the config field.
constexpr TVerifyCase kVerifyCases[] = {
    {"AllEmpty", "", "", "", "No Config File Entered", res::kProcessConfigFile},
    {"NoConfig", "", "r.txt", "*.dat", "No Config File Entered", res::kProcessConfigFile},
    {"NoResult", "c.cfg", "", "*.dat", "No Result File Entered", res::kProcessResultFile},
    {"NoFiles", "c.cfg", "r.txt", "", "No Files To Process", res::kProcessDataFiles},
};

class Verify : public ProcessForm, public ::testing::WithParamInterface<TVerifyCase> {};

TEST_P(Verify, EmptyFieldIsNamedOnTheStatusLine) {
    const TVerifyCase& c = GetParam();
    ExecuteWith(form, [&] {
        Fill(c.Config, c.Result, c.Files);
        // Starts the focus away from the three fields, so the focus found later was put there by
        // the check.
        form.SetFocus(res::kProcessHelp);
        Click(res::kProcessButton);
        EXPECT_EQ(Text(res::kProcessStatus), c.Status);
        EXPECT_EQ(form.FocusedId(), c.Focus);
        EXPECT_FALSE(form.RunInProgress());
        EXPECT_TRUE(form.IsEnabled(res::kProcessButton));
    });
}

INSTANTIATE_TEST_SUITE_P(ProcessForm, Verify, ::testing::ValuesIn(kVerifyCases),
                         quelt::testing_support::CaseName);

TEST_F(ProcessForm, FieldsOfBlanksPassTheCheck) {
    ExecuteWith(form, [&] {
        Fill(" ", " ", " ");
        Click(res::kProcessButton);
        // Visible because the click only posts the first step; no step runs before events are
        // pumped. The word is compared as the form spells it.
        EXPECT_EQ(Text(res::kProcessStatus), "Verifying Infomation");
        ASSERT_TRUE(RunEnds());
        // A blank counts as text for the check, so the run starts and then fails on a config file
        // named " ".
        EXPECT_EQ(Text(res::kProcessStatus), "Error Processing Config File");
        EXPECT_EQ(form.FocusedId(), res::kProcessConfigFile);
    });
}

// ---- Whole runs ---------------------------------------------------------------

TEST_F(ProcessForm, RunPickedThroughTheDialogsWritesOneRowPerFile) {
    const std::filesystem::path before = std::filesystem::current_path();
    services.ExpectFileOpen(kConfigRequest, {scratch.Text("cfg/test.cfg")});
    services.ExpectFileSave(kResultRequest, {scratch.Text("out/result.txt")});
    services.ExpectFileOpen(kFilesRequest,
                            {scratch.Text("data/a.dat"), scratch.Text("data/b.dat")});
    ExecuteWith(form, [&] {
        Click(res::kProcessBrowseConfig);
        Click(res::kProcessBrowseResult);
        Click(res::kProcessBrowseFiles);
        ASSERT_EQ(form.FocusedId(), res::kProcessButton);
        Enter(res::kProcessButton);
        EXPECT_EQ(Text(res::kProcessStatus), "Verifying Infomation");
        EXPECT_TRUE(form.RunInProgress());
        EXPECT_FALSE(form.IsEnabled(res::kProcessButton));
        // Not on Cancel, where Enter would close the form.
        EXPECT_EQ(form.FocusedId(), res::kProcessDataFiles);
        ASSERT_TRUE(RunEnds());
        EXPECT_EQ(Text(res::kProcessStatus), "Processing Complete");
        EXPECT_TRUE(form.IsEnabled(res::kProcessButton));
        EXPECT_EQ(form.FocusedId(), res::kProcessButton);
        // The next Enter runs the batch again.
        Enter(res::kProcessButton);
        EXPECT_TRUE(form.IsOpen());
        EXPECT_TRUE(form.RunInProgress());
        ASSERT_TRUE(RunEnds());
        EXPECT_EQ(Text(res::kProcessStatus), "Processing Complete");
    });
    EXPECT_EQ(Result(),
              std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\nb.dat,12.1,-0.2\r\n");
    // The form leaves the current folder alone.
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(ProcessForm, NamesAndFoldersWithBlanksReachTheRunIntact) {
    scratch.Write("line 3/part a.dat", testing::DataFile("1.5", "0.5"));
    scratch.Write("line 3/b.dat", testing::DataFile("2.5", "0.25"));
    services.ExpectFileOpen(kFilesRequest,
                            {scratch.Text("line 3/part a.dat"), scratch.Text("line 3/b.dat")});
    // The second click finds the folder of the first pick remembered, blank included.
    services.ExpectFileOpen(InFolder(kFilesRequest, scratch.Text("line 3")),
                            {scratch.Text("line 3/part a.dat")});
    ExecuteWith(form, [&] {
        Click(res::kProcessBrowseFiles);
        // The parts are quoted separately and only where needed: the folder and "part a.dat" hold
        // a blank, b.dat does not.
        EXPECT_EQ(Text(res::kProcessDataFiles),
                  "\"" + scratch.Text("line 3") + "\" \"part a.dat\" b.dat");
        // Reads the field before it is refilled, so the text the dialog produced is run unchanged
        // while config and result are added.
        FillDefaults(Text(res::kProcessDataFiles));
        Click(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
        EXPECT_EQ(Result(),
                  std::string(testing::kHeaderRow) + "part a.dat,1.5,0.5\r\nb.dat,2.5,0.25\r\n");

        // One file with a blank: its whole path, run as a pattern.
        Click(res::kProcessBrowseFiles);
        EXPECT_EQ(Text(res::kProcessDataFiles), "\"" + scratch.Text("line 3/part a.dat") + "\"");
        Click(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
        // One row where the run before left two, so the earlier result was replaced.
        EXPECT_EQ(Result(), std::string(testing::kHeaderRow) + "part a.dat,1.5,0.5\r\n");
    });
}

// Guards against a limit on the length of the selection: sixty picked files have to come back as
// sixty rows in the order picked.
TEST_F(ProcessForm, SelectionOfAnyLengthIsRunWhole) {
    std::vector<std::string> chosen;
    std::string rows;
    for (int i = 0; i < 60; ++i) {
        // Counting from 1000 keeps four digits in the number, so the names have equal length: 27
        // characters, the number and ".dat" make 35.
        const std::string name = "measurement-of-part-number-" + std::to_string(1000 + i) + ".dat";
        scratch.Write("data/" + name, testing::DataFile("1.0", "0.0"));
        chosen.push_back(scratch.Text("data/" + name));
        rows += name + ",1.0,0.0\r\n";
    }
    services.ExpectFileOpen(kFilesRequest, chosen);
    ExecuteWith(form, [&] {
        Click(res::kProcessBrowseFiles);
        const std::string list = Text(res::kProcessDataFiles);
        // With a blank each, the 60 names alone take 60 times 36, or 2160 characters. This makes
        // sure the list stays long enough for the test to mean something.
        EXPECT_GT(list.size(), 2000u);
        FillDefaults(list);
        Click(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
    });
    EXPECT_EQ(Result(), std::string(testing::kHeaderRow) + rows);
}

// An answer to the question about a bad data file and the rows that must follow the header.
struct TQuestionCase {
    const char* Name;
    TAnswer Answer;
    const char* Rows;
};

// Yes puts an error row in the place of the bad file and goes on to b.dat. No writes no such row
// and keeps what was written before the question.
constexpr TQuestionCase kQuestionCases[] = {
    {"YesWritesAnErrorRowAndGoesOn", TAnswer::Yes,
     "a.dat,12.345,0.005\r\nError in processing header for nohead.dat\r\nb.dat,12.1,-0.2\r\n"},
    {"NoEndsTheRun", TAnswer::No, "a.dat,12.345,0.005\r\n"},
};

class Question : public ProcessForm, public ::testing::WithParamInterface<TQuestionCase> {};

TEST_P(Question, DataFileWithoutHeader) {
    const TQuestionCase& c = GetParam();
    services.ExpectMessage("Error In Processing header for nohead.dat\nContinue?", "Error",
                           TButtons::YesNo, TIcon::Exclamation, c.Answer);
    ExecuteWith(form, [&] {
        // The bad file stands in the middle, so the result shows both what came before it and
        // whether the run went on after it.
        FillDefaults(scratch.Text("data") + " a.dat nohead.dat b.dat");
        Click(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
        // Expected for both answers: ending the run by No is not reported as a failure.
        EXPECT_EQ(Text(res::kProcessStatus), "Processing Complete");
        ASSERT_FALSE(services.Calls().empty());
        EXPECT_EQ(services.Calls().back().Owner, form.Window());
    });
    EXPECT_EQ(Result(), std::string(testing::kHeaderRow) + c.Rows);
}

INSTANTIATE_TEST_SUITE_P(ProcessForm, Question, ::testing::ValuesIn(kQuestionCases),
                         quelt::testing_support::CaseName);

// One way for a run to fail, with the box, status, focus and result file it must leave behind.
struct TFailureCase {
    const char* Name;
    const char* Config;  // relative; "cfg/test.cfg" is a good one
    const char* Result;  // relative, or absolute when it starts with '/'
    const char* Files;   // relative to the scratch folder
    const char* Box;     // the error box, or nullptr
    const char* Status;
    int Focus;                    // 0: not looked at
    const char* ResultAfterward;  // "": the header row alone; nullptr: not looked at
};

constexpr TFailureCase kFailureCases[] = {
    {"ConfigRejected", "cfg/empty.cfg", "out/result.txt", "data/a.dat", nullptr,
     "Error Processing Config File", res::kProcessConfigFile,
     "File Name\r\nrows of an earlier run\r\n"},
    {"ConfigMissing", "cfg/none.cfg", "out/result.txt", "data/a.dat", nullptr,
     "Error Processing Config File", res::kProcessConfigFile,
     "File Name\r\nrows of an earlier run\r\n"},
    {"ResultNotOpened", "cfg/test.cfg", "no/such/folder/r.txt", "data/a.dat",
     "Error Opening Result File", "Processing Config File . . .", res::kProcessResultFile, nullptr},
    {"PatternMatchesNothing", "cfg/test.cfg", "out/result.txt", "data/*.xyz",
     "Couldn't Find File to Process", "Processing Complete", 0, ""},
    {"FolderNotSet", "cfg/test.cfg", "out/result.txt", "no/such/folder/*.dat",
     "Couldn't Set Directory for File to Process", "Processing Complete", 0, ""},
    {"ResultNotWritten", "cfg/test.cfg", "/dev/full", "data/a.dat",
     "Error Writing Result File: No space left on device", "Processing Stopped", 0, nullptr},
};

class Failure : public ProcessForm, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(Failure, IsReportedAndEndsTheRun) {
    const TFailureCase& c = GetParam();
    // The device /dev/full can be opened but refuses writes for lack of space, which gives a write
    // error without filling a disk. Where the system has none, the case is skipped.
    if (std::string_view(c.Result) == "/dev/full" && !std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    scratch.Write("cfg/empty.cfg", "");
    // Begins with "File Name" as a result does, so a run replaces it without asking. The rows
    // after it show whether the file was touched.
    scratch.Write("out/result.txt", "File Name\r\nrows of an earlier run\r\n");
    if (c.Box) services.ExpectMessage(c.Box, "Error", TButtons::Ok, TIcon::None, TAnswer::Ok);
    // An absolute name such as /dev/full is used as it is and not joined to the scratch folder.
    const std::string result = c.Result[0] == '/' ? c.Result : scratch.Text(c.Result);
    ExecuteWith(form, [&] {
        Fill(scratch.Text(c.Config), result, scratch.Text(c.Files));
        Click(res::kProcessButton);
        // Also waits out the error box, which the scripted services answer while events are
        // pumped.
        ASSERT_TRUE(RunEnds());
        EXPECT_EQ(Text(res::kProcessStatus), c.Status);
        if (c.Focus) {
            EXPECT_EQ(form.FocusedId(), c.Focus);
        }
        EXPECT_TRUE(form.IsEnabled(res::kProcessButton));
    });
    // "" stands for the header row alone.
    if (c.ResultAfterward) {
        // Looks at the first character to tell an empty text from a given one; the null pointer
        // was sorted out just before.
        const std::string want(*c.ResultAfterward ? std::string_view(c.ResultAfterward)
                                                  : testing::kHeaderRow);
        EXPECT_EQ(Result(), want);
    }
}

INSTANTIATE_TEST_SUITE_P(ProcessForm, Failure, ::testing::ValuesIn(kFailureCases),
                         quelt::testing_support::CaseName);

// An existing file that is no result file is replaced only on Yes; No ends
// the run before anything is written and puts the cursor in the result field,
// and the status line says the run stopped.
struct TReplaceCase {
    const char* Name;
    TAnswer Answer;
    bool Replaced;
    const char* Status;
};

constexpr TReplaceCase kReplaceCases[] = {
    {"YesReplacesIt", TAnswer::Yes, true, "Processing Complete"},
    {"NoKeepsIt", TAnswer::No, false, "Processing Stopped"},
};

// Starts from a result file whose content is not a result, and gives one of the two answers.
class ReplaceResult : public ProcessForm, public ::testing::WithParamInterface<TReplaceCase> {};

TEST_P(ReplaceResult, AsksBeforeAFileThatIsNoResultIsReplaced) {
    const TReplaceCase& c = GetParam();
    scratch.Write("out/result.txt", "my notes\r\n");
    services.ExpectMessage("The Result File exists and is not a result file. Replace it?", "Error",
                           TButtons::YesNo, TIcon::Exclamation, c.Answer);
    ExecuteWith(form, [&] {
        FillDefaults(scratch.Text("data/a.dat"));
        Click(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
        if (!c.Replaced) {
            EXPECT_EQ(form.FocusedId(), res::kProcessResultFile);
        }
        EXPECT_TRUE(form.IsEnabled(res::kProcessButton));
        EXPECT_EQ(Text(res::kProcessStatus), c.Status);
    });
    EXPECT_EQ(Result(), c.Replaced ? std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\n"
                                   : std::string("my notes\r\n"));
}

INSTANTIATE_TEST_SUITE_P(ProcessForm, ReplaceResult, ::testing::ValuesIn(kReplaceCases),
                         quelt::testing_support::CaseName);

// The result field names b.dat, which is also in the list of data files. That file is no result
// either, yet the only message scripted is the error box, so the refusal has to come before the
// question whether to replace it.
TEST_F(ProcessForm, ResultThatIsOneOfTheDataFilesIsRefused) {
    services.ExpectMessage("Error Opening Result File", "Error", TButtons::Ok, TIcon::None,
                           TAnswer::Ok);
    ExecuteWith(form, [&] {
        Fill(scratch.Text("cfg/test.cfg"), scratch.Text("data/b.dat"),
             scratch.Text("data") + " a.dat b.dat");
        Click(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
        EXPECT_EQ(form.FocusedId(), res::kProcessResultFile);
    });
    // Opening the result for writing would have emptied b.dat, so the check for this has to come
    // before the file is opened.
    EXPECT_EQ(scratch.Read("data/b.dat"), testing::DataFile("12.1", "-0.2"));
}

// ---- Result formats -------------------------------------------------------------

struct TFormatCase {
    const char* Name;
    const char* CsvSetting;  // the Options dialog's choice; nullptr: never set
    const char* Result;      // relative to the scratch folder
    const char* Bytes;       // the result file's rows after the header; nullptr: a workbook
};

// The name decides first: an ending .xlsx, also in capitals, gives a workbook whatever the setting
// says. Otherwise the setting chooses the separator, and a missing or unknown value means plain
// CSV. The setting "xlsx" is such an unknown value and does not turn a .csv name into a workbook.
constexpr TFormatCase kFormatCases[] = {
    {"CsvWithoutSetting", nullptr, "out/result.txt", "a.dat,12.345,0.005\r\n"},
    {"CsvSet", "csv", "out/result.txt", "a.dat,12.345,0.005\r\n"},
    {"DecimalCommaSet", "csv-decimal-comma", "out/result.txt", "a.dat;12,345;0,005\r\n"},
    {"UnknownSettingIsCsv", "xlsx", "out/result.csv", "a.dat,12.345,0.005\r\n"},
    {"WorkbookByName", nullptr, "out/result.xlsx", nullptr},
    {"WorkbookWhateverTheSetting", "csv-decimal-comma", "out/Result.XLSX", nullptr},
};

class ResultFormat : public ProcessForm, public ::testing::WithParamInterface<TFormatCase> {};

TEST_P(ResultFormat, FollowsTheNameAndTheSetting) {
    const TFormatCase& c = GetParam();
    // Without a setting nothing is written, so the case runs with the key absent, which is not the
    // same as an empty value.
    if (c.CsvSetting) services.UserSettings().WriteValue("Results/CsvFormat", c.CsvSetting);
    ExecuteWith(form, [&] {
        Fill(scratch.Text("cfg/test.cfg"), scratch.Text(c.Result), scratch.Text("data/a.dat"));
        Click(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
        EXPECT_EQ(Text(res::kProcessStatus), "Processing Complete");
    });
    const std::string bytes = scratch.Read(c.Result);
    // A workbook is a packed file, so it is tested for its kind and not compared byte by byte.
    if (c.Bytes == nullptr) {
        EXPECT_TRUE(LooksLikeWorkbookResult(scratch.Path(c.Result)));
    } else if (std::string_view(c.Bytes).find(';') != std::string_view::npos) {
        // The semicolon form starts with the UTF-8 byte order mark. The literal is split after it
        // because F is a hexadecimal digit: joined, the F of "File" would be read as part of the
        // last escape. In the rows the semicolon parts the fields, which leaves the comma free for
        // the decimals.
        EXPECT_EQ(bytes, std::string("\xEF\xBB\xBF"
                                     "File Name;ADR:12 SY:X ACT;ADR:12 SY:X DEV\r\n") +
                             c.Bytes);
    } else {
        EXPECT_EQ(bytes, std::string(testing::kHeaderRow) + c.Bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(ProcessForm, ResultFormat, ::testing::ValuesIn(kFormatCases),
                         quelt::testing_support::CaseName);

// A workbook that cannot be made or written is told as a CSV file is, and
// an old file of the name stays as it was.
TEST_F(ProcessForm, WorkbookFailuresGiveTheCsvMessages) {
    scratch.Write("out/result.xlsx", "old workbook");
    // A folder of the result's name makes it impossible to create the file there, even for root.
    std::filesystem::create_directories(scratch.Path("out/folder.xlsx"));
    services.ExpectMessage("Error Opening Result File", "Error", TButtons::Ok, TIcon::None,
                           TAnswer::Ok);
    ExecuteWith(form, [&] {
        Fill(scratch.Text("cfg/test.cfg"), scratch.Text("out/folder.xlsx"),
             scratch.Text("data/a.dat"));
        Click(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
        EXPECT_EQ(form.FocusedId(), res::kProcessResultFile);
    });
    // The neighbouring workbook is not the target of this run and must keep its bytes.
    EXPECT_EQ(scratch.Read("out/result.xlsx"), "old workbook");
}

TEST_F(ProcessForm, MendedConfigLoadsAtTheNextPress) {
    // Overwrites the fixture's good config file with an empty one, which a run rejects.
    scratch.Write("cfg/test.cfg", "");
    ExecuteWith(form, [&] {
        FillDefaults(scratch.Text("data/a.dat"));
        Click(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
        EXPECT_EQ(Text(res::kProcessStatus), "Error Processing Config File");
        // Mended while the form stays open with its fields unchanged. The second press must read
        // the file again and not remember the failure.
        scratch.Write("cfg/test.cfg", testing::kConfig);
        Click(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
        EXPECT_EQ(Text(res::kProcessStatus), "Processing Complete");
    });
    EXPECT_EQ(Result(), std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\n");
}

// ---- Runs and other input -----------------------------------------------------

TEST_F(ProcessForm, RunGoesOnWhileAFileDialogIsOpen) {
    bool completeWhileOpen = false;
    // The function runs while the scripted dialog counts as open; the empty list then cancels it.
    // Pumping events inside it stands for the event loop of a real dialog.
    services.ExpectFileSave(kResultRequest, {}, [&] {
        completeWhileOpen =
            PumpUntil([&] { return Text(res::kProcessStatus) == "Processing Complete"; });
    });
    ExecuteWith(form, [&] {
        FillDefaults(scratch.Text("data") + " a.dat b.dat");
        Click(res::kProcessButton);
        // Clicked without waiting for the run, so its posted steps are still to come when the
        // dialog opens.
        Click(res::kProcessBrowseResult);
        // The cancelled dialog puts the focus in its field, although the run has finished in the
        // meantime.
        EXPECT_EQ(form.FocusedId(), res::kProcessResultFile);
        EXPECT_TRUE(form.IsDefaultButton(res::kProcessButton));
    });
    EXPECT_TRUE(completeWhileOpen);
    EXPECT_EQ(Result(),
              std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\nb.dat,12.1,-0.2\r\n");
}

TEST_F(ProcessForm, SecondStartIsRefusedWhileARunIsInProgress) {
    ExecuteWith(form, [&] {
        FillDefaults(scratch.Text("data") + " a.dat b.dat");
        Click(res::kProcessButton);
        ASSERT_TRUE(form.RunInProgress());
        EXPECT_FALSE(form.IsEnabled(res::kProcessButton));
        // Text typed meanwhile does not reach the running run, and neither
        // Enter nor the command itself starts a second one.
        Fill(scratch.Text("cfg/test.cfg"), scratch.Text("out/second.txt"),
             scratch.Text("data/b.dat"));
        Enter(res::kProcessDataFiles);
        // Goes past the disabled button, so the command itself has to refuse while a run is in
        // progress.
        form.Dispatch(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
        EXPECT_EQ(Text(res::kProcessStatus), "Processing Complete");
    });
    // The run works on what the fields held when Process was pressed: its own two files, written
    // to its own result.
    EXPECT_EQ(Result(),
              std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\nb.dat,12.1,-0.2\r\n");
    // Neither attempt may have created the second result, even as an empty file.
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("out/second.txt")));
}

TEST_F(ProcessForm, ClosingBetweenTwoStepsAbandonsTheRunAndKeepsItsRows) {
    scratch.Write("data/c.dat", testing::DataFile("3.0", "0.3"));
    // Counts the looks for a next file. With a, b and c in the list, the third comes after the
    // rows of a and b have been written.
    int nextFiles = 0;
    // Cancel is pressed when the third file is to be looked for.
    form.Bind(kCmNextFile, [&] {
        // Closes the form from within a step of the run, which must then post no further one. The
        // first two looks are handed on to the form's own handler.
        if (++nextFiles == 3)
            Click(kIdCancel);
        else
            form.CmNextFile();
    });
    ExecuteWith(form, [&] {
        FillDefaults(scratch.Text("data") + " a.dat b.dat c.dat");
        Click(res::kProcessButton);
        // Waits for the form to close rather than for the run to end, as the run is cut short
        // here.
        PumpUntil([&] { return !form.IsOpen(); });
    });
    // Abandoning has to reset the run's state, or the next opening would refuse to start one.
    EXPECT_FALSE(form.RunInProgress());
    EXPECT_EQ(Result(),
              std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\nb.dat,12.1,-0.2\r\n");

    // The next opening starts afresh and may write the same result file.
    form.Bind(kCmNextFile, &TProcess::CmNextFile);
    // The file of the abandoned run must have been closed with its rows written, since this
    // opening replaces it with a result of its own.
    ExecuteWith(form, [&] {
        EXPECT_TRUE(form.IsEnabled(res::kProcessButton));
        EXPECT_EQ(Text(res::kProcessStatus), "");
        FillDefaults(scratch.Text("data/c.dat"));
        Click(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
    });
    EXPECT_EQ(Result(), std::string(testing::kHeaderRow) + "c.dat,3.0,0.3\r\n");
}

// Relative paths are taken from the folder the program was started in, at
// every run, whatever the current folder is meanwhile.
TEST_F(ProcessForm, RelativePathsAreTakenFromTheStartFolderAtEveryRun) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(scratch.Path("out"));
    TProcess started{services, nullptr, scratch.Text("")};
    for (const char* files : {"data/?.dat", "data a.dat b.dat"}) {
        ExecuteWith(started, [&] {
            started.SetPathText(res::kProcessConfigFile, "cfg/test.cfg");
            started.SetPathText(res::kProcessResultFile, "relative.txt");
            started.SetPathText(res::kProcessDataFiles, files);
            for (int run = 0; run < 2; ++run) {
                testing::Click(started, res::kProcessButton);
                ASSERT_TRUE(PumpUntil([&] { return !started.RunInProgress(); }));
                EXPECT_EQ(started.GetPathText(res::kProcessStatus), "Processing Complete")
                    << files << " run " << run;
                EXPECT_EQ(std::filesystem::current_path(), scratch.Path("out"));
                EXPECT_EQ(
                    scratch.Read("relative.txt"),
                    std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\nb.dat,12.1,-0.2\r\n");
            }
        });
    }
    std::filesystem::current_path(before);
}

}  // namespace
}  // namespace quelt
