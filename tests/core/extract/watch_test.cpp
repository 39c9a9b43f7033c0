// The watch of data folders driven look by look: when a data file counts as
// complete, what the outlets hear, how a stop and the errors of the config
// and result files end it.

#include "extract/watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "io/safe_save.h"
#include "tests/core/extract/batch_test_support.h"
#include "tests/support/print_case.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using quelt::testing_support::PrintTo;
using testing_support::kConfig12X;
using testing_support::kHeaderRow12X;
using testing_support::ReadBytes;
using testing_support::TScratchDir;
using testing_support::WriteBytes;

constexpr auto kInterval = 100ms;
constexpr std::string_view kRowA = "a.dat,12.345,0.005\r\n";

// Log entries, '|' between: "R:name" a row, "E:name" an error row, "G:" and
// "B:" a folder gone and back, "M:" a message.
class TLogOutlets : public TWatchOutlets {
  public:
    void RowWritten(std::string_view name, bool errorRow) override {
        Add(errorRow ? "E:" : "R:", name);
        if (OnRow) OnRow();
    }
    void FolderGone(std::string_view folder) override { Add("G:", folder); }
    void FolderBack(std::string_view folder) override { Add("B:", folder); }
    void Message(TBatchMessage, std::string_view text) override { Add("M:", text); }

    std::string Log;
    std::function<void()> OnRow;

  private:
    void Add(std::string_view kind, std::string_view text) {
        if (!Log.empty()) Log += '|';
        Log += kind;
        Log += text;
    }
};

class WatchTest : public testing::Test {
  protected:
    WatchTest() {
        WriteBytes(dir_.Path() / "config.cfg", kConfig12X);
        fs::create_directories(Data());
    }

    fs::path Data() const { return dir_.Path() / "data"; }
    fs::path Result() const { return dir_.Path() / "result.txt"; }
    std::string Rows() const {
        const std::string bytes = ReadBytes(Result());
        return bytes.starts_with(kHeaderRow12X) ? bytes.substr(kHeaderRow12X.size()) : "?" + bytes;
    }

    TWatchSettings Settings(std::string_view pattern = "data/*.dat") const {
        TWatchSettings settings;
        settings.ConfigPath = (dir_.Path() / "config.cfg").string();
        settings.ResultPath = Result().string();
        settings.Sources.push_back(PatternList(dir_.Text() + "/" + std::string(pattern)));
        settings.Interval = kInterval;
        return settings;
    }

    // Looks twice, an interval apart: what was complete at the first look
    // has its row after the second.
    static void LookTwice(TWatch& watch) {
        watch.Poll();
        std::this_thread::sleep_for(kInterval + 10ms);
        watch.Poll();
    }

    TScratchDir dir_;
    TLogOutlets outlets_;
};

TEST_F(WatchTest, FileGetsItsRowOnceUnchangedOverAnInterval) {
    TWatch watch(Settings(), outlets_);
    ASSERT_TRUE(watch.Start());
    EXPECT_EQ(Rows(), "");

    const std::string data = testing_support::DataWith12X();
    WriteBytes(Data() / "a.dat", data.substr(0, 20));
    watch.Poll();
    std::this_thread::sleep_for(kInterval + 10ms);
    WriteBytes(Data() / "a.dat", data);  // still being written: a look sees it change
    watch.Poll();
    EXPECT_EQ(Rows(), "");
    EXPECT_EQ(watch.State().Waiting, 1u);

    std::this_thread::sleep_for(kInterval + 10ms);
    watch.Poll();
    EXPECT_EQ(Rows(), kRowA);
    EXPECT_EQ(outlets_.Log, "R:a.dat");
    EXPECT_EQ(watch.State().Rows, 1u);
    EXPECT_EQ(watch.State().LastFile, "a.dat");
    EXPECT_EQ(watch.State().Waiting, 0u);

    // Touched after its row, a file gets no second one.
    fs::last_write_time(Data() / "a.dat", fs::last_write_time(Data() / "a.dat") + 5s);
    LookTwice(watch);
    LookTwice(watch);
    EXPECT_EQ(Rows(), kRowA);
    EXPECT_EQ(outlets_.Log, "R:a.dat");
}

// A writer that pauses in the middle of a line for longer than the interval
// (a network share, a busy machine): the file waits for its last line to
// end, and its row is the row of the finished file.
TEST_F(WatchTest, FileWrittenInTwoHalvesGetsTheRowOfTheFinishedFile) {
    TWatch watch(Settings(), outlets_);
    ASSERT_TRUE(watch.Start());
    const std::string data = testing_support::DataWith12X();
    const std::size_t cut = data.find("12.345") + 3;  // "12." of the value
    WriteBytes(Data() / "a.dat", data.substr(0, cut));
    for (int look = 0; look < 3; ++look) {
        watch.Poll();
        std::this_thread::sleep_for(kInterval + 10ms);
    }
    watch.Poll();
    EXPECT_EQ(Rows(), "");
    EXPECT_EQ(watch.State().Waiting, 1u);
    WriteBytes(Data() / "a.dat", data);
    LookTwice(watch);
    EXPECT_EQ(Rows(), kRowA);
    EXPECT_EQ(outlets_.Log, "R:a.dat");
}

struct EndingCase {
    const char* Name;
    std::string_view End;  // what follows the data file's last value line, without its CR LF
    int Intervals;         // unchanged intervals until the row comes
    std::string_view Log;
};

constexpr EndingCase kEndings[] = {
    {"LineFeed", "\n", 1, "R:a.dat"},
    {"CrLfThenCtrlZ", "\r\n\x1A", 1, "R:a.dat"},
    {"CtrlZEndsTheLastLine", "\x1A", 1, "R:a.dat"},
    {"OpenLastLineTakenAfterFiveIntervals", "", 5,
     "M:a.dat has not changed for 5 intervals without an ended last line: taken as it is|R:a.dat"},
    {"CarriageReturnAloneEndsNoLine", "\r", 5,
     "M:a.dat has not changed for 5 intervals without an ended last line: taken as it is|R:a.dat"},
};

class WatchEndingTest : public WatchTest, public testing::WithParamInterface<EndingCase> {};

// A file counts as complete once unchanged over an interval with its last
// line ended; with its last line open, after five.
TEST_P(WatchEndingTest, FileIsCompleteOnceItsLastLineEnds) {
    const EndingCase& c = GetParam();
    TWatch watch(Settings(), outlets_);
    ASSERT_TRUE(watch.Start());
    std::string data = testing_support::DataWith12X();
    data.resize(data.size() - 2);
    WriteBytes(Data() / "a.dat", data + std::string(c.End));
    watch.Poll();
    // Short of the intervals by more than one, so that slow looks do not
    // reach them; then past them.
    const int before = std::max(0, c.Intervals - 2);
    for (int interval = 0; interval < before; ++interval) {
        std::this_thread::sleep_for(kInterval + 10ms);
        watch.Poll();
    }
    EXPECT_EQ(Rows(), "");
    for (int interval = before; interval < c.Intervals; ++interval) {
        std::this_thread::sleep_for(kInterval + 10ms);
        watch.Poll();
    }
    EXPECT_EQ(Rows(), kRowA);
    EXPECT_EQ(outlets_.Log, c.Log);
}

INSTANTIATE_TEST_SUITE_P(Watch, WatchEndingTest, testing::ValuesIn(kEndings),
                         quelt::testing_support::CaseName);

// A data file holding 12 X with ACT `act`.
std::string DataWithAct(std::string_view act) {
    return "PART A\r\nADR|  FEATURE             SY ACTUAL\r\n" +
           testing_support::FeatureLine("  12", "X ", act, "0.005");
}

// A file that changes after its row (size, time or identity alone) gets
// its row replaced in its place, once complete again; the others stay.
TEST_F(WatchTest, ChangedFileGetsItsRowReplacedInItsPlace) {
    TWatch watch(Settings(), outlets_);
    ASSERT_TRUE(watch.Start());
    for (const char* name : {"a.dat", "b.dat", "c.dat"}) {
        WriteBytes(Data() / name, DataWithAct("1.000"));
        std::this_thread::sleep_for(20ms);
    }
    LookTwice(watch);
    ASSERT_EQ(Rows(), "a.dat,1.000,0.005\r\nb.dat,1.000,0.005\r\nc.dat,1.000,0.005\r\n");

    // b.dat grows: written again in two halves, the first one waits.
    const std::string longer = DataWithAct("-0.012345");
    WriteBytes(Data() / "b.dat", longer.substr(0, longer.find("-0.0") + 4));
    LookTwice(watch);
    EXPECT_EQ(Rows(), "a.dat,1.000,0.005\r\nb.dat,1.000,0.005\r\nc.dat,1.000,0.005\r\n");
    WriteBytes(Data() / "b.dat", longer);
    LookTwice(watch);
    EXPECT_EQ(Rows(), "a.dat,1.000,0.005\r\nb.dat,-0.012345,0.005\r\nc.dat,1.000,0.005\r\n");
    EXPECT_EQ(outlets_.Log,
              "R:a.dat|R:b.dat|R:c.dat|"
              "M:b.dat changed after its row was written: row replaced");
    EXPECT_EQ(watch.State().Replaced, 1u);
    EXPECT_EQ(watch.State().Rows, 3u);
    EXPECT_EQ(watch.State().LastNote, "b.dat changed after its row was written: row replaced");

    // c.dat replaced by another file of its size and time: its identity tells.
    const fs::path c = Data() / "c.dat";
    const fs::file_time_type time = fs::last_write_time(c);
    WriteBytes(dir_.Path() / "c.new", DataWithAct("2.000"));
    fs::last_write_time(dir_.Path() / "c.new", time);
    fs::rename(dir_.Path() / "c.new", c);
    LookTwice(watch);
    EXPECT_EQ(Rows(), "a.dat,1.000,0.005\r\nb.dat,-0.012345,0.005\r\nc.dat,2.000,0.005\r\n");
    EXPECT_EQ(watch.State().Replaced, 2u);
    EXPECT_EQ(watch.State().End, TWatchEnd::Watching);

    // A file that lost its header line gets the error row in its place.
    WriteBytes(Data() / "a.dat", testing_support::DataWithoutHeader());
    LookTwice(watch);
    EXPECT_EQ(Rows(),
              "Error in processing header for a.dat\r\nb.dat,-0.012345,0.005\r\n"
              "c.dat,2.000,0.005\r\n");
}

// Rows written before the watch began stand for their files as they are
// at its start; a change from then on replaces them.
TEST_F(WatchTest, RowOfAnEarlierRunIsReplacedWhenItsFileChanges) {
    WriteBytes(Result(), std::string(kHeaderRow12X) + "a.dat,12.,\r\nb.dat,1.000,0.005\r\n");
    WriteBytes(Data() / "a.dat", DataWithAct("12."));
    WriteBytes(Data() / "b.dat", DataWithAct("1.000"));
    TWatch watch(Settings(), outlets_);
    ASSERT_TRUE(watch.Start());
    LookTwice(watch);
    EXPECT_EQ(outlets_.Log, "");
    WriteBytes(Data() / "a.dat", testing_support::DataWith12X());
    LookTwice(watch);
    EXPECT_EQ(Rows(), std::string(kRowA) + "b.dat,1.000,0.005\r\n");
    EXPECT_EQ(outlets_.Log, "M:a.dat changed after its row was written: row replaced");
}

// The watch holds the result's lock from Start to its end: another run
// waits for it, then is refused; a watch that cannot have it does not start.
TEST_F(WatchTest, HoldsTheResultsLockForItsLife) {
    std::string reason;
    TSaveLock other;
    {
        TWatch watch(Settings(), outlets_);
        ASSERT_TRUE(watch.Start());
        EXPECT_FALSE(other.Acquire(Result(), 0ms, reason));

        TLogOutlets second;
        TWatchSettings settings = Settings();
        settings.LockWait = 100ms;
        TWatch again(settings, second);
        EXPECT_FALSE(again.Start());
        EXPECT_EQ(again.State().End, TWatchEnd::ResultOpenFailed);
        EXPECT_EQ(again.State().Reason,
                  "another run is adding rows to it or watching it (waited 100 ms)");
        EXPECT_EQ(second.Log, "M:Error Opening Result File");

        WriteBytes(Data() / "a.dat", testing_support::DataWith12X());
        LookTwice(watch);
        EXPECT_EQ(Rows(), kRowA);
        EXPECT_FALSE(other.Acquire(Result(), 0ms, reason));
    }
    EXPECT_TRUE(other.Acquire(Result(), 0ms, reason));
}

// Files there before the watch wait an interval like new ones; an empty
// file, a hidden one, a folder, names that do not match and the result file
// itself get no row.
TEST_F(WatchTest, OnlyMatchingFilesWithContentGetRows) {
    WriteBytes(Result(), std::string(kHeaderRow12X) + "old.dat,1,2\r\n");
    fs::create_symlink(Result(), Data() / "result.dat");
    WriteBytes(Data() / "old.dat", testing_support::DataWith12X());
    WriteBytes(Data() / "a.dat", testing_support::DataWith12X());
    WriteBytes(Data() / "empty.dat", "");
    WriteBytes(Data() / ".hidden.dat", testing_support::DataWith12X());
    WriteBytes(Data() / "a.txt", testing_support::DataWith12X());
    fs::create_directory(Data() / "sub.dat");
    TWatch watch(Settings(), outlets_);
    ASSERT_TRUE(watch.Start());
    watch.Poll();
    EXPECT_EQ(outlets_.Log, "");
    std::this_thread::sleep_for(kInterval + 10ms);
    watch.Poll();
    EXPECT_EQ(outlets_.Log, "R:a.dat");
    EXPECT_EQ(Rows(), std::string("old.dat,1,2\r\n") + std::string(kRowA));
    EXPECT_EQ(watch.State().Waiting, 1u);  // empty.dat
}

// Complete at the same look, files get their rows in the order of their
// times, then names; a data file without header line gets its error row.
TEST_F(WatchTest, RowsComeInTheOrderOfCompletion) {
    TWatch watch(Settings(), outlets_);
    ASSERT_TRUE(watch.Start());
    for (const char* name : {"c.dat", "b.dat", "a.dat"}) {
        WriteBytes(Data() / name, testing_support::DataWith12X());
        std::this_thread::sleep_for(20ms);
    }
    WriteBytes(Data() / "nohead.dat", testing_support::DataWithoutHeader());
    LookTwice(watch);
    EXPECT_EQ(outlets_.Log,
              "R:c.dat|R:b.dat|R:a.dat|M:Error In Processing header for nohead.dat|E:nohead.dat");
    EXPECT_EQ(watch.State().ErrorRows, 1u);
}

TEST_F(WatchTest, StopOnBadHeaderEndsTheWatchWithoutItsRow) {
    TWatchSettings settings = Settings();
    settings.StopOnBadHeader = true;
    TWatch watch(settings, outlets_);
    ASSERT_TRUE(watch.Start());
    WriteBytes(Data() / "nohead.dat", testing_support::DataWithoutHeader());
    LookTwice(watch);
    EXPECT_EQ(watch.State().End, TWatchEnd::BadHeader);
    EXPECT_FALSE(watch.Poll());
    EXPECT_EQ(Rows(), "");
}

// Names of a list are watched as they stand, in a folder with a blank.
TEST_F(WatchTest, ListOfNames) {
    fs::create_directory(dir_.Path() / "line 3");
    TWatchSettings settings = Settings();
    settings.Sources = {ParseFileList("\"" + dir_.Text() + "/line 3\" a.dat b*.dat")};
    TWatch watch(settings, outlets_);
    ASSERT_TRUE(watch.Start());
    for (const char* name : {"a.dat", "b*.dat", "bb.dat"})
        WriteBytes(dir_.Path() / "line 3" / name, testing_support::DataWith12X());
    LookTwice(watch);
    EXPECT_EQ(outlets_.Log, "R:a.dat|R:b*.dat");
}

TEST_F(WatchTest, FolderGoneIsToldOnceAndWatchedWhenBack) {
    TWatch watch(Settings(), outlets_);
    ASSERT_TRUE(watch.Start());
    WriteBytes(Data() / "a.dat", testing_support::DataWith12X());
    watch.Poll();
    fs::rename(Data(), dir_.Path() / "away");
    for (int i = 0; i < 3; ++i) LookTwice(watch);
    EXPECT_EQ(outlets_.Log, "G:" + Data().string());
    EXPECT_EQ(watch.State().FoldersGone, 1u);

    fs::rename(dir_.Path() / "away", Data());
    LookTwice(watch);
    EXPECT_EQ(outlets_.Log, "G:" + Data().string() + "|B:" + Data().string() + "|R:a.dat");
    EXPECT_EQ(watch.State().FoldersGone, 0u);
    EXPECT_EQ(watch.State().End, TWatchEnd::Watching);
}

// The config and result files are read at every batch: a changed config
// ends the watch before it writes rows of other columns.
TEST_F(WatchTest, ErrorsOfTheConfigOrResultFileEndTheWatch) {
    WriteBytes(Result(), "File Name,ADR:12 SY:X ACT\r\n");
    {
        TWatch watch(Settings(), outlets_);
        EXPECT_FALSE(watch.Start());
        EXPECT_EQ(watch.State().End, TWatchEnd::OtherColumns);
        EXPECT_EQ(watch.State().LastError, "Result File has other columns");
        EXPECT_EQ(ReadBytes(Result()), "File Name,ADR:12 SY:X ACT\r\n");
    }
    fs::remove(Result());
    TWatch watch(Settings(), outlets_);
    ASSERT_TRUE(watch.Start());
    WriteBytes(dir_.Path() / "config.cfg", "Other\r\n1\r\n  13\tX\tX\t \t \t \t \t \r\n");
    WriteBytes(Data() / "a.dat", testing_support::DataWith12X());
    LookTwice(watch);
    EXPECT_EQ(watch.State().End, TWatchEnd::OtherColumns);
    EXPECT_EQ(Rows(), "");
    EXPECT_FALSE(watch.Poll());

    fs::remove(dir_.Path() / "config.cfg");
    TWatch missing(Settings(), outlets_);
    EXPECT_FALSE(missing.Start());
    EXPECT_EQ(missing.State().End, TWatchEnd::ConfigFailed);
}

// A stop between two data files leaves every row whole; the files not done
// get their rows when the watch is started again.
TEST_F(WatchTest, StopEndsTheBatchBetweenTwoFiles) {
    for (const char* name : {"a.dat", "b.dat", "c.dat"})
        WriteBytes(Data() / name, testing_support::DataWith12X());
    std::atomic<bool> stop{false};
    outlets_.OnRow = [&] { stop = true; };
    {
        TWatch watch(Settings(), outlets_);
        ASSERT_TRUE(watch.Start());
        std::this_thread::sleep_for(kInterval + 10ms);
        EXPECT_FALSE(watch.Poll(&stop));
        EXPECT_EQ(watch.State().End, TWatchEnd::Stopped);
        EXPECT_EQ(watch.State().Rows, 1u);
    }
    EXPECT_EQ(outlets_.Log, "R:a.dat");

    stop = false;
    outlets_.OnRow = nullptr;
    TWatch again(Settings(), outlets_);
    ASSERT_TRUE(again.Start());
    LookTwice(again);
    EXPECT_EQ(outlets_.Log, "R:a.dat|R:b.dat|R:c.dat");
    EXPECT_EQ(Rows(), "a.dat,12.345,0.005\r\nb.dat,12.345,0.005\r\nc.dat,12.345,0.005\r\n");
}

// The worker-thread form: RunUntilStopped until the flag is set.
TEST_F(WatchTest, RunUntilStoppedOnAThread) {
    std::atomic<bool> stop{false};
    TWatch watch(Settings(), outlets_);
    std::thread worker([&] { watch.RunUntilStopped(stop); });
    WriteBytes(Data() / "a.dat", testing_support::DataWith12X());
    for (int i = 0; i < 100 && ReadBytes(Result()).find("a.dat") == std::string::npos; ++i)
        std::this_thread::sleep_for(20ms);
    stop = true;
    worker.join();
    EXPECT_EQ(watch.State().End, TWatchEnd::Stopped);
    EXPECT_EQ(Rows(), kRowA);
}

}  // namespace
}  // namespace quelt
