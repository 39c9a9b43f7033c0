// The services: the settings reader, the file dialog's answer for several
// files, and the scripted twin.

#include <filesystem>
#include <ostream>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/file_dialog.h"
#include "platform/settings.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "tests/support/print_case.h"
#include "tests/support/test_files.h"

namespace quelt {
namespace {

// Parameters show as their case names in test listings.
using testing_support::PrintTo;

namespace fs = std::filesystem;

using testing_support::WriteBytes;

// ---- INI reader -------------------------------------------------------------

struct TIniCase {
    // Becomes part of the test's name through CaseName, and GoogleTest accepts only letters,
    // digits and underscores there, each name once within a suite.
    const char* Name;
    // This view and the ones below point at string literals, which last for the whole run, so the
    // table can be constexpr and owns nothing.
    std::string_view Content;
    std::string_view Section;
    std::string_view Key;
    // As the default is "DEF", a key that is not found gives "DEF", while a key that is present
    // with nothing after its equals sign gives "". The two outcomes must stay apart.
    std::string_view Want;  // with default "DEF"
};

// Each row changes one thing about a plain file, so a failing name points at one rule. Where rules
// meet, the rows settle the outcome: of two pairs of quotes only the outer one goes, so ""x""
// gives "x" with its quotes, and a quote without a partner stays. A section that occurs twice is
// searched in both places, but of two equal keys the first counts.
constexpr TIniCase kIniCases[] = {
    {"Plain", "[Application]\nHelpDir=/h/q.html\n", "Application", "HelpDir", "/h/q.html"},
    {"SectionWithoutCase", "[APPLICATION]\nHelpDir=x\n", "Application", "HelpDir", "x"},
    {"KeyWithoutCase", "[Application]\nhelpdir=x\n", "Application", "HelpDir", "x"},
    {"ValueTrimmed", "[Application]\nHelpDir =  \t/a b/c  \t\n", "Application", "HelpDir",
     "/a b/c"},
    {"BlanksAroundSectionName", "  [ Application ]  \nHelpDir=x\n", "Application", "HelpDir", "x"},
    {"DoubleQuotesRemoved", "[Application]\nHelpDir=\"/a b/c\"\n", "Application", "HelpDir",
     "/a b/c"},
    {"SingleQuotesRemoved", "[Application]\nHelpDir='x'\n", "Application", "HelpDir", "x"},
    {"OnlyOnePairRemoved", "[Application]\nHelpDir=\"\"x\"\"\n", "Application", "HelpDir", "\"x\""},
    {"UnpairedQuoteKept", "[Application]\nHelpDir=\"x\n", "Application", "HelpDir", "\"x"},
    {"CrLf", "[Application]\r\nHelpDir=x\r\nOther=y\r\n", "Application", "HelpDir", "x"},
    {"NoFinalLineEnd", "[Application]\nHelpDir=x", "Application", "HelpDir", "x"},
    {"CommentLine", "[Application]\n;HelpDir=no\nHelpDir=yes\n", "Application", "HelpDir", "yes"},
    {"IndentedComment", "[Application]\n   ; HelpDir=no\n", "Application", "HelpDir", "DEF"},
    {"EmptyValueIsNotTheDefault", "[Application]\nHelpDir=\n", "Application", "HelpDir", ""},
    {"MissingKey", "[Application]\nOther=x\n", "Application", "HelpDir", "DEF"},
    {"MissingSection", "[Other]\nHelpDir=x\n", "Application", "HelpDir", "DEF"},
    {"KeyInOtherSectionOnly", "[Application]\nA=1\n[Other]\nHelpDir=x\n", "Application", "HelpDir",
     "DEF"},
    {"KeyBeforeAnySection", "HelpDir=x\n[Application]\n", "Application", "HelpDir", "DEF"},
    {"FirstOccurrenceWins", "[Application]\nHelpDir=1\nHelpDir=2\n", "Application", "HelpDir", "1"},
    {"SectionRepeated", "[Application]\nA=1\n[Other]\n[application]\nHelpDir=2\n", "Application",
     "HelpDir", "2"},
    {"EqualsInValue", "[Application]\nHelpDir=a=b\n", "Application", "HelpDir", "a=b"},
    {"LineWithoutEqualsIgnored", "[Application]\nHelpDir\nHelpDir=x\n", "Application", "HelpDir",
     "x"},
    {"Utf8Bom", "\xEF\xBB\xBF[Application]\nHelpDir=x\n", "Application", "HelpDir", "x"},
    {"EmptyFile", "", "Application", "HelpDir", "DEF"},
};

class IniReader : public ::testing::TestWithParam<TIniCase> {};

// Passes "DEF" for each row, the default that the Want column is written against.
TEST_P(IniReader, ReadsAsTheProfileCallDid) {
    const TIniCase& c = GetParam();
    EXPECT_EQ(ReadIniString(c.Content, c.Section, c.Key, "DEF"), c.Want);
}

INSTANTIATE_TEST_SUITE_P(Settings, IniReader, ::testing::ValuesIn(kIniCases),
                         quelt::testing_support::CaseName);

// The value is 1 + 300 + 10 = 311 characters long, so a reader that copied into a buffer of 256
// would return a shorter path. The default is empty here, so a key that was missed cannot pass for
// the value either.
TEST(IniReaderLength, LongValueIsNeverCut) {
    const std::string path = "/" + std::string(300, 'p') + "/help.html";
    EXPECT_EQ(ReadIniString("[Application]\nHelpDir=" + path + "\n", "Application", "HelpDir", ""),
              path);
}

// ---- File dialog answers ------------------------------------------------------

struct TSelectionCase {
    const char* Name;
    std::vector<std::string> Paths;
    // A single file keeps its whole path. From two files on, the folder comes once, followed by
    // the bare names, and a part that holds a blank is put in double quotes, as blanks separate
    // the parts.
    std::string Want;
};

// Const and not constexpr, as the rows hold vectors and strings built at run time. In the root the
// folder part is "/" itself and must not shrink to nothing. The long row comes to 201 + 1 + 204 +
// 1 + 204 = 611 characters and must arrive whole.
const TSelectionCase kSelectionCases[] = {
    {"None", {}, ""},
    {"OneFile", {"/data/f1.dat"}, "/data/f1.dat"},
    {"OneFileWithBlank", {"/my data/f1.dat"}, "\"/my data/f1.dat\""},
    {"TwoFiles", {"/data/f1.dat", "/data/f2.dat"}, "/data f1.dat f2.dat"},
    {"FolderWithBlank", {"/my data/f1.dat", "/my data/f2.dat"}, "\"/my data\" f1.dat f2.dat"},
    {"NameWithBlank", {"/data/part 1.dat", "/data/f2.dat"}, "/data \"part 1.dat\" f2.dat"},
    {"InTheRoot", {"/f1.dat", "/f2.dat"}, "/ f1.dat f2.dat"},
    {"LongListNotCut",
     {"/" + std::string(200, 'd') + "/" + std::string(200, 'a') + ".dat",
      "/" + std::string(200, 'd') + "/" + std::string(200, 'b') + ".dat"},
     "/" + std::string(200, 'd') + " " + std::string(200, 'a') + ".dat " + std::string(200, 'b') +
         ".dat"},
};

class SelectionFormat : public ::testing::TestWithParam<TSelectionCase> {};

TEST_P(SelectionFormat, FolderAndNamesSeparatedByBlanks) {
    EXPECT_EQ(FormatFileSelection(GetParam().Paths), GetParam().Want);
}

INSTANTIATE_TEST_SUITE_P(FileDialog, SelectionFormat, ::testing::ValuesIn(kSelectionCases),
                         quelt::testing_support::CaseName);

// ---- Scripted twin -----------------------------------------------------------

using testing::TScriptedServices;

// Used both to script an answer and to make the call, so the two agree field by field. A test that
// needs a mismatch changes a copy.
const TFileRequest kConfigRequest{"Select Config File",
                                  "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||", "cfg",
                                  kHideReadOnly | kPathMustExist | kFileMustExist};

// Seven calls are recorded: the message box, the file dialog, two settings reads, the help call,
// and two more from the wait cursor's scope. Help therefore has index 4.
TEST(ScriptedServices, AnswersExpectedCallsInOrderAndRecordsThem) {
    TScriptedServices s;
    s.ExpectMessage("Sure?", "Confirm", TButtons::YesNo, TIcon::Question, TAnswer::Yes)
        .ExpectFileOpen(kConfigRequest, {"/data/part.cfg"})
        .ExpectHelp("/h.html", THelpCommand::Context, 2);
    // Settings are kept apart from the expectations: they can be read without being announced, and
    // a key that was not set gives the caller's default.
    s.SetSetting("Application", "HelpDir", "/h.html");

    EXPECT_EQ(s.MessageBox(nullptr, "Sure?", "Confirm", TButtons::YesNo, TIcon::Question),
              TAnswer::Yes);
    EXPECT_EQ(s.FileOpen(nullptr, kConfigRequest), "/data/part.cfg");
    EXPECT_EQ(s.ReadSetting("Application", "HelpDir", ""), "/h.html");
    EXPECT_EQ(s.ReadSetting("Application", "Other", "D"), "D");
    s.Help(nullptr, "/h.html", THelpCommand::Context, 2);
    {
        // The inner scope ends the wait cursor's life, which must bring the depth back from 1 to
        // 0.
        TWaitCursor wait(s);
        EXPECT_EQ(s.WaitCursorDepth(), 1);
    }
    EXPECT_EQ(s.WaitCursorDepth(), 0);
    EXPECT_EQ(s.PendingExpectations(), 0u);
    // An ASSERT, since the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(s.Calls().size(), 7u);
    EXPECT_EQ(s.Calls()[0].What,
              "MessageBox(text=\"Sure?\", caption=\"Confirm\", buttons=YesNo, icon=Question)");
    EXPECT_EQ(s.Calls()[4].What, "Help(file=\"/h.html\", context 2)");
}

// The same request is scripted twice and answered in the order of scripting. An empty list of
// files stands for a cancelled dialog and gives nullopt, which a caller can tell from an empty
// string.
TEST(ScriptedServices, MultiSelectionAnswerIsFormatted) {
    TScriptedServices s;
    TFileRequest r{"Select Files to Process", "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||",
                   "dat", kHideReadOnly | kPathMustExist | kFileMustExist | kMultiSelect};
    s.ExpectFileOpen(r, {"/my data/a.dat", "/my data/b.dat"});
    s.ExpectFileOpen(r, {});
    EXPECT_EQ(s.FileOpen(nullptr, r), "\"/my data\" a.dat b.dat");
    EXPECT_EQ(s.FileOpen(nullptr, r), std::nullopt);
}

TEST(ScriptedServices, FileDialogRunsEventsWhileOpen) {
    TScriptedServices s;
    bool delivered = false;
    // The last argument runs while the scripted dialog counts as open. It pumps events until the
    // flag is set or the limit is reached, so FileSave returns only after that.
    s.ExpectFileSave({"Select Result File", "", "", kOverwritePrompt}, {"/r.txt"},
                     [&] { testing::PumpUntil([&] { return delivered; }, 2000); });
    // Arranged before the call, because FileSave does not return until the callback is done. The
    // flag is held by reference and has to outlive both lambdas.
    testing::After(0, [&] { delivered = true; });
    EXPECT_EQ(s.FileSave(nullptr, {"Select Result File", "", "", kOverwritePrompt}), "/r.txt");
    EXPECT_TRUE(delivered);
}

TEST(ScriptedServices, MessageBoxRunsEventsWhileOpen) {
    TScriptedServices s;
    int delivered = 0;
    // The same arrangement for a message box. Counting instead of setting a flag also shows that
    // the event arrived just once.
    s.ExpectMessage("Continue?", "Error", TButtons::YesNo, TIcon::Exclamation, TAnswer::No,
                    [&] { testing::PumpUntil([&] { return delivered == 1; }, 2000); });
    testing::After(0, [&] { ++delivered; });
    EXPECT_EQ(s.MessageBox(nullptr, "Continue?", "Error", TButtons::YesNo, TIcon::Exclamation),
              TAnswer::No);
    EXPECT_EQ(delivered, 1);
}

// A call nobody scripted is reported as a failure, yet still has to return something: No for
// YesNo, Cancel for YesNoCancel, nullopt for a file. EXPECT_NONFATAL_FAILURE catches the report,
// so this test passes only if exactly one failure with the given text occurs.
TEST(ScriptedServices, UnexpectedCallFailsAndAnswersNo) {
    TScriptedServices s;
    // Starts at a value the twin must not return, so the check below proves that the call assigned
    // it.
    TAnswer answer = TAnswer::Yes;
    EXPECT_NONFATAL_FAILURE(
        answer = s.MessageBox(nullptr, "Sure?", "Confirm", TButtons::YesNo, TIcon::Question),
        "unexpected call: MessageBox(text=\"Sure?\"");
    EXPECT_EQ(answer, TAnswer::No);
    EXPECT_NONFATAL_FAILURE(answer = s.MessageBox(nullptr, "Save?", "Information",
                                                  TButtons::YesNoCancel, TIcon::Question),
                            "unexpected call");
    EXPECT_EQ(answer, TAnswer::Cancel);
    std::optional<std::string> file = "x";
    EXPECT_NONFATAL_FAILURE(file = s.FileOpen(nullptr, kConfigRequest),
                            "unexpected call: FileOpen");
    EXPECT_EQ(file, std::nullopt);
    EXPECT_NONFATAL_FAILURE(s.Help(nullptr, "", THelpCommand::Contents, 0),
                            "unexpected call: Help");
}

// A call of the right kind with wrong arguments uses up its expectation, so one slip does not
// upset the calls after it. The second call here meets the second expectation, and none is pending
// at the end.
TEST(ScriptedServices, MismatchedCallFailsAndIsConsumed) {
    TScriptedServices s;
    s.ExpectMessage("No Address Item Entered", "Error", TButtons::Ok, TIcon::None, TAnswer::Ok);
    s.ExpectFileOpen(kConfigRequest, {"/a.cfg"});
    EXPECT_NONFATAL_FAILURE(
        s.MessageBox(nullptr, "No SY Value Entered", "Error", TButtons::Ok, TIcon::None),
        "mismatched call");
    TFileRequest wrong = kConfigRequest;
    wrong.DefaultExt = "dat";
    std::optional<std::string> file = "x";
    // The request asks for "dat", so finding "cfg" in the report shows that it prints what was
    // expected. The scripted "/a.cfg" is withheld and the caller gets nullopt.
    EXPECT_NONFATAL_FAILURE(file = s.FileOpen(nullptr, wrong), "defaultExt=\"cfg\"");
    EXPECT_EQ(file, std::nullopt);
    EXPECT_EQ(s.PendingExpectations(), 0u);
}

// Unlike a mismatch in the arguments, a call of another kind leaves the expectation at the head of
// the queue.
TEST(ScriptedServices, WrongKindOfCallLeavesTheExpectation) {
    TScriptedServices s;
    s.ExpectHelp("/h.html", THelpCommand::Contents);
    EXPECT_NONFATAL_FAILURE(s.FileSave(nullptr, kConfigRequest), "expected: Help");
    EXPECT_EQ(s.PendingExpectations(), 1u);
    // Meets the expectation that was kept. Had FileSave used it up, this call would be reported as
    // unexpected.
    s.Help(nullptr, "/h.html", THelpCommand::Contents, 0);
}

// An expectation that is never met shows up only when the script is verified, as no call arrives
// to trigger a report.
TEST(ScriptedServices, LeftoverExpectationFails) {
    TScriptedServices s;
    s.ExpectMessage("Never asked", "Error", TButtons::Ok, TIcon::None, TAnswer::Ok);
    EXPECT_NONFATAL_FAILURE(s.VerifyAndClear(), "expected call did not happen: MessageBox");
}

}  // namespace
}  // namespace quelt
