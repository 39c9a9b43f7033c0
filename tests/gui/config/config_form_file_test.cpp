// The Configuration form's File menu: set-up, New, Open, Save, Save As, Exit
// and closing, the change prompt guarding the entries, the file name display,
// the wait cursor, and bytes kept as they were read.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include "config_form_fixture.h"
#include "platform/frame_window.h"
#include "platform/window.h"
#include "tests/support/print_case.h"

namespace quelt::config_test {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

using namespace std::literals;
namespace fs = std::filesystem;

// Entry lines as the form lists them and as a file holds them, less the line end: the address
// right-aligned in four places, the letter, then six mark columns, with tabs between. An X stands
// in a marked column and a blank in an unmarked one, so kActual gives the first column and
// kNominal the second, as in k30R. The padding also puts 7 ahead of 12 when the lines are compared
// as text.
constexpr std::string_view k7D = "   7\tD\tX\t \t \t \t \t ";
constexpr std::string_view k12Z = "  12\tZ\tX\t \t \t \t \t ";
constexpr std::string_view k30R = "  30\tR\t \tX\t \t \t \t ";

// Base of the test classes here. A test first queues the messages and dialogs it expects on
// services, with their answers, then sends the command, and checks that PendingExpectations() is
// back at 0, which shows that each queued one did come up.
class FileCommandTest : public ConfigFormFixture {
  protected:
    // The file name as the form shows it, and its tooltip.
    std::string ShownName() const { return testing::ShownText(form, res::kConfigFileName); }
    // The shown name may be shortened to fit, so the tooltip is checked apart from it: it has to
    // carry the whole path.
    std::string NameTip() const { return testing::ToolTipOf(form, res::kConfigFileName); }
    // The files (not folders) of the scratch folder, hidden ones too.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.Path()))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        // A directory iterator gives its entries in no set order; sorting makes the list fit for
        // comparing with a fixed one.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Queues the change prompt and its answer. It has to be called before the command that raises
    // the prompt, since the answer is needed while that command is still running.
    void ExpectPrompt(TAnswer answer) {
        services.ExpectMessage(kChangedText, "Information", TButtons::YesNoCancel, TIcon::Question,
                               answer);
    }
    // The same message serves a failed read and a failed write, so tests of both use this.
    void ExpectOpenError() {
        services.ExpectMessage("File open error", "Error", TButtons::Ok, TIcon::None, TAnswer::Ok);
    }
    // Save under the current name raises this question when the file on disk is not as it was
    // opened, a removed file included. Save As does not raise it.
    void ExpectReplacePrompt(TAnswer answer) {
        services.ExpectMessage("The Config File has changed since it was opened. Replace it?",
                               "Information", TButtons::YesNo, TIcon::Question, answer);
    }
    // Asks the window and not the form object, which outlives its closing and can still be queried
    // by the test.
    bool Closed() const { return !testing::IsShown(form.Window()); }
};

// ---- Set-up ------------------------------------------------------------------

TEST_F(FileCommandTest, FreshFormIsUntitledEmptyAndUnchanged) {
    RunForm([&] {
        EXPECT_EQ(form.FileName(), "Untitled");
        EXPECT_EQ(ShownName(), "Untitled");
        EXPECT_FALSE(form.IsChanged());
        EXPECT_TRUE(form.EntryLines().empty());
        // A form just made has an empty description, while New leaves one blank in it; the two
        // states save to different bytes.
        EXPECT_EQ(Text(res::kConfigDescription), "");
        EXPECT_EQ(Text(res::kConfigAddress), "");
        EXPECT_FALSE(form.IsEnabled(res::kConfigDelete));
        EXPECT_TRUE(form.IsDefaultButton(res::kConfigEnter));
        EXPECT_EQ(form.FocusedId(), res::kConfigAddress);
    });
}

// ---- Save and Save As ------------------------------------------------------------

TEST_F(FileCommandTest, SaveOnAFreshFormAsksForANameThenWrites) {
    const std::string path = Path("new.cfg");
    RunForm([&] {
        // Marks in the first and the fifth column, so that the expected bytes below also show that
        // the marks land in their own columns.
        EnterEntry("12", "Z", {kActual, kDeviation});
        services.ExpectFileSave(kSaveRequest, {path});
        // Moves the focus off the address field, where a fresh form has it. Without this the focus
        // check after the save would hold even if Save never moved it.
        form.SetFocus(res::kConfigDescription);
        form.Dispatch(res::kCmFileSave);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        // The file layout in full: the description line, here empty, the number of lines, then the
        // entry lines, each ended by CR LF.
        EXPECT_EQ(ReadBytes(path), "\r\n1\r\n  12\tZ\tX\t \t \t \tX\t \r\n");
        EXPECT_EQ(form.FileName(), path);
        EXPECT_EQ(NameTip(), path);
        EXPECT_FALSE(form.IsChanged());
        EXPECT_EQ(form.FocusedId(), res::kConfigAddress);
        // The wait cursor was up for the write, and is down again.
        EXPECT_EQ(services.WaitBegins, 1);
        EXPECT_EQ(services.WaitCursorDepth(), 0);
    });
}

TEST_F(FileCommandTest, SaveWritesUnderTheCurrentNameWithoutAsking) {
    const std::string path = Put("a.cfg", FileText("Bore", {std::string(k7D)}));
    RunForm([&] {
        Open(path);
        EnterEntry("12", "Z", {kActual});
        // No dialog is queued here: the name has to come from the form, which took it over on
        // Open.
        form.Dispatch(res::kCmFileSave);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(ReadBytes(path), FileText("Bore", {std::string(k7D), std::string(k12Z)}));
        EXPECT_FALSE(form.IsChanged());
    });
}

TEST_F(FileCommandTest, SaveAsCancelledKeepsNameFlagAndFile) {
    const std::string text = FileText("Bore", {std::string(k7D)});
    const std::string path = Put("a.cfg", text);
    RunForm([&] {
        Open(path);
        EnterEntry("12", "Z", {kActual});
        // An empty list of names stands for a cancelled dialog.
        services.ExpectFileSave(kSaveRequest, {});
        form.Dispatch(res::kCmFileSaveAs);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(form.FileName(), path);
        EXPECT_TRUE(form.IsChanged());
        // Compared with the text before the entry was made, so a write to the old name ahead of
        // the dialog would show.
        EXPECT_EQ(ReadBytes(path), text);
    });
}

TEST_F(FileCommandTest, SaveAsWritesUnderTheNewNameAndKeepsIt) {
    const std::string from = Put("a.cfg", FileText("Bore", {std::string(k7D)}));
    const std::string to = Path("b.cfg");
    RunForm([&] {
        // The form is unchanged when Save As is sent; it writes all the same, as a copy under a
        // new name is wanted even without edits.
        Open(from);
        services.ExpectFileSave(kSaveRequest, {to});
        form.Dispatch(res::kCmFileSaveAs);
        EXPECT_EQ(ReadBytes(to), FileText("Bore", {std::string(k7D)}));
        EXPECT_EQ(form.FileName(), to);
    });
}

// One command on an emptied list, with or without a file name. FocusToAddress is true just for
// Save on a titled form; in the other three cases the focus stays in the description, where the
// test put it.
struct EmptyListCase {
    const char* Name;
    int Command;
    bool Titled;
    bool FocusToAddress;
};

constexpr EmptyListCase kEmptyListCases[] = {
    {"SaveTitled", res::kCmFileSave, true, true},
    {"SaveUntitled", res::kCmFileSave, false, false},
    {"SaveAsTitled", res::kCmFileSaveAs, true, false},
    {"SaveAsUntitled", res::kCmFileSaveAs, false, false},
};

class EmptyListTest : public FileCommandTest,
                      public ::testing::WithParamInterface<EmptyListCase> {};

// After every line was deleted: nothing to save, and the flag stays set.
TEST_P(EmptyListTest, SaysNoRecordsAndWritesNothing) {
    const EmptyListCase& c = GetParam();
    const std::string text = FileText("Bore", {std::string(k7D)});
    // Written in the untitled cases too, where the form never opens it, so that the byte check at
    // the end can run unconditionally.
    const std::string path = Put("a.cfg", text);
    RunForm([&] {
        if (c.Titled) {
            Open(path);
        } else {
            EnterEntry("7", "D", {kActual});
        }
        // Delete acts on the selected line, so the line is clicked first. A form without a
        // selection, such as a fresh one, has the Delete button disabled.
        ClickLine(0);
        services.ExpectMessage("Are you sure you want to delete this item?", "Confirm",
                               TButtons::YesNo, TIcon::Question, TAnswer::Yes);
        Click(res::kConfigDelete);
        // An ASSERT inside the lambda returns from the lambda only, not from the test body. Here
        // that skips the rest of the checks, as nothing follows RunForm.
        ASSERT_TRUE(form.EntryLines().empty());
        form.SetFocus(res::kConfigDescription);
        services.ExpectMessage("No Records to Save ", "Error", TButtons::Ok, TIcon::None,
                               TAnswer::Ok);
        form.Dispatch(c.Command);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        // Deleting the last line is itself a change, and as nothing was written the flag must
        // survive. Otherwise the form could be closed without a question although the file still
        // holds the deleted line.
        EXPECT_TRUE(form.IsChanged());
        EXPECT_EQ(ReadBytes(path), text);
        EXPECT_EQ(form.FocusedId(),
                  c.FocusToAddress ? res::kConfigAddress : res::kConfigDescription);
    });
}

INSTANTIATE_TEST_SUITE_P(Save, EmptyListTest, ::testing::ValuesIn(kEmptyListCases),
                         quelt::testing_support::CaseName);

#ifndef _WIN32
// A write that falls short (the disk is full) keeps the old file and the
// changed flag; the next Save that succeeds clears the flag.
TEST_F(FileCommandTest, ShortWriteKeepsTheOldFileAndTheFlag) {
    const std::string text = FileText("Bore", {std::string(k7D)});
    const std::string path = Put("a.cfg", text);
    RunForm([&] {
        Open(path);
        EnterEntry("12", "Z", {kActual});
        ExpectOpenError();

        // The limit holds for the whole process, so the old values are kept to be put back
        // straight after the save.
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the file size limit raises SIGXFSZ, which by default ends the process. With
        // the signal ignored the write fails with an error instead, which the form can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Eight bytes end inside the second line of the new text: "Bore" with CR LF takes six, and
        // "2" with CR LF three more. Lowering just the soft limit lets the process raise it again
        // without special rights.
        small.rlim_cur = 8;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        form.Dispatch(res::kCmFileSave);
        // Limit and handler are restored before the checks. The checks may write output of their
        // own, and one that leaves the lambda early would otherwise carry the tiny limit into
        // later tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(ReadBytes(path), text);
        // The folder must hold the old file alone: a partly written helper file left beside it
        // would show up in this list, even a hidden one.
        EXPECT_EQ(Files(), std::vector<std::string>{"a.cfg"});
        EXPECT_TRUE(form.IsChanged());
        EXPECT_EQ(form.FileName(), path);
        // The depth is the one noted when the message came up. The wait cursor has to be down by
        // then, as the user is being asked to click.
        EXPECT_EQ(services.DepthAtMessage.back(), 0);

        // No replace question is queued for this second try: the failed save left the file as it
        // was opened, so there is no difference to ask about.
        form.Dispatch(res::kCmFileSave);
        EXPECT_EQ(ReadBytes(path), FileText("Bore", {std::string(k7D), std::string(k12Z)}));
        EXPECT_FALSE(form.IsChanged());
    });
}
#endif

TEST_F(FileCommandTest, WriteIntoAMissingFolderSaysFileOpenError) {
    // The folder "gone" is never made, so the dialog gives a name that cannot be written.
    const std::string path = Path("gone/a.cfg");
    RunForm([&] {
        EnterEntry("12", "Z", {kActual});
        services.ExpectFileSave(kSaveRequest, {path});
        ExpectOpenError();
        form.Dispatch(res::kCmFileSaveAs);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_TRUE(form.IsChanged());
        // The name picked in the dialog is kept although the write failed, so a later Save aims at
        // the same path. The entries are still marked as changed.
        EXPECT_EQ(form.FileName(), path);
        EXPECT_EQ(form.FocusedId(), res::kConfigAddress);
    });
}

// ---- Saving over a file that changed on disk --------------------------------

enum class DiskChange { None, Content, Time, Removed };

// What happens to the file between Open and Save. In the None case no question comes up; its Yes
// merely tells the test below that the save is to go through.
struct DiskChangeCase {
    const char* Name;
    DiskChange Change;
    TAnswer Answer;  // to "Replace it?", when asked
};
constexpr DiskChangeCase kDiskChanges[] = {
    {"UnchangedIsSavedWithoutAsking", DiskChange::None, TAnswer::Yes},
    {"OtherContentYesReplacesIt", DiskChange::Content, TAnswer::Yes},
    {"OtherContentNoKeepsItAndTheFlag", DiskChange::Content, TAnswer::No},
    {"OnlyTheTimeNoKeepsIt", DiskChange::Time, TAnswer::No},
    {"RemovedYesWritesItAgain", DiskChange::Removed, TAnswer::Yes},
};

class DiskChangeTest : public FileCommandTest,
                       public ::testing::WithParamInterface<DiskChangeCase> {};

TEST_P(DiskChangeTest, SaveAsksBeforeReplacingIt) {
    const DiskChangeCase& c = GetParam();
    const std::string path = Put("a.cfg", FileText("Bore", {std::string(k7D)}));
    // Another program's save: other bytes of the same size, the time kept.
    const std::string theirs = FileText("Bolt", {std::string(k7D)});
    // The expected result holds nothing of the other program's text: a save replaces the file
    // whole and does not merge.
    const std::string ours = FileText("Bore", {std::string(k7D), std::string(k12Z)});
    RunForm([&] {
        Open(path);
        EnterEntry("12", "Z", {kActual});
        // Read before the file is touched, so that it can be put back after the rewrite and be
        // moved on by a known amount.
        const auto time = fs::last_write_time(path);
        switch (c.Change) {
            case DiskChange::Content:
                WriteBytes(path, theirs);
                // Writing set a new time; putting the old one back leaves the content as the sole
                // difference. "Bolt" is as long as "Bore", so neither size nor time gives the
                // change away, and a check of those two alone would miss it.
                fs::last_write_time(path, time);
                break;
            case DiskChange::Time:
                // The bytes stay the same here, yet the question is expected: a new time counts as
                // a change by itself. Two seconds are enough to show even on file systems that
                // keep coarse times.
                fs::last_write_time(path, time + std::chrono::seconds(2));
                break;
            case DiskChange::Removed:
                fs::remove(path);
                break;
            case DiskChange::None:
                break;
        }
        // Taken after the change, as a No must keep what the other program left there and not what
        // the form once read.
        const std::string onDisk = fs::exists(path) ? ReadBytes(path) : "";
        if (c.Change != DiskChange::None) ExpectReplacePrompt(c.Answer);
        form.Dispatch(res::kCmFileSave);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        const bool saved = c.Answer == TAnswer::Yes;
        EXPECT_EQ(ReadBytes(path), saved ? ours : onDisk);
        // A No leaves the entries outside any file, so the flag has to stay set; it is cleared
        // just when the save went through.
        EXPECT_EQ(form.IsChanged(), !saved);
        EXPECT_EQ(form.FileName(), path);
        EXPECT_EQ(form.FocusedId(), res::kConfigAddress);
        // Leaves the lambda. The second save below makes sense only after a first one that
        // succeeded.
        if (!saved) return;
        // What was written is what the next save is checked against.
        EXPECT_EQ(services.DepthAtMessage,
                  std::vector<int>(c.Change == DiskChange::None ? 0 : 1, 0));
        // A further entry and save with nothing queued. If the form still compared with the file
        // as first opened, its own write would look like a change and bring up the question.
        EnterEntry("30", "R", {kNominal});
        form.Dispatch(res::kCmFileSave);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_FALSE(form.IsChanged());
    });
}

INSTANTIATE_TEST_SUITE_P(Save, DiskChangeTest, ::testing::ValuesIn(kDiskChanges),
                         quelt::testing_support::CaseName);

// Save As has asked in its dialog before a file is replaced: no second question.
TEST_F(FileCommandTest, SaveAsOverAChangedFileAsksNothingMore) {
    const std::string path = Put("a.cfg", FileText("Bore", {std::string(k7D)}));
    RunForm([&] {
        Open(path);
        // Description and line both differ from what the form holds, so the bytes checked at the
        // end can only have come from the form.
        WriteBytes(path, FileText("Bolt", {std::string(k12Z)}));
        services.ExpectFileSave(kSaveRequest, {path});
        form.Dispatch(res::kCmFileSaveAs);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(ReadBytes(path), FileText("Bore", {std::string(k7D)}));
    });
}

// A save of the same file by another program (here a thread with the lock)
// is waited for; then the save goes on.
TEST_F(FileCommandTest, SaveWaitsWhileAnotherSaveHoldsTheLock) {
    const std::string path = Put("a.cfg", FileText("Bore", {std::string(k7D)}));
    RunForm([&] {
        Open(path);
        EnterEntry("12", "Z", {kActual});
        // Set by the thread once it has the lock. The form's save must not start sooner, or it
        // could find the file free and the test would prove nothing.
        std::atomic<bool> held{false};
        std::thread other([&] {
            // Held for as long as the thread function runs: nothing lets go of it by name, so it
            // ends with its scope, after the sleep.
            TSaveLock lock;
            std::string reason;
            held = lock.Acquire(path, std::chrono::milliseconds(0), reason);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        while (!held) std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        form.Dispatch(res::kCmFileSave);
        // The thread holds the lock for 300 ms, but the clock here starts a little after it was
        // taken. The bound of 200 ms leaves room for that delay and still rules out a save that
        // did not wait.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
        // Has to be reached on each way out of this block, as destroying a thread that was not
        // joined ends the program. That is why no ASSERT stands between its start and here.
        other.join();
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(ReadBytes(path), FileText("Bore", {std::string(k7D), std::string(k12Z)}));
        EXPECT_FALSE(form.IsChanged());
    });
}

// ---- The change prompt before New, Open, opening a given file and closing ----

// Not a menu command: OpenFile(path), as the command line and drops open a file.
constexpr int kOpenFileCall = 0;

// The files of a change prompt case, in the scratch folder.
enum class File {
    // The order matters: PathOf uses the value as an index into its table of names, so a new entry
    // needs its name at the same place there.
    Untitled,       // no file: the form's name is "Untitled"
    Titled,         // sub/a.cfg, opened before the entry is made
    NewFile,        // b.cfg, named in the Save As dialog
    MissingFolder,  // gone/b.cfg, named in the Save As dialog
    Other,          // c.cfg, named in the open dialog
    Nowhere,        // a name no file ever has
};

// What the form shows: nothing once it is closed.
struct Shown {
    // False by default, so an empty Shown{} stands for a closed form.
    bool Open = false;
    std::vector<std::string> Lines;
    std::string Name;
    std::string Description;
    bool Changed = false;

    // Two closed forms are equal whatever the other fields say. The Close command relies on this:
    // its expected state carries a name, while Now() gives an empty Shown once the form is closed.
    bool operator==(const Shown& o) const {
        return Open == o.Open && (!Open || (Lines == o.Lines && Name == o.Name &&
                                            Description == o.Description && Changed == o.Changed));
    }
};

// Found by the test library when a comparison fails, so that the message gives the state in words
// and not as raw bytes.
void PrintTo(const Shown& s, std::ostream* os) {
    if (!s.Open) {
        *os << "closed";
        return;
    }
    *os << "name \"" << s.Name << "\", description \"" << s.Description << "\", "
        << (s.Changed ? "changed" : "unchanged") << ", lines " << ::testing::PrintToString(s.Lines);
}

// The commands the prompt guards, and the form once each has gone on.
struct CommandCase {
    // What the form must show once the command has gone through, independent of the prompt case it
    // is paired with. With StaysOpen false the lines, name and description are not compared.
    const char* Name;
    int Command;
    bool AsksForFile;  // the open dialog comes up; it names the other file
    bool StaysOpen;
    std::vector<std::string> Lines;
    File Titled;
    std::string_view Description;
};

// New leaves a description of one blank, not an empty one. Open and OpenPath end in the same state
// and differ in whether the dialog supplies the name. The table is const rather than constexpr
// because its cases hold vectors.
const CommandCase kCommands[] = {
    {"New", res::kCmFileNew, false, true, {}, File::Untitled, " "},
    {"Open", res::kCmFileOpen, true, true, {std::string(k30R)}, File::Other, "Radius"},
    {"OpenPath", kOpenFileCall, false, true, {std::string(k30R)}, File::Other, "Radius"},
    {"Close", res::kCmConfigExit, false, false, {}, File::Untitled, ""},
};

// NotShown and Cancelled are kept apart because the first queues no dialog at all, while the
// second queues one that gives no name.
enum class SaveAs { NotShown, Cancelled, NewFile, MissingFolder };

// The file a Yes writes: untitled, the line entered; titled, the opened
// file's description and line, then the line entered.
constexpr std::string_view kSavedUntitled = "\r\n1\r\n  12\tZ\tX\t \t \t \t \t \r\n";
// The line count has gone from 1 to 2, and the opened file's line for 7 stands before the new one
// for 12.
constexpr std::string_view kSavedTitled =
    "Bore\r\n2\r\n   7\tD\tX\t \t \t \t \t \r\n  12\tZ\tX\t \t \t \t \t \r\n";

// The lines as the form lists them, without the CR LF they have in the file.
const std::vector<std::string> kUntitledLines{std::string(k12Z)};
const std::vector<std::string> kTitledLines{std::string(k7D), std::string(k12Z)};

struct PromptCase {
    // The way through the prompt, without regard to the command it guards. The test pairs the
    // cases with each command, so the fields here must hold for New, Open, OpenPath and Close
    // alike.
    const char* Name;
    // The form before the command: a file opened or not, then the entry 12 Z
    // made; the opened file's folder removed when it is to be written.
    bool Titled;
    // Makes the write fail for a titled form, whose name is fixed and cannot be pointed at a
    // missing folder through the dialog. It has a meaning only together with Titled.
    bool FolderRemoved;
    TAnswer Answer;  // to the change prompt
    // What the prompt leads to.
    SaveAs Dialog;   // the Save As dialog, and the name it gives
    bool OpenError;  // "File open error" comes up
    // Nowhere when nothing is written; the expected bytes are then empty.
    File SavedTo;    // the file the entries are then in
    std::string_view Saved;
    bool GoesOn;           // the command goes on
    // Not always the name from before the command: after a Save As that failed to write, the form
    // already bears the new name, hence MissingFolder in YesUntitledWriteFails. When the command
    // goes on this field is not used.
    File NameWhenStopped;  // else the form's name; the lines, flag and description stay
};

// clang-format off
constexpr PromptCase kPromptCases[] = {
    // Name                     Titled FolderRemoved Answer
    //  Dialog                 OpenError SavedTo        Saved           GoesOn NameWhenStopped
    {"Cancel",                  false, false,        TAnswer::Cancel,
        SaveAs::NotShown,      false,    File::Nowhere, "",             false, File::Untitled},
    {"NoDiscards",              true,  false,        TAnswer::No,
        SaveAs::NotShown,      false,    File::Nowhere, "",             true,  File::Titled},
    {"YesUntitledSavesAs",      false, false,        TAnswer::Yes,
        SaveAs::NewFile,       false,    File::NewFile, kSavedUntitled, true,  File::NewFile},
    {"YesTitledSaves",          true,  false,        TAnswer::Yes,
        SaveAs::NotShown,      false,    File::Titled,  kSavedTitled,   true,  File::Titled},
    // The entries are not in a file: the command stops as on Cancel.
    {"YesSaveDialogCancelled",  false, false,        TAnswer::Yes,
        SaveAs::Cancelled,     false,    File::Nowhere, "",             false, File::Untitled},
    {"YesUntitledWriteFails",   false, false,        TAnswer::Yes,
        SaveAs::MissingFolder, true,     File::Nowhere, "",             false, File::MissingFolder},
    {"YesTitledWriteFails",     true,  true,         TAnswer::Yes,
        SaveAs::NotShown,      true,     File::Nowhere, "",             false, File::Titled},
};
// clang-format on

class ChangePromptTest : public FileCommandTest,
                         public ::testing::WithParamInterface<std::tuple<CommandCase, PromptCase>> {
  protected:
    std::string PathOf(File file) const {
        constexpr std::string_view kNames[] = {"",           "sub/a.cfg", "b.cfg",
                                               "gone/b.cfg", "c.cfg",     "nowhere.cfg"};
        // An untitled form shows this word as its name, which is no path and must not get the
        // scratch folder put before it.
        if (file == File::Untitled) return "Untitled";
        // For example File::Other has the value 4 and gives "c.cfg" in the scratch folder.
        return Path(kNames[static_cast<int>(file)]);
    }
    // The Save As dialog's answer: no name when it is cancelled.
    std::vector<std::string> SaveAsAnswer(SaveAs dialog) const {
        if (dialog == SaveAs::Cancelled) return {};
        // Only called when a dialog is expected, so whatever is neither Cancelled nor NewFile can
        // be taken as MissingFolder.
        return {PathOf(dialog == SaveAs::NewFile ? File::NewFile : File::MissingFolder)};
    }
    Shown Now() const {
        // A closed form gives the empty state, without asking its fields for their content.
        if (Closed()) return {};
        return {true, form.EntryLines(), form.FileName(), Text(res::kConfigDescription),
                form.IsChanged()};
    }
};

// Runs for each pair of the two tables, four commands by seven prompt cases, which makes 28 tests.
// The expected end is either the command's own result or the form as it stood before, with its
// name adjusted.
TEST_P(ChangePromptTest, GuardsTheEntries) {
    const CommandCase& command = std::get<0>(GetParam());
    const PromptCase& c = std::get<1>(GetParam());
    // The folder has to exist before a file can be put into it. It is a folder of its own so that
    // it can be removed later without touching c.cfg, which the Open commands still need.
    ASSERT_TRUE(fs::create_directory(dir.Path() / "sub"));
    Put("sub/a.cfg", FileText("Bore", {std::string(k7D)}));
    Put("c.cfg", FileText("Radius", {std::string(k30R)}));

    RunForm([&] {
        if (c.Titled) Open(PathOf(File::Titled));
        EnterEntry("12", "Z", {kActual});
        // Taken after the entry and before the command: this is the state that a stopped command
        // has to leave.
        const Shown before = Now();
        ASSERT_TRUE(before.Changed);
        ASSERT_EQ(before.Lines, c.Titled ? kTitledLines : kUntitledLines);
        // Done after the file was opened, so the form has a valid name and lines but no place left
        // to write them.
        if (c.FolderRemoved) fs::remove_all(dir.Path() / "sub");

        // From here on the expectations are queued in the order in which the form comes to them:
        // the change prompt, the Save As dialog or the replace question, the write error, and last
        // the open dialog, which comes up only if the command goes on.
        ExpectPrompt(c.Answer);
        if (c.Dialog != SaveAs::NotShown)
            services.ExpectFileSave(kSaveRequest, SaveAsAnswer(c.Dialog));
        // A file gone from the disk has changed since it was opened.
        if (c.Titled && c.FolderRemoved) ExpectReplacePrompt(TAnswer::Yes);
        // Even a Yes to replacing the file cannot write it when its folder is gone, so in that
        // case the error follows the question.
        if (c.OpenError) ExpectOpenError();
        // The dialog opens where the titled file was picked.
        if (c.GoesOn && command.AsksForFile)
            services.ExpectFileOpen(
                c.Titled ? testing::InFolder(kOpenRequest, Path("sub")) : kOpenRequest,
                {PathOf(File::Other)});
        if (command.Command == kOpenFileCall)
            form.OpenFile(PathOf(File::Other));
        else
            form.Dispatch(command.Command);
        EXPECT_EQ(services.PendingExpectations(), 0u);

        // For File::Nowhere this compares a name that is never created with an empty text, and so
        // counts on ReadBytes giving nothing for a missing file.
        EXPECT_EQ(ReadBytes(PathOf(c.SavedTo)), c.Saved);
        // Whether stopped by Cancel, by a cancelled dialog or by a failed write, the entries are
        // not in a file, so the flag is expected to be set in each of these cases.
        const Shown stopped{true, before.Lines, PathOf(c.NameWhenStopped), before.Description,
                            true};
        // The flag is down after the command has gone on, also when the answer was No and the
        // entries were dropped.
        const Shown went{command.StaysOpen, command.Lines, PathOf(command.Titled),
                         std::string(command.Description), false};
        EXPECT_EQ(Now(), c.GoesOn ? went : stopped);
    });
}

INSTANTIATE_TEST_SUITE_P(Prompt, ChangePromptTest,
                         ::testing::Combine(::testing::ValuesIn(kCommands),
                                            ::testing::ValuesIn(kPromptCases)),
                         [](const auto& info) {
                             // Joins both names, for example "Open_YesTitledSaves"; a test name
                             // may hold letters, digits and underscores only.
                             return std::string(std::get<0>(info.param).Name) + "_" +
                                    std::get<1>(info.param).Name;
                         });

TEST_F(FileCommandTest, NewOnAnUnchangedFormAsksNothing) {
    const std::string path = Put("a.cfg", FileText("Bore", {std::string(k7D)}));
    RunForm([&] {
        Open(path);
        DoubleClickLine(0);  // a load sets the flag...
        Click(res::kConfigClear);
        form.Dispatch(res::kCmFileSave);  // ...and Save clears it
        ASSERT_FALSE(form.IsChanged());
        form.Dispatch(res::kCmFileNew);
        EXPECT_TRUE(form.EntryLines().empty());
        EXPECT_EQ(ShownName(), "Untitled");
        // One blank, where a form just made has an empty text. FileSavedAfterNewStartsWithOneBlank
        // shows it reaching the file.
        EXPECT_EQ(Text(res::kConfigDescription), " ");
        EXPECT_EQ(form.FocusedId(), res::kConfigAddress);
    });
}

TEST_F(FileCommandTest, OpenAnsweredNoThenCancelledKeepsEntriesAndFlag) {
    RunForm([&] {
        EnterEntry("12", "Z", {kActual});
        // A No lets the command go on but does not drop the entries yet. They go when a file is
        // picked, and as the dialog is cancelled here, lines and flag have to be as before.
        ExpectPrompt(TAnswer::No);
        services.ExpectFileOpen(kOpenRequest, {});
        form.Dispatch(res::kCmFileOpen);
        EXPECT_EQ(form.EntryLines(), std::vector<std::string>{std::string(k12Z)});
        EXPECT_TRUE(form.IsChanged());
        // So closing still asks.
        ExpectPrompt(TAnswer::Cancel);
        form.Dispatch(res::kCmConfigExit);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_FALSE(Closed());
    });
}

TEST_F(FileCommandTest, OpenOnAnUnchangedFormCancelledChangesNothing) {
    const std::string path = Put("a.cfg", FileText("Bore", {std::string(k7D)}));
    RunForm([&] {
        Open(path);
        // The dialog is expected to start in the folder of the file opened before, not at the
        // plain request's default.
        services.ExpectFileOpen(testing::InFolder(kOpenRequest, dir.Text()), {});
        form.Dispatch(res::kCmFileOpen);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(form.EntryLines(), std::vector<std::string>{std::string(k7D)});
        EXPECT_EQ(form.FileName(), path);
    });
}

// ---- Closing -------------------------------------------------------------------

enum class Way { Exit, Escape, CloseButton };

struct CloseCase {
    const char* Name;
    Way How;
};

constexpr CloseCase kCloseCases[] = {
    {"Exit", Way::Exit},
    {"Escape", Way::Escape},
    {"CloseButton", Way::CloseButton},
};

class CloseTest : public FileCommandTest, public ::testing::WithParamInterface<CloseCase> {
  protected:
    // Takes the three ways a user can close the form. They must all pass the same question, so the
    // tests below run once for each.
    void CloseBy(Way how) {
        switch (how) {
            case Way::Exit:
                form.Dispatch(res::kCmConfigExit);
                break;
            case Way::Escape:
                testing::PressKeyInWindow(form, testing::TKey::Escape);
                break;
            case Way::CloseButton:
                CloseWindow(form.Window());
                break;
        }
    }
};

TEST_P(CloseTest, AsksWhileChangedAndCancelKeepsTheFormOpen) {
    RunForm([&] {
        EnterEntry("12", "Z", {kActual});
        // The Cancel must leave the flag set, or the second attempt would close the form without
        // the prompt queued for it.
        ExpectPrompt(TAnswer::Cancel);
        CloseBy(GetParam().How);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_FALSE(Closed());
        ExpectPrompt(TAnswer::No);
        CloseBy(GetParam().How);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_TRUE(Closed());
    });
}

TEST_P(CloseTest, ClosesAtOnceWhenUnchanged) {
    RunForm([&] {
        // Text typed into the description does not count as a change: the flag follows the
        // entries, so the form closes without asking.
        Type(res::kConfigDescription, "typed only");
        CloseBy(GetParam().How);
        EXPECT_TRUE(Closed());
    });
    // Not even an unexpected message or dialog may have come up. Checking the list of calls shows
    // this more strictly than an empty queue, which would be empty here anyway.
    EXPECT_TRUE(services.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Close, CloseTest, ::testing::ValuesIn(kCloseCases),
                         quelt::testing_support::CaseName);

// Functions / Config makes a new form for every opening.
TEST_F(FileCommandTest, ConfigTwiceInARowStartsAfreshEachTime) {
    TFrameWindow mainWindow(services, "Tamrel", nullptr);
    {
        // In a block of its own, so the first form is destroyed before the second is made and what
        // the second shows cannot come from a form still alive.
        TConfig first(services, mainWindow.Window());
        testing::ExecuteWith(first, [&] {
            EXPECT_EQ(testing::OwnerOf(first.Window()), mainWindow.Window());
            // The fields are filled through the testing functions, as the fixture's helpers work
            // on its own form and not on this one.
            testing::SetEditText(first, res::kConfigAddress, "12");
            testing::SetEditText(first, res::kConfigSY, "Z");
            first.SetCheck(kActual, true);
            first.Dispatch(res::kConfigEnter);
            ASSERT_EQ(first.EntryLines().size(), 1u);
            // Leaves the entry behind unsaved, the state most likely to turn up in the second form
            // if anything were shared between them.
            ExpectPrompt(TAnswer::No);
            first.Dispatch(res::kCmConfigExit);
        });
    }
    TConfig second(services, mainWindow.Window());
    testing::ExecuteWith(second, [&] {
        EXPECT_EQ(second.FileName(), "Untitled");
        EXPECT_EQ(testing::ShownText(second, res::kConfigFileName), "Untitled");
        EXPECT_TRUE(second.EntryLines().empty());
        EXPECT_FALSE(second.IsChanged());
        EXPECT_EQ(second.GetText(res::kConfigAddress), "");
        EXPECT_EQ(second.GetText(res::kConfigDescription), "");
        second.Dispatch(res::kCmConfigExit);  // nothing to ask
        EXPECT_FALSE(testing::IsShown(second.Window()));
    });
    EXPECT_EQ(services.PendingExpectations(), 0u);
}

// ---- Reading -------------------------------------------------------------------

struct ReadCase {
    const char* Name;
    std::string_view File;
    std::string_view Description;
    // A fixed array and not a vector, so that the table can be constexpr. The places beyond
    // LineCount stay empty.
    std::array<std::string_view, 3> Lines;
    // Needed because an empty text can be a real line: in FewerLinesThanCount all three places
    // count, and two of them are empty.
    std::size_t LineCount;
};

// The count in the file rules. With a count of 3 and one line present, two empty lines fill up the
// list and sort to its front; with a count of 1 the second line is dropped. A count that is no
// number, or 70000, gives no lines at all: it is not wrapped to 70000 - 65536 = 4464.
constexpr ReadCase kReadCases[] = {
    {"LinesSortedIn",
     "Bore\r\n2\r\n  12\tZ\tX\t \t \t \t \t \r\n   7\tD\tX\t \t \t \t \t \r\n",
     "Bore",
     {k7D, k12Z},
     2},
    {"LineFeedsAlone",
     "Bore\n2\n  12\tZ\tX\t \t \t \t \t \n   7\tD\tX\t \t \t \t \t \n",
     "Bore",
     {k7D, k12Z},
     2},
    {"FewerLinesThanCount",
     "Bore\r\n3\r\n  12\tZ\tX\t \t \t \t \t \r\n",
     "Bore",
     {"", "", k12Z},
     3},
    {"MoreLinesThanCount",
     "Bore\r\n1\r\n  12\tZ\tX\t \t \t \t \t \r\n   7\tD\tX\r\n",
     "Bore",
     {k12Z},
     1},
    {"CountWithLeadingZero",
     "Bore\r\n02\r\n  12\tZ\tX\t \t \t \t \t \r\n   7\tD\tX\t \t \t \t \t \r\n",
     "Bore",
     {k7D, k12Z},
     2},
    {"CountZero", "Bore\r\n0\r\n  12\tZ\tX\t \t \t \t \t \r\n", "Bore", {}, 0},
    {"CountNotANumber", "Bore\r\nmany\r\n  12\tZ\tX\t \t \t \t \t \r\n", "Bore", {}, 0},
    {"CountBeyondSixteenBits", "Bore\r\n70000\r\n  12\tZ\tX\t \t \t \t \t \r\n", "Bore", {}, 0},
    {"EmptyDescription", "\r\n1\r\n  12\tZ\tX\t \t \t \t \t \r\n", "", {k12Z}, 1},
};

class ReadTest : public FileCommandTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTest, OpenShowsTheDescriptionAndTheCountedLines) {
    const ReadCase& c = GetParam();
    const std::string path = Put("a.cfg", c.File);
    // Takes the first LineCount places; for MoreLinesThanCount that is k12Z alone.
    const std::vector<std::string> lines(c.Lines.begin(), c.Lines.begin() + c.LineCount);
    RunForm([&] {
        // Gives the form a line found in none of the files, so that lines added to the old ones
        // instead of replacing them would show.
        EnterEntry("99", "Q", {kActual});  // replaced by the file's lines
        ExpectPrompt(TAnswer::No);
        Open(path);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(Text(res::kConfigDescription), c.Description);
        EXPECT_EQ(form.EntryLines(), lines);
        EXPECT_EQ(form.FileName(), path);
        EXPECT_FALSE(form.IsChanged());
        // Reading puts the wait cursor up once, and the depth of 0 shows that it was taken down
        // again.
        EXPECT_EQ(services.WaitBegins, 1);
        EXPECT_EQ(services.WaitCursorDepth(), 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Open, ReadTest, ::testing::ValuesIn(kReadCases),
                         quelt::testing_support::CaseName);

TEST_F(FileCommandTest, FileThatCannotBeReadLeavesAnEmptyFormUnderItsName) {
    const std::string path = Path("missing.cfg");
    RunForm([&] {
        EnterEntry("12", "Z", {kActual});
        ExpectPrompt(TAnswer::No);
        services.ExpectFileOpen(kOpenRequest, {path});
        ExpectOpenError();
        form.Dispatch(res::kCmFileOpen);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        // The form takes the name although nothing could be read, and is otherwise left as after
        // New: no lines, one blank as description, no change flag.
        EXPECT_EQ(form.FileName(), path);
        EXPECT_TRUE(form.EntryLines().empty());
        EXPECT_EQ(Text(res::kConfigDescription), " ");
        EXPECT_FALSE(form.IsChanged());
        EXPECT_EQ(services.DepthAtMessage.back(), 0);
        EXPECT_EQ(services.WaitCursorDepth(), 0);
    });
}

// ---- Bytes kept ------------------------------------------------------------------

struct RoundTripCase {
    const char* Name;
    std::string_view File;
};

// The files hold their lines in sorted order already, since Open sorts them and another order
// would not come back the same. HandMadeLines has a small x, missing columns and a long letter
// field, which must not be tidied up. Literals are split after some bytes because a hex escape
// takes in all hex digits that follow: "\xD8" run together with "12" would be one escape. The sv
// suffix keeps the text beyond the zero byte, where a plain literal would end.
constexpr RoundTripCase kRoundTripCases[] = {
    {"Latin1",
     "Bohrung \xD8"
     "12 \xB1"
     "0,02\r\n2\r\n  12\tZ\tX\t \t \t \t \t \r\n"
     "  12\t\xC4\tX\t \t \t \t \t \r\n"},
    {"Utf8",
     "Bohrung \xC3\x98"
     "12\r\n1\r\n  12\t\xC3\x84\tX\t \t \t \t \t \r\n"},
    {"HandMadeLines",
     "hand\r\n3\r\n   7\tD\tx\t \t \t \t \t \r\n7\tZ\tX\r\n"
     "9999\tABC\tX\t \t \t \t \t \r\n"},
    {"EmptyDescription", "\r\n1\r\n  12\tZ\tX\t \t \t \t \t \r\n"},
    {"BlankDescription", " \r\n1\r\n  12\tZ\tX\t \t \t \t \t \r\n"},
    {"ControlBytesInDescription",
     "a\0b\x01\x7F"
     "c\r\n1\r\n  12\tZ\tX\t \t \t \t \t \r\n"sv},
};

class RoundTripTest : public FileCommandTest,
                      public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, OpenedAndSavedUneditedIsByteForByteTheSame) {
    const std::string_view file = GetParam().File;
    const std::string path = Put("a.cfg", file);
    const std::string copy = Path("b.cfg");
    RunForm([&] {
        Open(path);
        // Saves over the file itself first and then to a copy, so both commands are shown to write
        // the same bytes. No replace question is queued, as the file has not changed since it was
        // opened.
        form.Dispatch(res::kCmFileSave);
        services.ExpectFileSave(kSaveRequest, {copy});
        form.Dispatch(res::kCmFileSaveAs);
        EXPECT_EQ(services.PendingExpectations(), 0u);
    });
    EXPECT_EQ(ReadBytes(path), file);
    EXPECT_EQ(ReadBytes(copy), file);
}

INSTANTIATE_TEST_SUITE_P(Save, RoundTripTest, ::testing::ValuesIn(kRoundTripCases),
                         quelt::testing_support::CaseName);

// The same word in two character sets: Ø is the byte D8 in Latin-1 and the pair C3 98 in UTF-8. A
// D8 followed by CR is not valid UTF-8, so the first file cannot be read as such.
constexpr std::string_view kLatin1File = "Bohrung \xD8\r\n1\r\n  12\tZ\tX\t \t \t \t \t \r\n";
constexpr std::string_view kUtf8File = "Bohrung \xC3\x98\r\n1\r\n  12\tZ\tX\t \t \t \t \t \r\n";

// A description typed into the form and the bytes expected in the file's first line. Typed text is
// handed over as UTF-8 whatever the file uses.
struct EditCase {
    const char* Name;
    std::string_view File;  // empty: a fresh form
    const char* Typed;      // UTF-8
    std::string_view FirstLine;
};

// The sharp s shows the conversion: typed as C3 9F, it is written as DF to the Latin-1 file and
// unchanged to the others. A character that Latin-1 lacks becomes a question mark. The limit of 79
// counts bytes, so 82 plain characters lose the last three, while 40 two-byte characters, 80
// bytes, are cut to 39.
constexpr EditCase kEditCases[] = {
    {"Latin1FileStaysLatin1", kLatin1File, "Ma\xC3\x9F", "Ma\xDF"},
    {"Latin1LacksTheEuroSign", kLatin1File, "5 \xE2\x82\xAC", "5 ?"},
    {"Utf8FileStaysUtf8", kUtf8File, "Ma\xC3\x9F", "Ma\xC3\x9F"},
    {"FreshFormWritesUtf8", "", "Ma\xC3\x9F", "Ma\xC3\x9F"},
    {"CutTo79Characters", "",
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678XYZ",
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678"},
    // 39 two-byte characters fill 78 bytes; the 40th would not fit.
    {"CutKeepsWholeCharacters", "",
     "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
     "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
     "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
     "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4",
     "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
     "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
     "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
     "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"},
};

class EditedDescriptionTest : public FileCommandTest,
                              public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditedDescriptionTest, IsWrittenInTheCharacterSetOfTheFile) {
    const EditCase& c = GetParam();
    const std::string path = c.File.empty() ? Path("a.cfg") : Put("a.cfg", c.File);
    RunForm([&] {
        if (c.File.empty()) {
            // A fresh form needs an entry, since a save without lines ends in "No Records to Save
            // ", and it needs a name from the dialog. An opened file brings both.
            EnterEntry("12", "Z", {kActual});
            services.ExpectFileSave(kSaveRequest, {path});
        } else {
            Open(path);
        }
        // Typed last, just before the save. Save writes the new description even though typing it
        // does not set the change flag.
        Type(res::kConfigDescription, c.Typed);
        form.Dispatch(res::kCmFileSave);
        EXPECT_EQ(services.PendingExpectations(), 0u);
    });
    const std::string bytes = ReadBytes(path);
    // The description ends at the first CR LF, so this is the file's first line without its end.
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), c.FirstLine);
}

INSTANTIATE_TEST_SUITE_P(Save, EditedDescriptionTest, ::testing::ValuesIn(kEditCases),
                         quelt::testing_support::CaseName);

TEST_F(FileCommandTest, EntriesTypedIntoALatin1FileAreLatin1) {
    const std::string path = Put("a.cfg", kLatin1File);
    RunForm([&] {
        Open(path);
        EnterEntry("12", "\xC3\x84", {kActual});  // Ä
        form.Dispatch(res::kCmFileSave);
        // The line loads back as typed.
        DoubleClickLine(1);
        // C4 in the list has to come back as C3 84 in the field, which shows the conversion in the
        // other direction.
        EXPECT_EQ(Text(res::kConfigSY), "\xC3\x84");
    });
    EXPECT_EQ(ReadBytes(path),
              "Bohrung \xD8\r\n2\r\n  12\tZ\tX\t \t \t \t \t \r\n"
              "  12\t\xC4\tX\t \t \t \t \t \r\n");
}

TEST_F(FileCommandTest, FileSavedAfterNewStartsWithOneBlank) {
    const std::string path = Path("a.cfg");
    RunForm([&] {
        // The form is unchanged, so New asks nothing; what it does here is to set the description
        // to one blank. The file then begins with a blank, where a save from a fresh form begins
        // with an empty line.
        form.Dispatch(res::kCmFileNew);
        EnterEntry("12", "Z", {kActual});
        services.ExpectFileSave(kSaveRequest, {path});
        form.Dispatch(res::kCmFileSave);
    });
    EXPECT_EQ(ReadBytes(path), " \r\n1\r\n  12\tZ\tX\t \t \t \t \t \r\n");
}

// ---- The file name -----------------------------------------------------------------

TEST_F(FileCommandTest, LongPathIsHeldWholeAndShownWithItsMiddleLeftOut) {
    // A folder name of 100 characters makes the path too long for the name field, whatever the
    // length of the scratch folder's own path.
    const std::string folder = Path(std::string(100, 'f'));
    ASSERT_TRUE(fs::create_directory(folder));
    const std::string path = folder + "/config.cfg";
    RunForm([&] {
        EnterEntry("12", "Z", {kActual});
        services.ExpectFileSave(kSaveRequest, {path});
        form.Dispatch(res::kCmFileSaveAs);
        EXPECT_EQ(form.FileName(), path);
        const std::string shown = ShownName();
        // The sign for the part left out has to be there, and the file's own name has to stay
        // readable at the end.
        EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
        EXPECT_TRUE(shown.ends_with("config.cfg")) << shown;
        EXPECT_TRUE(testing::ShownTextFits(form, res::kConfigFileName)) << shown;
        EXPECT_EQ(NameTip(), path);

        ExpectPrompt(TAnswer::Cancel);
        // Save As cleared the flag, so a further entry is needed for New to raise the prompt
        // queued above.
        EnterEntry("13", "Z", {kActual});
        form.Dispatch(res::kCmFileNew);
        // The shortened text is for display only. A save that took its path from the shown name
        // would miss the file, and the bytes checked below would lack the line for 13.
        form.Dispatch(res::kCmFileSave);  // under the whole path
        EXPECT_EQ(services.PendingExpectations(), 0u);
    });
    EXPECT_EQ(ReadBytes(path), FileText("", {std::string(k12Z), "  13\tZ\tX\t \t \t \t \t "}));
}

TEST_F(FileCommandTest, MessagesAndDialogsBelongToTheForm) {
    RunForm([&] {
        // A fresh form has no lines, so a Save brings up this message without further set-up.
        services.ExpectMessage("No Records to Save ", "Error", TButtons::Ok, TIcon::None,
                               TAnswer::Ok);
        form.Dispatch(res::kCmFileSave);
        services.ExpectFileOpen(kOpenRequest, {});
        form.Dispatch(res::kCmFileOpen);
        for (const testing::TCall& call : services.Calls())
            EXPECT_EQ(call.Owner, form.Window()) << call.What;
        // Without this count the loop above would also pass on an empty list, having checked
        // nothing.
        EXPECT_EQ(services.Calls().size(), 2u);
    });
}

}  // namespace
}  // namespace quelt::config_test
