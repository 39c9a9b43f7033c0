// quelt-extract --watch as a child process, with data files arriving as a
// measuring machine writes them: slowly in pieces or copied in whole, a
// watch killed and started again, a changed header, a folder that goes and
// comes back. POSIX hosts only (fork, signals); the same cases run against the
// Windows build under Wine (tests/support/tool_launch.h), with backslashes in
// the patterns and Ctrl+C (SIGINT through Wine) to end a watch.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/core/extract/batch_test_support.h"
#include "tests/support/tool_launch.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::FeatureLine;
using testing_support::kConfig12X;
using testing_support::kHeaderRow12X;
using testing_support::ReadBytes;
using testing_support::ToolOutput;
using testing_support::ToolsOnWindows;
using testing_support::TScratchDir;
using testing_support::WriteBytes;

// The interval of the watches here. Pieces of a slowly written file come
// well within it, so that a busy machine does not make them look complete.
constexpr std::string_view kInterval = "0.4";
constexpr auto kPieceGap = 40ms;
constexpr auto kPatience = 20s;  // longest wait for anything the watch does

// The pattern `name` in `folder`, with the separator the tool's user types.
std::string Pattern(std::string_view folder, std::string_view name) {
    return std::string(folder) + std::string(testing_support::ToolSeparator()) + std::string(name);
}

// The signal that ends a watch as `posix` does: the Windows tool takes only
// Ctrl+C from outside, which Wine makes of SIGINT.
int StopSignal(int posix) {
    return ToolsOnWindows() ? SIGINT : posix;
}

// quelt-extract started in a folder, its standard error in a file.
class TChild {
  public:
    TChild(const fs::path& folder, const std::vector<std::string>& args)
        : err_(folder / "err.txt") {
        std::vector<std::string> words = testing_support::ToolLaunch(QUELT_EXTRACT_BIN);
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ != 0) return;
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(err, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ~TChild() {
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }

    void Signal(int signal) const { ::kill(pid_, signal); }
    // The exit code, or 128 + the signal that ended it; -1 when it does not
    // end in time (it is killed then).
    int Wait() {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                done_ = true;
                return -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        done_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string Stderr() const { return ToolOutput(ReadBytes(err_)); }

  private:
    fs::path err_;
    pid_t pid_ = -1;
    bool done_ = false;
};

// Waits until `ready` holds; false after kPatience.
bool WaitUntil(const std::function<bool()>& ready) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A data file holding 12 X, its value line last after `filler` other lines.
std::string DataFile(std::string_view act, int filler) {
    std::string text = "PART\r\nADR|  FEATURE             SY ACTUAL\r\n";
    for (int i = 0; i < filler; ++i) text += FeatureLine("  13", "X ", "1.000", "0.001");
    return text + FeatureLine("  12", "X ", act, "0.005");
}

class WatchCliTest : public testing::Test {
  protected:
    WatchCliTest() {
        WriteBytes(Root() / "config.cfg", kConfig12X);
        fs::create_directories(Root() / "data");
        fs::create_directories(Root() / "stage");
    }

    const fs::path& Root() const { return dir_.Path(); }
    fs::path Data(std::string_view name) const { return Root() / "data" / name; }

    std::vector<std::string> WatchArgs() const {
        return {"--watch",    "--interval", std::string(kInterval),
                "config.cfg", "result.txt", Pattern("data", "*.dat")};
    }

    // The rows after the header row, each without its line end.
    std::vector<std::string> Rows() const {
        const std::string bytes = ReadBytes(Root() / "result.txt");
        std::vector<std::string> rows;
        if (!bytes.starts_with(kHeaderRow12X)) return rows;
        for (std::size_t at = kHeaderRow12X.size(), end; at < bytes.size(); at = end + 2) {
            end = bytes.find("\r\n", at);
            if (end == std::string::npos) {
                rows.push_back("unfinished:" + bytes.substr(at));
                break;
            }
            rows.push_back(bytes.substr(at, end - at));
        }
        return rows;
    }
    bool HasRows(std::size_t count) const { return Rows().size() >= count; }

    // A data file copied in whole, from a folder outside the watched one.
    void CopyIn(std::string_view name, std::string_view act) const {
        WriteBytes(Root() / "stage" / name, DataFile(act, 3));
        fs::copy_file(Root() / "stage" / name, Data(name));
    }

    static std::string Row(std::string_view name, std::string_view act) {
        return std::string(name) + "," + std::string(act) + ",0.005";
    }

    TScratchDir dir_;
};

// A file written in pieces is read once its last piece is there; files
// copied in whole meanwhile come first. Each gets exactly one row.
TEST_F(WatchCliTest, FilesAddedOneByOneGiveOneRowEachInOrderOfCompletion) {
    TChild watch(Root(), WatchArgs());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(Root() / "result.txt"); }));

    // 25 pieces: written over more than two intervals, so that looks come
    // in the middle of it.
    const std::string slow = DataFile("7.500", 100);
    const std::size_t piece = slow.size() / 25 + 1;
    std::thread writer([&] {
        std::ofstream out(Data("slow.dat"), std::ios::binary);
        for (std::size_t at = 0; at < slow.size(); at += piece) {
            out.write(slow.data() + at,
                      static_cast<std::streamsize>(std::min(slow.size() - at, piece)));
            out.flush();
            std::this_thread::sleep_for(kPieceGap);
        }
    });
    std::this_thread::sleep_for(2 * kPieceGap);
    CopyIn("first.dat", "1.100");
    writer.join();
    ASSERT_TRUE(WaitUntil([&] { return HasRows(2); })) << watch.Stderr();
    CopyIn("last.dat", "2.200");
    ASSERT_TRUE(WaitUntil([&] { return HasRows(3); })) << watch.Stderr();
    std::this_thread::sleep_for(1s);  // a few more looks: no row comes twice

    watch.Signal(StopSignal(SIGTERM));
    EXPECT_EQ(watch.Wait(), 128 + StopSignal(SIGTERM));
    EXPECT_EQ(watch.Stderr(), "quelt-extract: Processing Stopped\n");
    EXPECT_EQ(Rows(), (std::vector<std::string>{Row("first.dat", "1.100"), Row("slow.dat", "7.500"),
                                                Row("last.dat", "2.200")}));
}

// Data files written in two halves, each cut in the middle of a value, with
// a pause of more than two intervals between: the watch gives exactly the
// rows that a run over the finished files gives.
TEST_F(WatchCliTest, FilesWrittenInTwoHalvesGiveTheRowsOfARunOverTheFinishedFiles) {
    TChild watch(Root(), WatchArgs());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(Root() / "result.txt"); }));
    const std::vector<std::string> names = {"p1.dat", "p2.dat", "p3.dat"};
    std::vector<std::string> finished;
    for (const std::string& name : names) {
        finished.push_back(DataFile("-0.01" + name.substr(1, 1) + "345", 20));
        const std::string& data = finished.back();
        WriteBytes(Data(name), data.substr(0, data.rfind("-0.0") + 4));
    }
    std::this_thread::sleep_for(1s);  // 2.5 intervals
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::ofstream(Data(names[i]), std::ios::binary | std::ios::app)
            << finished[i].substr(finished[i].rfind("-0.0") + 4);
        std::this_thread::sleep_for(kPieceGap);
    }
    ASSERT_TRUE(WaitUntil([&] { return HasRows(3); })) << watch.Stderr();
    std::this_thread::sleep_for(1s);  // a few more looks: no row comes twice
    watch.Signal(StopSignal(SIGTERM));
    EXPECT_EQ(watch.Wait(), 128 + StopSignal(SIGTERM));
    EXPECT_EQ(watch.Stderr(), "quelt-extract: Processing Stopped\n");

    fs::create_directory(Root() / "batch");
    TChild batch(Root() / "batch", {"../config.cfg", "batch.txt", Pattern("../data", "*.dat")});
    EXPECT_EQ(batch.Wait(), 0) << batch.Stderr();
    EXPECT_EQ(ReadBytes(Root() / "result.txt"), ReadBytes(Root() / "batch" / "batch.txt"));
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{Row("p1.dat", "-0.011345"), Row("p2.dat", "-0.012345"),
                                        Row("p3.dat", "-0.013345")}));
}

// A data file rewritten after its row: the row is replaced in its place, and
// standard error says so.
TEST_F(WatchCliTest, ChangedFileHasItsRowReplacedWithANote) {
    CopyIn("a.dat", "1.000");
    CopyIn("b.dat", "2.000");
    TChild watch(Root(), WatchArgs());
    ASSERT_TRUE(WaitUntil([&] { return HasRows(2); })) << watch.Stderr();
    WriteBytes(Data("a.dat"), DataFile("-1.250", 3));
    const std::string note =
        "quelt-extract: a.dat changed after its row was written: row replaced\n";
    ASSERT_TRUE(WaitUntil([&] { return watch.Stderr() == note; }))
        << watch.Stderr() << ReadBytes(Root() / "result.txt");
    watch.Signal(StopSignal(SIGTERM));
    EXPECT_EQ(watch.Wait(), 128 + StopSignal(SIGTERM));
    EXPECT_EQ(watch.Stderr(), note + "quelt-extract: Processing Stopped\n");
    std::vector<std::string> rows = Rows();
    EXPECT_EQ(rows.size(), 2u);
    const auto a = std::find(rows.begin(), rows.end(), Row("a.dat", "-1.250"));
    EXPECT_NE(a, rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), Row("b.dat", "2.000")), rows.end());
}

// A watch holds the result's lock as long as it runs: another --append or
// --watch on the same result waits for it, then is refused with a message;
// nothing of theirs is written.
TEST_F(WatchCliTest, SecondRunOnAWatchedResultIsRefused) {
    CopyIn("a.dat", "1.000");
    TChild watch(Root(), WatchArgs());
    ASSERT_TRUE(WaitUntil([&] { return HasRows(1); })) << watch.Stderr();
    const std::string before = ReadBytes(Root() / "result.txt");
    CopyIn("b.dat", "2.000");  // would be added by another run
    for (const char* folder : {"append", "watch"}) fs::create_directory(Root() / folder);
    const std::string data = Pattern("../data", "*.dat");
    TChild append(Root() / "append", {"--append", "../config.cfg", "../result.txt", data});
    TChild second(Root() / "watch", {"--watch", "../config.cfg", "../result.txt", data});
    const std::string refused =
        "quelt-extract: Error Opening Result File: ../result.txt: another run is adding rows to "
        "it or watching it (waited 10 seconds)\n";
    EXPECT_EQ(append.Wait(), 1);
    EXPECT_EQ(append.Stderr(), refused);
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_EQ(second.Stderr(), append.Stderr());
    EXPECT_TRUE(WaitUntil([&] { return HasRows(2); })) << watch.Stderr();  // the watch goes on
    watch.Signal(StopSignal(SIGTERM));
    EXPECT_EQ(watch.Wait(), 128 + StopSignal(SIGTERM));
    EXPECT_EQ(Rows(), (std::vector<std::string>{Row("a.dat", "1.000"), Row("b.dat", "2.000")}));
}

// Killed at any moment, even in the middle of a row, a watch loses nothing:
// --append cuts the unfinished row and adds what is missing, once.
TEST_F(WatchCliTest, KilledWatchRestartedWithAppendNeitherLosesNorDoublesARow) {
    {
        TChild watch(Root(), WatchArgs());
        CopyIn("a.dat", "1.000");
        CopyIn("b.dat", "2.000");
        ASSERT_TRUE(WaitUntil([&] { return HasRows(2); })) << watch.Stderr();
        CopyIn("c.dat", "3.000");
        CopyIn("d.dat", "4.000");
        watch.Signal(SIGKILL);
        EXPECT_EQ(watch.Wait(), 128 + SIGKILL);
    }
    // As if it had died while writing the row of c.dat.
    std::ofstream(Root() / "result.txt", std::ios::binary | std::ios::app) << "c.dat,3.0";

    TChild append(Root(), {"--append", "config.cfg", "result.txt", "data/*.dat"});
    EXPECT_EQ(append.Wait(), 0);
    EXPECT_EQ(append.Stderr(),
              "quelt-extract: Unfinished last row removed from Result File: result.txt\n");
    std::vector<std::string> rows = Rows();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{Row("a.dat", "1.000"), Row("b.dat", "2.000"),
                                              Row("c.dat", "3.000"), Row("d.dat", "4.000")}));

    fs::remove(Root() / "err.txt");
    TChild again(Root(), WatchArgs());
    CopyIn("e.dat", "5.000");
    ASSERT_TRUE(WaitUntil([&] { return HasRows(5); })) << again.Stderr();
    again.Signal(SIGINT);
    EXPECT_EQ(again.Wait(), 128 + SIGINT);
    EXPECT_EQ(Rows().size(), 5u);
    EXPECT_EQ(Rows().back(), Row("e.dat", "5.000"));
}

// Rows of other columns are never mixed in: refused at the start, and when
// the config changes during the watch.
TEST_F(WatchCliTest, ChangedHeaderIsRefused) {
    const std::string other = "File Name,ADR:12 SY:X ACT\r\nold.dat,1\r\n";
    WriteBytes(Root() / "result.txt", other);
    CopyIn("a.dat", "1.000");
    {
        TChild watch(Root(), WatchArgs());
        EXPECT_EQ(watch.Wait(), 1);
        EXPECT_EQ(watch.Stderr(), "quelt-extract: Result File has other columns: result.txt\n");
        EXPECT_EQ(ReadBytes(Root() / "result.txt"), other);
    }

    fs::remove(Root() / "result.txt");
    fs::remove(Root() / "err.txt");
    TChild watch(Root(), WatchArgs());
    ASSERT_TRUE(WaitUntil([&] { return HasRows(1); })) << watch.Stderr();
    WriteBytes(Root() / "config.cfg", "Other\r\n1\r\n  13\tX\tX\t \t \t \t \t \r\n");
    CopyIn("b.dat", "2.000");
    EXPECT_EQ(watch.Wait(), 1);
    EXPECT_EQ(watch.Stderr(), "quelt-extract: Result File has other columns: result.txt\n");
    EXPECT_EQ(Rows(), std::vector<std::string>{Row("a.dat", "1.000")});
}

// A folder that goes (a share unmounted) is told once and watched again when
// it is back; one that is not there yet at the start, the same.
TEST_F(WatchCliTest, FolderRemovedAndRestored) {
    CopyIn("a.dat", "1.000");
    std::vector<std::string> args = WatchArgs();
    args.push_back(Pattern("later", "*.dat"));
    TChild watch(Root(), args);
    ASSERT_TRUE(WaitUntil([&] { return HasRows(1); })) << watch.Stderr();

    fs::rename(Root() / "data", Root() / "away");
    const std::string gone = "quelt-extract: Data folder gone, watching for its return: ";
    ASSERT_TRUE(WaitUntil([&] { return watch.Stderr().find(gone + "data") != std::string::npos; }));
    std::this_thread::sleep_for(1s);  // more looks, no more messages
    fs::rename(Root() / "away", Root() / "data");
    CopyIn("b.dat", "2.000");
    fs::create_directory(Root() / "later");
    WriteBytes(Root() / "later" / "c.dat", DataFile("3.000", 1));
    ASSERT_TRUE(WaitUntil([&] { return HasRows(3); })) << watch.Stderr();

    watch.Signal(SIGINT);
    EXPECT_EQ(watch.Wait(), 128 + SIGINT);
    EXPECT_EQ(watch.Stderr(), gone + "later\n" + gone +
                                  "data\n"
                                  "quelt-extract: Data folder back: data\n"
                                  "quelt-extract: Data folder back: later\n"
                                  "quelt-extract: Processing Stopped\n");
    std::vector<std::string> rows = Rows();
    EXPECT_EQ(rows.front(), Row("a.dat", "1.000"));
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{Row("a.dat", "1.000"), Row("b.dat", "2.000"),
                                              Row("c.dat", "3.000")}));
}

}  // namespace
}  // namespace quelt
