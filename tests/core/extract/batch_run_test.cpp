// Whole batch runs driven through the posted commands, with scripted answers:
// status texts, boxes, questions, focus moves and the result file's bytes.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "batch_test_support.h"
#include "extract/batch_run.h"
#include "io/safe_save.h"
#include "scripted_outlets.h"
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

namespace fs = std::filesystem;
using testing_support::kConfig12X;
using testing_support::kHeaderRow12X;
using testing_support::ReadBytes;
using testing_support::TScratchDir;
using testing_support::TScriptedOutlets;
using testing_support::WriteBytes;
using namespace std::chrono_literals;

// Log entries are joined by "|": S is a status text, P a posted command, Q a question, E an error
// box, N a note and F a focus move. CmProcess itself logs the first two entries here; the third
// comes when command 501 is dispatched.
constexpr std::string_view kStartLog =
    "S:Verifying Infomation|P:501|S:Processing Config File . . .";

// root/config.cfg, root/data (a.dat, b.dat, nohead.dat, sub/), root/line 3/a.dat,
// root/odd (names with a comma, a quote, and a long name). The current folder,
// which some tests set, is put back after each test.
class BatchRunFixture {
  protected:
    // Taken before a test can change it, for the destructor to put back.
    BatchRunFixture() : before_(fs::current_path()) {
        const fs::path root = dir_.Path();
        WriteBytes(root / "config.cfg", kConfig12X);
        WriteBytes(root / "data" / "a.dat", testing_support::DataWith12X());
        // Has a header but not the configured values, so its row is "b.dat, , ". The file without
        // a header brings up the question whether to continue.
        WriteBytes(root / "data" / "b.dat", testing_support::DataWithout12X());
        WriteBytes(root / "data" / "nohead.dat", testing_support::DataWithoutHeader());
        fs::create_directory(root / "data" / "sub");
        WriteBytes(root / "line 3" / "a.dat", testing_support::DataWith12X());
        WriteBytes(root / "odd" / "a,b.dat", testing_support::DataWith12X());
        WriteBytes(root / "odd" / "q\"1.dat", testing_support::DataWithoutHeader());
        WriteBytes(root / "odd" / "measurement-part-0001.dat", testing_support::DataWith12X());
    }
    // Runs before dir_ is destroyed, so the scratch folder is no longer the current one when it
    // goes away.
    ~BatchRunFixture() { fs::current_path(before_); }

    // "{root}" in a field stands for the scratch folder.
    std::string Field(std::string_view text) const {
        std::string out(text);
        // Each search starts at the front again, so the loop ends only as long as the scratch path
        // does not itself contain "{root}". The 6 is the length of that mark.
        for (std::size_t at; (at = out.find("{root}")) != std::string::npos;)
            out.replace(at, 6, dir_.Text());
        return out;
    }
    std::string Config() const { return (dir_.Path() / "config.cfg").string(); }
    std::string Result() const { return (dir_.Path() / "result.txt").string(); }
    std::string ResultBytes() const { return ReadBytes(Result()); }

    TScratchDir dir_;
    fs::path before_;
};

// One press of the button and all it should cause. A list posts 503 first, which picks its first
// name, while a pattern goes from 501 straight to 500, its first match being known already. After
// each file 500 posts 503, which posts 500 for another file or 502 at the end. Two blanks in a row
// make an empty name in a list, which is processed and asked about like a file that is missing.
struct RunCase {
    const char* Name;
    std::string_view files;    // the data files field
    // One letter for each question, Y or N. The error row is written only after a Y: with N the
    // run goes straight to 502 and the file gets no row.
    std::string_view answers;  // to the questions, in order
    std::string_view log;      // what follows kStartLog
    std::string_view rows;     // what follows the header row
};
// Names the case in test output.
constexpr RunCase kRunCases[] = {
    {"ListTwoFiles", "{root}/data a.dat b.dat", "",
     "P:503|P:500|S:Processing a.dat . . .|P:503|P:500|S:Processing b.dat . . .|P:503|P:502|"
     "S:Processing Complete",
     "a.dat,12.345,0.005\r\nb.dat, , \r\n"},
    {"PatternBadHeaderYes", "{root}/data/*.dat", "Y",
     "P:500|S:Processing a.dat . . .|P:503|P:500|S:Processing b.dat . . .|P:503|P:500|"
     "S:Processing nohead.dat . . .|Q:Error In Processing header for nohead.dat\nContinue?|"
     "P:503|P:502|S:Processing Complete",
     "a.dat,12.345,0.005\r\nb.dat, , \r\nError in processing header for nohead.dat\r\n"},
    {"PatternBadHeaderNo", "{root}/data/*.dat", "N",
     "P:500|S:Processing a.dat . . .|P:503|P:500|S:Processing b.dat . . .|P:503|P:500|"
     "S:Processing nohead.dat . . .|Q:Error In Processing header for nohead.dat\nContinue?|"
     "P:502|S:Processing Complete",
     "a.dat,12.345,0.005\r\nb.dat, , \r\n"},
    {"PatternOneFile", "{root}/data/a.dat", "",
     "P:500|S:Processing a.dat . . .|P:503|P:502|S:Processing Complete", "a.dat,12.345,0.005\r\n"},
    {"PatternOtherCase", "{root}/data/A.DAT", "",
     "P:500|S:Processing a.dat . . .|P:503|P:502|S:Processing Complete", "a.dat,12.345,0.005\r\n"},
    {"PatternNoMatch", "{root}/data/*.xyz", "",
     "E:Couldn't Find File to Process|P:502|S:Processing Complete", ""},
    {"PatternSubdirectory", "{root}/data/*", "YY",
     "P:500|S:Processing a.dat . . .|P:503|P:500|S:Processing b.dat . . .|P:503|P:500|"
     "S:Processing nohead.dat . . .|Q:Error In Processing header for nohead.dat\nContinue?|"
     "P:503|P:500|S:Processing sub . . .|Q:Error In Processing header for sub\nContinue?|"
     "P:503|P:502|S:Processing Complete",
     "a.dat,12.345,0.005\r\nb.dat, , \r\nError in processing header for nohead.dat\r\n"
     "Error in processing header for sub\r\n"},
    {"FirstAnsweredNo", "{root}/data nohead.dat a.dat", "N",
     "P:503|P:500|S:Processing nohead.dat . . .|"
     "Q:Error In Processing header for nohead.dat\nContinue?|P:502|S:Processing Complete",
     ""},
    {"EveryAnsweredYes", "{root}/data nohead.dat missing.dat", "YY",
     "P:503|P:500|S:Processing nohead.dat . . .|"
     "Q:Error In Processing header for nohead.dat\nContinue?|P:503|P:500|"
     "S:Processing missing.dat . . .|Q:Error In Processing header for missing.dat\nContinue?|"
     "P:503|P:502|S:Processing Complete",
     "Error in processing header for nohead.dat\r\nError in processing header for missing.dat\r\n"},
    {"DoubledBlank", "{root}/data a.dat  b.dat", "Y",
     "P:503|P:500|S:Processing a.dat . . .|P:503|P:500|S:Processing  . . .|"
     "Q:Error In Processing header for \nContinue?|P:503|P:500|S:Processing b.dat . . .|P:503|"
     "P:502|S:Processing Complete",
     "a.dat,12.345,0.005\r\nError in processing header for \r\nb.dat, , \r\n"},
    {"TrailingBlank", "{root}/data a.dat ", "Y",
     "P:503|P:500|S:Processing a.dat . . .|P:503|P:500|S:Processing  . . .|"
     "Q:Error In Processing header for \nContinue?|P:503|P:502|S:Processing Complete",
     "a.dat,12.345,0.005\r\nError in processing header for \r\n"},
    {"QuotedFolder", R"("{root}/line 3" a.dat)", "",
     "P:503|P:500|S:Processing a.dat . . .|P:503|P:502|S:Processing Complete",
     "a.dat,12.345,0.005\r\n"},
    {"QuotedPattern", R"("{root}/line 3/*.dat")", "",
     "P:500|S:Processing a.dat . . .|P:503|P:502|S:Processing Complete", "a.dat,12.345,0.005\r\n"},
    // Typed by hand without quotes: "{root}/line" does not exist, the whole
    // text is a pattern in a folder that does.
    {"UnquotedPatternInFolderWithBlank", "{root}/line 3/*.dat", "",
     "P:500|S:Processing a.dat . . .|P:503|P:502|S:Processing Complete", "a.dat,12.345,0.005\r\n"},
    {"LongNameWhole", "{root}/odd measurement-part-0001.dat", "",
     "P:503|P:500|S:Processing measurement-part-0001.dat . . .|P:503|P:502|S:Processing Complete",
     "measurement-part-0001.dat,12.345,0.005\r\n"},
    // Names with a comma or a quote stay one cell, the error row included.
    {"CommaAndQuoteInNames", "{root}/odd/*", "Y",
     "P:500|S:Processing a,b.dat . . .|P:503|P:500|"
     "S:Processing measurement-part-0001.dat . . .|P:503|P:500|S:Processing q\"1.dat . . .|"
     "Q:Error In Processing header for q\"1.dat\nContinue?|P:503|P:502|S:Processing Complete",
     "\"a,b.dat\",12.345,0.005\r\nmeasurement-part-0001.dat,12.345,0.005\r\n"
     "\"Error in processing header for q\"\"1.dat\"\r\n"},
};

class BatchRunTest : public BatchRunFixture, public testing::TestWithParam<RunCase> {};

TEST_P(BatchRunTest, WholeRun) {
    const RunCase& c = GetParam();
    TScriptedOutlets outlets;
    outlets.Answer(c.answers);
    TBatchRun run(outlets);
    // This only checks the fields and posts 501. The work is done in RunAll, which hands the
    // queued commands to the run until none is left.
    run.CmProcess(Config(), Result(), Field(c.files));
    outlets.RunAll(run);

    EXPECT_EQ(outlets.Log, std::string(kStartLog) + "|" + std::string(c.log));
    // The header row is expected in each case, even where no file matched or the first question
    // was answered N.
    EXPECT_EQ(ResultBytes(), std::string(kHeaderRow12X) + std::string(c.rows));
    // An answer left over would mean that a question was never asked.
    EXPECT_TRUE(outlets.AllAnswered());
    EXPECT_FALSE(run.InProgress());
    // A run ended by N counts as completed too, as does one whose pattern matched nothing.
    EXPECT_EQ(run.Report().End, TRunEnd::Completed);
    EXPECT_FALSE(run.HoldsFiles());
    EXPECT_FALSE(run.HoldsEntries());
    EXPECT_EQ(fs::current_path(), before_);  // a run never changes the current folder
}

INSTANTIATE_TEST_SUITE_P(Batch, BatchRunTest, testing::ValuesIn(kRunCases),
                         quelt::testing_support::CaseName);

// The fields go to CmProcess as they stand, and the first empty one in the order config, result,
// files stops the start, gives its message and takes the focus. A single blank is not empty, so it
// passes here and would fail in a later step.
struct VerifyCase {
    const char* Name;
    std::string_view config, result, files;
    std::string_view log;
};
// Names the case in test output.
constexpr VerifyCase kVerifyCases[] = {
    {"NoConfig", "", "r.txt", "a.dat",
     "S:Verifying Infomation|S:No Config File Entered|F:ConfigFile"},
    {"NoResult", "c.cfg", "", "a.dat",
     "S:Verifying Infomation|S:No Result File Entered|F:ResultFile"},
    {"NoFiles", "c.cfg", "r.txt", "", "S:Verifying Infomation|S:No Files To Process|F:DataFiles"},
    {"AllEmptyConfigFirst", "", "", "",
     "S:Verifying Infomation|S:No Config File Entered|F:ConfigFile"},
    {"BlanksPass", " ", " ", " ", "S:Verifying Infomation|P:501"},
};

class VerifyTest : public testing::TestWithParam<VerifyCase> {};

TEST_P(VerifyTest, OnlyEmptinessIsTested) {
    const VerifyCase& c = GetParam();
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    run.CmProcess(c.config, c.result, c.files);
    EXPECT_EQ(outlets.Log, c.log);
    // Holds for both outcomes: a refused start leaves no command queued and no run, an accepted
    // one has both.
    EXPECT_EQ(run.InProgress(), !outlets.Queue.Empty());
}

INSTANTIATE_TEST_SUITE_P(Batch, VerifyTest, testing::ValuesIn(kVerifyCases),
                         quelt::testing_support::CaseName);

class BatchRunFailures : public BatchRunFixture, public testing::Test {};

TEST_F(BatchRunFailures, ConfigMissingLeavesTheResultFileUntouched) {
    WriteBytes(Result(), "rows of an earlier run\r\n");
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    run.CmProcess(Field("{root}/none.cfg"), Result(), Field("{root}/data/*.dat"));
    outlets.RunAll(run);
    // The config is read before the result file is opened, which is why the earlier rows survive.
    // No box is shown, just the focus move and the status text.
    EXPECT_EQ(outlets.Log, std::string(kStartLog) + "|F:ConfigFile|S:Error Processing Config File");
    EXPECT_EQ(ResultBytes(), "rows of an earlier run\r\n");
    EXPECT_EQ(run.Report().End, TRunEnd::ConfigFailed);
    EXPECT_FALSE(run.InProgress());
    EXPECT_FALSE(run.HoldsEntries());
}

TEST_F(BatchRunFailures, RejectedConfigLoadsOnceMended) {
    // An empty config file exists but is rejected, and the run stops before a result file is made.
    WriteBytes(Config(), "");
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    run.CmProcess(Config(), Result(), Field("{root}/data/a.dat"));
    outlets.RunAll(run);
    EXPECT_EQ(run.Report().End, TRunEnd::ConfigFailed);
    EXPECT_FALSE(fs::exists(Result()));

    WriteBytes(Config(), kConfig12X);
    // The same run object is used again, so a failed config must leave nothing behind: the file is
    // read anew at this press.
    run.CmProcess(Config(), Result(), Field("{root}/data/a.dat"));
    outlets.RunAll(run);
    EXPECT_EQ(run.Report().End, TRunEnd::Completed);
    EXPECT_EQ(ResultBytes(), std::string(kHeaderRow12X) + "a.dat,12.345,0.005\r\n");
}

TEST_F(BatchRunFailures, ResultFileNotOpened) {
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    run.CmProcess(Config(), Field("{root}/no folder/result.txt"), Field("{root}/data/*.dat"));
    outlets.RunAll(run);
    EXPECT_EQ(outlets.Log, std::string(kStartLog) + "|E:Error Opening Result File|F:ResultFile");
    EXPECT_EQ(run.Report().End, TRunEnd::ResultOpenFailed);
    EXPECT_FALSE(run.InProgress());
}

// Named as the result, by its own name or through a link, the config file
// would be emptied after it was read: it is refused as a result file.
TEST_F(BatchRunFailures, ResultFileThatIsTheConfigFileIsRefused) {
    const fs::path link = fs::path(Config()).parent_path() / "result-link.txt";
    // The link's target is a bare name, which the system resolves in the folder of the link and
    // not in the current one.
    fs::create_symlink(fs::path(Config()).filename(), link);
    for (const std::string& result : {Config(), link.string()}) {
        TScriptedOutlets outlets;
        TBatchRun run(outlets);
        run.CmProcess(Config(), result, Field("{root}/data/a.dat"));
        outlets.RunAll(run);
        EXPECT_EQ(outlets.Log, std::string(kStartLog) + "|E:Error Opening Result File|F:ResultFile")
            << result;
        EXPECT_EQ(run.Report().End, TRunEnd::ResultOpenFailed) << result;
        // The bytes are what matters most: a result opened for writing would have emptied the
        // config through either name.
        EXPECT_EQ(ReadBytes(Config()), kConfig12X) << result;
    }
}

TEST_F(BatchRunFailures, FailedWriteStopsTheRun) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    run.CmProcess(Config(), "/dev/full", Field("{root}/data/*.dat"));
    outlets.RunAll(run);
    // No file is named in the log, so the header row's failed write already ends the run, before
    // any data file is processed. The run then has to let go of its files and entries as a
    // completed one does.
    EXPECT_EQ(outlets.Log,
              std::string(kStartLog) + "|E:Error Writing Result File|S:Processing Stopped");
    EXPECT_EQ(run.Report().End, TRunEnd::WriteFailed);
    EXPECT_FALSE(run.InProgress());
    EXPECT_FALSE(run.HoldsFiles());
    EXPECT_FALSE(run.HoldsEntries());
}

TEST_F(BatchRunFailures, SecondStartDuringARunIsRefused) {
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    run.CmProcess(Config(), Result(), Field("{root}/data a.dat b.dat"));
    const std::string afterFirst = outlets.Log;
    run.CmProcess(Config(), Field("{root}/other.txt"), Field("{root}/data/*.dat"));
    // A refused press leaves no trace: no status text, no focus move and no second command in the
    // queue.
    EXPECT_EQ(outlets.Log, afterFirst);
    EXPECT_EQ(outlets.Queue.Size(), 1u);

    // Also between two steps of the running chain.
    int command = 0;
    ASSERT_TRUE(outlets.Queue.Take(command));
    // Dispatches 501, which reads the config, opens the result and posts the next command. The run
    // is then between two steps, with nothing executing but still in progress.
    ASSERT_TRUE(run.Dispatch(command));
    const std::string afterStart = outlets.Log;
    run.CmProcess(Config(), Field("{root}/other.txt"), Field("{root}/data/*.dat"));
    EXPECT_EQ(outlets.Log, afterStart);

    outlets.RunAll(run);
    EXPECT_EQ(ResultBytes(), std::string(kHeaderRow12X) + "a.dat,12.345,0.005\r\nb.dat, , \r\n");
    // The refused presses named this file, so its absence shows that neither of them got as far as
    // opening a result.
    EXPECT_FALSE(fs::exists(Field("{root}/other.txt")));
}

TEST_F(BatchRunFailures, AbandonKeepsTheRowsSoFarAndRunsNothingMore) {
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    run.CmProcess(Config(), Result(), Field("{root}/data a.dat b.dat"));
    for (int step = 0; step < 3; ++step) {  // 501, 503, 500: the first data file
        int command = 0;
        ASSERT_TRUE(outlets.Queue.Take(command));
        ASSERT_TRUE(run.Dispatch(command));
    }
    run.Abandon();
    EXPECT_FALSE(run.InProgress());
    EXPECT_FALSE(run.HoldsFiles());
    EXPECT_FALSE(run.HoldsEntries());
    EXPECT_EQ(run.Report().End, TRunEnd::Abandoned);
    // The row written before the stop is complete on disk, and no row for b.dat follows.
    EXPECT_EQ(ResultBytes(), std::string(kHeaderRow12X) + "a.dat,12.345,0.005\r\n");

    // The command the last step posted reaches a run that has ended.
    const std::string logged = outlets.Log;
    int pending = 0;
    ASSERT_TRUE(outlets.Queue.Take(pending));
    // Step 500 had posted 503, which is still in the queue. Dispatch answers false and does
    // nothing, since the run it belonged to is over.
    EXPECT_FALSE(run.Dispatch(pending));
    EXPECT_EQ(outlets.Log, logged);

    // The next press starts afresh.
    run.CmProcess(Config(), Result(), Field("{root}/data/b.dat"));
    outlets.RunAll(run);
    // A fresh run in the default mode replaces the file, so the a.dat row of the abandoned run is
    // gone.
    EXPECT_EQ(ResultBytes(), std::string(kHeaderRow12X) + "b.dat, , \r\n");
}

TEST_F(BatchRunFailures, AbandonWhileTheQuestionIsUp) {
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    // Ends the run from inside its own question, as closing the window might do. The run must
    // notice this when the answer comes back.
    outlets.OnQuestion = [&] { run.Abandon(); };
    outlets.Answer("Y");
    run.CmProcess(Config(), Result(), Field("{root}/data nohead.dat a.dat"));
    outlets.RunAll(run);
    // The log ends with the question. The Y that follows writes no error row and posts no further
    // command.
    EXPECT_EQ(outlets.Log, std::string(kStartLog) +
                               "|P:503|P:500|S:Processing nohead.dat . . .|"
                               "Q:Error In Processing header for nohead.dat\nContinue?");
    EXPECT_EQ(ResultBytes(), kHeaderRow12X);
    EXPECT_FALSE(run.HoldsFiles());
}

TEST_F(BatchRunFailures, SeveralSourcesRunInTurnAndNoneLeavesTheHeaderRow) {
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    // Begin takes sources directly and skips the check of the fields, so the log starts with P:501
    // and has no verifying text.
    run.Begin(Config(), Result(),
              {PatternList(Field("{root}/data/b.dat")), PatternList(Field("{root}/data/*.xyz")),
               PatternList(Field("{root}/line 3/a.dat"))});
    outlets.RunAll(run);
    // The pattern in the middle matches nothing: the 503 after b.dat reports that and moves on to
    // the next source in the same step, posting 500 for a.dat. Other sources are not held up by an
    // empty one.
    EXPECT_EQ(outlets.Log,
              "P:501|S:Processing Config File . . .|P:500|S:Processing b.dat . . .|P:503|"
              "E:Couldn't Find File to Process|P:500|S:Processing a.dat . . .|P:503|P:502|"
              "S:Processing Complete");
    EXPECT_EQ(ResultBytes(), std::string(kHeaderRow12X) + "b.dat, , \r\na.dat,12.345,0.005\r\n");
    EXPECT_EQ(run.Report().PatternsUnmatched, 1);

    // With no source at all the run still completes and leaves a file with only the header row.
    run.Begin(Config(), Result(), {});
    outlets.RunAll(run);
    EXPECT_EQ(ResultBytes(), kHeaderRow12X);
    EXPECT_EQ(run.Report().End, TRunEnd::Completed);
}

TEST_F(BatchRunFailures, CommandsNotPostedByTheRunAreIgnored) {
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    // Nothing was started, so even the run's own command numbers are turned away.
    for (int command : {500, 501, 502, 503, 3007}) EXPECT_FALSE(run.Dispatch(command)) << command;
    EXPECT_EQ(outlets.Log, "");
    EXPECT_FALSE(fs::exists(Result()));
}

// The data folder of the fields' run is none that could be entered: the
// message, and the current folder stays.
TEST_F(BatchRunFailures, DataFolderThatCannotBeEnteredIsReported) {
    const char* const fields[] = {
        // The folder is the text up to the first blank, ".../line", which does not exist.
        "{root}/line 3 a.dat", "{root}/no such/*.dat", "{root}/no such a.dat",
        "{root}/data/a.dat/*.dat",  // a file where the folder should be
    };
    for (const char* field : fields) {
        TScriptedOutlets outlets;
        TBatchRun run(outlets);
        run.CmProcess(Config(), Result(), Field(field));
        outlets.RunAll(run);
        // The message does not break off the run: 502 is posted next and the run ends as
        // completed, with just the header row in the result.
        EXPECT_EQ(outlets.Log, std::string(kStartLog) +
                                   "|E:Couldn't Set Directory for File to Process|P:502|"
                                   "S:Processing Complete")
            << field;
        EXPECT_EQ(ResultBytes(), kHeaderRow12X) << field;
        // Counted apart from patterns that match nothing, which go to PatternsUnmatched.
        EXPECT_EQ(run.Report().FoldersNotSet, 1) << field;
        EXPECT_EQ(fs::current_path(), before_) << field;
    }
}

#ifndef _WIN32
// A folder that exists but may not be searched could not be made current
// either: the same message, for a list and for a pattern.
TEST_F(BatchRunFailures, DataFolderWithoutTheRightToEnterIsReported) {
    // The rights taken away below do not bind root, so the folder would open and the test would
    // fail for no good reason.
    if (::geteuid() == 0) GTEST_SKIP() << "root enters every folder";
    const fs::path locked = dir_.Path() / "locked";
    WriteBytes(locked / "a.dat", testing_support::DataWith12X());
    // The data file has to be written before this. Without the execute right the names can still
    // be listed, but nothing in the folder can be reached.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
    for (const char* field : {"{root}/locked a.dat", "{root}/locked/*.dat"}) {
        TScriptedOutlets outlets;
        TBatchRun run(outlets);
        run.CmProcess(Config(), Result(), Field(field));
        outlets.RunAll(run);
        EXPECT_EQ(outlets.Log, std::string(kStartLog) +
                                   "|E:Couldn't Set Directory for File to Process|P:502|"
                                   "S:Processing Complete")
            << field;
        EXPECT_EQ(run.Report().FoldersNotSet, 1) << field;
    }
    // Given back so that the scratch folder can be removed. The checks above are EXPECT and not
    // ASSERT, so a mismatch does not skip this line.
    fs::permissions(locked, fs::perms::owner_all);
}
#endif

// The command-line tool's own sources: a missing folder is a pattern that
// matches nothing, as its exit codes say.
TEST_F(BatchRunFailures, MissingFolderOfAGivenSourceMatchesNothing) {
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    // The same text typed into the field gives the message about the folder instead. Here the
    // folder is not tested on its own, so it counts as an unmatched pattern.
    run.Begin(Config(), Result(), {PatternList(Field("{root}/no such/*.dat"))});
    outlets.RunAll(run);
    EXPECT_EQ(outlets.Log,
              "P:501|S:Processing Config File . . .|E:Couldn't Find File to Process|P:502|"
              "S:Processing Complete");
    EXPECT_EQ(run.Report().PatternsUnmatched, 1);
    EXPECT_EQ(run.Report().FoldersNotSet, 0);
}

// Relative paths of the fields are taken from the folder given, at every
// run, whatever the current folder is.
TEST_F(BatchRunFailures, RelativePathsAreTakenFromTheFolderGiven) {
    // A folder two levels below the one given, from where none of the relative paths used here
    // would be found.
    fs::current_path(dir_.Path() / "data" / "sub");
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    for (const char* files : {"data/a*.dat", "data a.dat", "line 3/*.dat"}) {
        // The fourth argument is the folder that config, result and data files are resolved
        // against. One run object serves all three passes, so the folder must hold afresh for each
        // of them.
        run.CmProcess("config.cfg", "relative.txt", files, dir_.Text());
        outlets.RunAll(run);
        EXPECT_EQ(run.Report().End, TRunEnd::Completed) << files;
        EXPECT_EQ(ReadBytes(dir_.Path() / "relative.txt"),
                  std::string(kHeaderRow12X) + "a.dat,12.345,0.005\r\n")
            << files;
        EXPECT_EQ(fs::current_path(), dir_.Path() / "data" / "sub");
    }
}

// A relative pattern or list is searched in its folder below the current
// one, which stays current.
TEST_F(BatchRunFailures, RelativePatternIsSearchedInItsOwnFolder) {
    fs::current_path(dir_.Path());
    for (const char* files : {"data/a*.dat", "data a.dat"}) {
        TScriptedOutlets outlets;
        TBatchRun run(outlets);
        // Without a fourth argument the relative path is resolved against the current folder, set
        // to the scratch folder above.
        run.CmProcess(Config(), Result(), files);
        outlets.RunAll(run);
        EXPECT_EQ(ResultBytes(), std::string(kHeaderRow12X) + "a.dat,12.345,0.005\r\n") << files;
        EXPECT_EQ(fs::current_path(), dir_.Path()) << files;
    }
}

// After a run with a data folder the current folder is the one before, and
// the next run's relative paths, a data file without folder included,
// resolve there.
TEST_F(BatchRunFailures, RunLeavesTheCurrentFolderAsItWas) {
    fs::current_path(dir_.Path() / "data");
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    run.CmProcess(Config(), Result(), Field(R"("{root}/line 3" a.dat)"));
    outlets.RunAll(run);
    EXPECT_EQ(ResultBytes(), std::string(kHeaderRow12X) + "a.dat,12.345,0.005\r\n");
    EXPECT_EQ(fs::current_path(), dir_.Path() / "data");

    run.CmProcess("../config.cfg", "relative.txt", "b.dat");
    outlets.RunAll(run);
    EXPECT_EQ(ReadBytes(dir_.Path() / "data" / "relative.txt"),
              std::string(kHeaderRow12X) + "b.dat, , \r\n");
    EXPECT_EQ(fs::current_path(), dir_.Path() / "data");
}

// Runs that add rows to the result file that is there.
class BatchRunAppend : public BatchRunFixture, public testing::Test {
  protected:
    // Runs `files` in append mode; gives the log after kStartLog.
    std::string Run(std::string_view files, std::string_view answers = "") {
        TScriptedOutlets outlets;
        outlets.Answer(answers);
        TBatchRun run(outlets);
        // The mode and the lock wait are set before CmProcess, so that they are in place when the
        // result file is opened.
        run.SetResultMode(TResultMode::Append);
        run.SetResultLockWait(lockWait_);
        run.CmProcess(Config(), Result(), Field(files));
        outlets.RunAll(run);
        // Copied into the fixture because the run is local and gone once this method returns.
        report_ = run.Report();
        reason_ = run.Reason();
        present_ = run.PresentNames();
        holdsFiles_ = run.HoldsFiles();
        holdsEntries_ = run.HoldsEntries();
        EXPECT_TRUE(outlets.AllAnswered());
        // Skips kStartLog and the "|" behind it. A log that ends early gives an empty text, as
        // substr throws when its start lies past the end.
        return outlets.Log.substr(std::min(outlets.Log.size(), kStartLog.size() + 1));
    }

    TRunReport report_;
    std::string reason_;
    std::chrono::milliseconds lockWait_ = kSaveLockWait;
    std::unordered_set<std::string> present_;
    // Both start as true, so a test that expects false also proves that the value was taken from a
    // run.
    bool holdsFiles_ = true;
    bool holdsEntries_ = true;
};

// Names in the first column are present, an error row's name too; a name
// met twice in one run gets one row.
TEST_F(BatchRunAppend, OnlyDataFilesWithoutARowGetOne) {
    // Has a full row for a.dat and an error row for nohead.dat, whose name must be picked out of
    // the message text.
    const std::string before = std::string(kHeaderRow12X) + "a.dat,12.345,0.005\r\n" +
                               "Error in processing header for nohead.dat\r\n";
    WriteBytes(Result(), before);
    // A file that is present goes from 500 straight to 503, with no status text and no question.
    // That is why nohead.dat needs no answer here.
    EXPECT_EQ(Run("{root}/data/*.dat"),
              "P:500|P:503|P:500|S:Processing b.dat . . .|P:503|P:500|P:503|P:502|"
              "S:Processing Complete");
    EXPECT_EQ(ResultBytes(), before + "b.dat, , \r\n");
    EXPECT_EQ(report_.AlreadyPresent, 2);
    EXPECT_EQ(report_.DataRows, 1);
    // Holds the names found in the file as well as b.dat, which this run added.
    EXPECT_EQ(present_, (std::unordered_set<std::string>{"a.dat", "b.dat", "nohead.dat"}));

    Run("{root}/data b.dat a.dat");
    // Both names are known now, so the bytes stay the same; in particular no second header row is
    // added.
    EXPECT_EQ(ResultBytes(), before + "b.dat, , \r\n");
    EXPECT_EQ(report_.AlreadyPresent, 2);
}

// The result's lock is held from the reading of the names to the last row:
// a run waits while another holds it, then adds only what the other did not;
// one that waits in vain writes nothing.
TEST_F(BatchRunAppend, WaitsForTheResultsLockThenAddsOnlyWhatIsNew) {
    TSaveLock other;
    std::string reason;
    // The test plays the other run by holding the lock itself.
    ASSERT_TRUE(other.Acquire(Result(), 0ms, reason));
    lockWait_ = 0ms;
    EXPECT_EQ(Run("{root}/data a.dat"), "E:Error Opening Result File|F:ResultFile");
    EXPECT_EQ(report_.End, TRunEnd::ResultOpenFailed);
    EXPECT_EQ(reason_, "another run is adding rows to it or watching it (waited 0 seconds)");
    // Waiting in vain must not even create the file.
    EXPECT_FALSE(fs::exists(Result()));

    const std::string first = std::string(kHeaderRow12X) + "a.dat,12.345,0.005\r\n";
    std::thread holder([&] {
        std::this_thread::sleep_for(200ms);
        // Written while the lock is still held. Were it released first, the waiting run could read
        // the names before the a.dat row is there and add it a second time.
        WriteBytes(Result(), first);
        other.Release();
    });
    // Far longer than the 200 ms for which the other side holds the lock, so the run waits and
    // does not give up.
    lockWait_ = 10s;
    Run("{root}/data a.dat b.dat");
    // The thread uses other and first by reference, so it has to end before they go out of scope.
    holder.join();
    EXPECT_EQ(report_.End, TRunEnd::Completed);
    // The a.dat row came from the other side while this run waited, so the names must have been
    // read after the lock was gained.
    EXPECT_EQ(report_.AlreadyPresent, 1);
    EXPECT_EQ(ResultBytes(), first + "b.dat, , \r\n");
    // Given up at the end of the run: the next one takes it at once.
    EXPECT_TRUE(other.Acquire(Result(), 0ms, reason));
}

TEST_F(BatchRunAppend, MissingResultFileIsMadeAndANameIsTakenOnce) {
    Run("{root}/data a.dat a.dat nohead.dat", "Y");
    EXPECT_EQ(ResultBytes(), std::string(kHeaderRow12X) + "a.dat,12.345,0.005\r\n" +
                                 "Error in processing header for nohead.dat\r\n");
    // The second a.dat in the list is counted as present, though its row was written moments
    // earlier by this very run.
    EXPECT_EQ(report_.AlreadyPresent, 1);
    EXPECT_EQ(report_.End, TRunEnd::Completed);
}

TEST_F(BatchRunAppend, OtherColumnsEndTheRunAndLeaveTheFile) {
    // Has one value column where the config gives two, and an unfinished last row as well. The
    // columns are compared before anything is cut, so even the "b.d" must still be there
    // afterwards.
    const std::string before = "File Name,ADR:12 SY:X ACT\r\na.dat,12.345\r\nb.d";
    WriteBytes(Result(), before);
    EXPECT_EQ(Run("{root}/data/*.dat"), "E:Result File has other columns|F:ResultFile");
    EXPECT_EQ(ResultBytes(), before);
    EXPECT_EQ(report_.End, TRunEnd::OtherColumns);
    EXPECT_FALSE(holdsFiles_);
    EXPECT_FALSE(holdsEntries_);
}

TEST_F(BatchRunAppend, UnfinishedLastRowIsCutWithANote) {
    // The cut row does not count as present, so a.dat is processed again and gets a whole row.
    WriteBytes(Result(), std::string(kHeaderRow12X) + "a.dat,12.3");
    EXPECT_EQ(Run("{root}/data a.dat"),
              "S:Unfinished last row removed from Result File|P:503|P:500|"
              "S:Processing a.dat . . .|P:503|P:502|S:Processing Complete");
    EXPECT_EQ(ResultBytes(), std::string(kHeaderRow12X) + "a.dat,12.345,0.005\r\n");
    // The bytes of "a.dat,12.3": five for the name, one comma and four for the value.
    EXPECT_EQ(report_.CutBytes, 10u);
}

// ---- The result file is never a data file, nor replaced without consent ----

// Besides the fixture's files: data/link.txt a symbolic link to a.dat,
// data/hard.txt a hard link to b.dat, notes.txt (no result file), old.txt
// (an earlier result) and empty.txt.
struct GuardCase {
    const char* Name;
    const char* result;  // below the scratch folder
    const char* files;   // the data files field
    const char* answers;
    // Begins with its own "|", unlike the log of RunCase, and is joined to kStartLog directly.
    const char* log;  // what follows kStartLog
    TRunEnd end;
};

constexpr const char* kRefused = "|E:Error Opening Result File|F:ResultFile";
constexpr const char* kOneRow = "|P:500|S:Processing a.dat . . .|P:503|P:502|S:Processing Complete";

// A result that is one of the named data files is refused without a question, whether by name, in
// another case or through either kind of link. Any other existing file is judged by its content:
// an earlier result or an empty file is replaced at once, anything else only after a Y. So b.dat,
// not named in its case, is asked about and not refused.
const GuardCase kGuardCases[] = {
    {"NameOfTheList", "data/a.dat", "{root}/data b.dat a.dat", "", kRefused,
     TRunEnd::ResultOpenFailed},
    {"PlainPattern", "data/a.dat", "{root}/data/a.dat", "", kRefused, TRunEnd::ResultOpenFailed},
    {"NamedInAnotherCase", "data/a.dat", "{root}/data/A.DAT", "", kRefused,
     TRunEnd::ResultOpenFailed},
    {"SymbolicLinkToANamedFile", "data/link.txt", "{root}/data/a.dat", "", kRefused,
     TRunEnd::ResultOpenFailed},
    {"HardLinkToANamedFile", "data/hard.txt", "{root}/data b.dat", "", kRefused,
     TRunEnd::ResultOpenFailed},
    {"NoResultFileKept", "notes.txt", "{root}/data/a.dat", "N",
     "|Q:The Result File exists and is not a result file. Replace it?|F:ResultFile",
     TRunEnd::ResultKept},
    {"UnnamedDataFileKept", "data/b.dat", "{root}/data/a.dat", "N",
     "|Q:The Result File exists and is not a result file. Replace it?|F:ResultFile",
     TRunEnd::ResultKept},
    {"NoResultFileReplacedOnYes", "notes.txt", "{root}/data/a.dat", "Y",
     "|Q:The Result File exists and is not a result file. Replace it?"
     "|P:500|S:Processing a.dat . . .|P:503|P:502|S:Processing Complete",
     TRunEnd::Completed},
    {"EarlierResultReplaced", "old.txt", "{root}/data/a.dat", "", kOneRow, TRunEnd::Completed},
    {"EmptyFileReplaced", "empty.txt", "{root}/data/a.dat", "", kOneRow, TRunEnd::Completed},
};

class ResultGuardTest : public BatchRunFixture, public testing::TestWithParam<GuardCase> {};

TEST_P(ResultGuardTest, ChecksBeforeTheResultFileIsTouched) {
    const GuardCase& c = GetParam();
    const fs::path root = dir_.Path();
    fs::create_symlink("a.dat", root / "data" / "link.txt");
    fs::create_hard_link(root / "data" / "b.dat", root / "data" / "hard.txt");
    WriteBytes(root / "notes.txt", "my notes\r\n");
    // The first cell "File Name" is what lets this pass as an earlier result; the other column
    // need not match the config.
    WriteBytes(root / "old.txt", "File Name,x\r\nold\r\n");
    WriteBytes(root / "empty.txt", "");
    const fs::path result = root / c.result;
    // Read through the links, so for link.txt and hard.txt these are the bytes of a.dat and b.dat.
    const std::string before = ReadBytes(result);

    TScriptedOutlets outlets;
    outlets.Answer(c.answers);
    TBatchRun run(outlets);
    run.CmProcess(Config(), result.string(), Field(c.files));
    outlets.RunAll(run);

    EXPECT_EQ(outlets.Log, std::string(kStartLog) + c.log);
    EXPECT_EQ(run.Report().End, c.end);
    EXPECT_TRUE(outlets.AllAnswered());
    EXPECT_FALSE(run.HoldsFiles());
    const std::string after = ReadBytes(result);
    // Only a completed run may change the file. Refused or kept, it must be the same byte for
    // byte.
    EXPECT_EQ(after, c.end == TRunEnd::Completed
                         ? std::string(kHeaderRow12X) + "a.dat,12.345,0.005\r\n"
                         : before);
    if (c.end == TRunEnd::ResultOpenFailed) {
        EXPECT_EQ(run.Reason(), "is one of the data files");
    }
}

INSTANTIATE_TEST_SUITE_P(Batch, ResultGuardTest, testing::ValuesIn(kGuardCases),
                         quelt::testing_support::CaseName);

// The result file in the data folder is matched by the pattern, but is no
// data file of the run: no row for it, only a note; so is a link to it.
TEST_F(BatchRunFailures, ResultMatchedByThePatternIsSkipped) {
    const std::string result = Field("{root}/data/r.txt");
    // Points to nothing until the first run creates r.txt, yet it must be skipped in that run as
    // well.
    fs::create_symlink("r.txt", dir_.Path() / "data" / "r-link");
    for (int run = 0; run < 2; ++run) {  // created by the first run, there before the second
        TScriptedOutlets outlets;
        outlets.Answer("YY");  // nohead.dat and the folder sub
        TBatchRun batch(outlets);
        // The pattern *.* takes in names without a point too, here sub and r-link.
        batch.CmProcess(Config(), result, Field("{root}/data/*.*"));
        outlets.RunAll(batch);
        EXPECT_NE(outlets.Log.find("|N:Skipped the Result File r.txt|"), std::string::npos)
            << outlets.Log;
        EXPECT_NE(outlets.Log.find("|N:Skipped the Result File r-link|"), std::string::npos)
            << outlets.Log;
        // The result itself and the link to it, each with a note of its own. Neither gets a row,
        // an error row or a question.
        EXPECT_EQ(batch.Report().ResultSkips, 2);
        EXPECT_EQ(batch.Report().End, TRunEnd::Completed);
    }
    // The same bytes after both passes: the second run replaces the rows of the first and does not
    // read them as data.
    EXPECT_EQ(ReadBytes(result), std::string(kHeaderRow12X) +
                                     "a.dat,12.345,0.005\r\nb.dat, , \r\n"
                                     "Error in processing header for nohead.dat\r\n"
                                     "Error in processing header for sub\r\n");
}

// A pattern that matches only the result file matches no data file.
TEST_F(BatchRunFailures, PatternOfTheResultFileAloneFindsNothing) {
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    run.CmProcess(Config(), Field("{root}/data/R.TXT"), Field("{root}/data/*.txt"));
    outlets.RunAll(run);
    // The pattern matches R.TXT although the case differs. Once that is skipped nothing is left,
    // so the usual message for no match follows the note.
    EXPECT_EQ(outlets.Log, std::string(kStartLog) +
                               "|N:Skipped the Result File R.TXT|E:Couldn't Find File to Process|"
                               "P:502|S:Processing Complete");
    EXPECT_EQ(run.Report().PatternsUnmatched, 1);
}

TEST_F(BatchRunFailures, AbandonWhileTheReplaceQuestionIsUpWritesNothing) {
    // Content that is not a result, so that the question about replacing it comes up.
    WriteBytes(Result(), "my notes\r\n");
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    outlets.OnQuestion = [&] { run.Abandon(); };
    outlets.Answer("Y");
    run.CmProcess(Config(), Result(), Field("{root}/data/a.dat"));
    outlets.RunAll(run);
    EXPECT_EQ(run.Report().End, TRunEnd::Abandoned);
    // The Y arrives after the run was abandoned and must not empty the file any more.
    EXPECT_EQ(ResultBytes(), "my notes\r\n");
}

// ---- Files that give the error row, and why ----------------------------------

struct BadFileCase {
    const char* Name;
    const char* file;  // below data/, made by the test when it starts with "fifo" or "mem"
    // The whole text of Reason() while the question is up. Some of these are the system's own
    // error messages, so they have to match its wording.
    const char* reason;
};

constexpr BadFileCase kBadFileCases[] = {
    {"NoHeaderLine", "nohead.dat", "no header line"},
    {"Folder", "sub", "Is a directory"},
    {"Missing", "missing.dat", "No such file or directory"},
#ifndef _WIN32
    {"Fifo", "fifo.dat", "not a regular file"},
    {"LinkToADevice", "zero.dat", "not a regular file"},
    {"ReadFails", "mem.dat", "Input/output error"},
#endif
};

class BadFileTest : public BatchRunFixture, public testing::TestWithParam<BadFileCase> {};

TEST_P(BadFileTest, GetsTheErrorRowWithItsReason) {
    const BadFileCase& c = GetParam();
    const fs::path data = dir_.Path() / "data";
#ifndef _WIN32
    // Opening a pipe that nobody writes to blocks a plain reader, so a run that did not check the
    // kind of file first would hang here.
    ASSERT_EQ(::mkfifo((data / "fifo.dat").c_str(), 0600), 0);
    // This device never comes to an end, so it too must be turned down before it is read.
    fs::create_symlink("/dev/zero", data / "zero.dat");
    // The memory file counts as a regular file and opens, but reading from its start fails, which
    // gives a read error after a good open. Without /proc there is nothing to link to.
    if (std::string_view(c.file) == "mem.dat" && !fs::is_regular_file("/proc/self/mem"))
        GTEST_SKIP() << "no /proc here";
    fs::create_symlink("/proc/self/mem", data / "mem.dat");
#endif
    TScriptedOutlets outlets;
    TBatchRun run(outlets);
    std::string reason;
    // Taken while the question is up, because a.dat is processed afterwards and the reason might
    // not last that long.
    outlets.OnQuestion = [&] { reason = run.Reason(); };
    outlets.Answer("Y");
    // The bad file comes first and a good one after it, to show that the run carries on once Y is
    // given.
    run.CmProcess(Config(), Result(), Field("{root}/data ") + c.file + " a.dat");
    outlets.RunAll(run);
    EXPECT_EQ(reason, c.reason);
    // The reason is not part of the row: the result names only the file.
    EXPECT_EQ(ResultBytes(), std::string(kHeaderRow12X) + "Error in processing header for " +
                                 c.file + "\r\na.dat,12.345,0.005\r\n");
    EXPECT_EQ(run.Report().ErrorRows, 1);
    EXPECT_EQ(run.Report().DataRows, 1);
}

INSTANTIATE_TEST_SUITE_P(Batch, BadFileTest, testing::ValuesIn(kBadFileCases),
                         quelt::testing_support::CaseName);

}  // namespace
}  // namespace quelt
