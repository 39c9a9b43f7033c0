// quelt-adjust run as a program, against the core run with the same inputs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "adjust/adjust_input.h"
#include "adjust/adjust_run.h"
#include "tests/core/config/test_files.h"
#include "tests/support/print_case.h"
#include "tests/support/tool_launch.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;
using namespace testing_files;
using testing_support::PrintTo;

struct Program {
    int exitCode = -1;
    std::string err;
    std::string out;
};

// Reads both pipes to their ends, whichever has data, so that a full one
// never stalls the child.
void ReadBoth(int errFd, int outFd, Program& program) {
    pollfd fds[2] = {{errFd, POLLIN, 0}, {outFd, POLLIN, 0}};
    std::string* into[2] = {&program.err, &program.out};
    int open = 2;
    while (open > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[512];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// The words that start quelt-adjust with `args` (see ToolLaunch), ready for
// execvp; `keep` holds their text.
std::vector<char*> AdjustArgv(const std::vector<std::string>& args,
                              std::vector<std::string>& keep) {
    keep = testing_support::ToolLaunch(QUELT_ADJUST_BINARY);
    keep.insert(keep.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : keep) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// Runs the built quelt-adjust with `args`, in `folder`, and takes its
// standard error and output. With `fileSizeLimit` its files may not grow
// beyond that many bytes, and the signal such a write raises keeps its
// default action.
Program RunAdjust(const fs::path& folder, const std::vector<std::string>& args,
                  rlim_t fileSizeLimit = RLIM_INFINITY) {
    std::vector<std::string> words;
    const std::vector<char*> argv = AdjustArgv(args, words);
    int pipeFds[2];
    int outFds[2];
    if (pipe(pipeFds) != 0) return {};
    if (pipe(outFds) != 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], 2);
        dup2(outFds[1], 1);
        for (int fd : {pipeFds[0], pipeFds[1], outFds[0], outFds[1]}) close(fd);
        if (chdir(folder.c_str()) != 0) _exit(127);
        if (fileSizeLimit != RLIM_INFINITY) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
            signal(SIGXFSZ, SIG_DFL);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    close(outFds[1]);
    Program program;
    ReadBoth(pipeFds[0], outFds[0], program);
    close(pipeFds[0]);
    close(outFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) program.exitCode = WEXITSTATUS(status);
    return program;
}

// Starts quelt-adjust with `args` in `folder`, standard error discarded,
// without waiting for it; its exit code comes from FinishAdjust.
pid_t StartAdjust(const fs::path& folder, const std::vector<std::string>& args) {
    std::vector<std::string> words;
    const std::vector<char*> argv = AdjustArgv(args, words);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0 || !freopen("/dev/null", "w", stderr)) _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

int FinishAdjust(pid_t child) {
    int status = 0;
    if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

struct CliCase {
    const char* Name;
    // The CONFIG argument, in the test folder; "{root}" is that folder and
    // "{/}" the path separator (ToolText), in the message too.
    std::string_view config;
    std::string_view start;
    std::string_view end;
    std::string_view amount;
    std::string_view message;            // first line of standard error; empty when completed
    const char* notOnWindows = nullptr;  // why the case cannot hold for the Windows build
};

// Names beyond ASCII: the Windows tools take them from the UTF-16 command line.
constexpr CliCase kCases[] = {
    {"Shift", "part1.cfg", "5", "12", "100", ""},
    {"NegativeAmount", "part1.cfg", "10", "9999", "-3", ""},
    {"FourCharacterArguments", "part1.cfg", "0005", "9999", "-004", ""},
    // Longer than the form's fields: refused, never cut.
    {"FiveDigitEnd", "part1.cfg", "1", "99999", "1", "Invalid End Number Entered"},
    {"FiveDigitStart", "part1.cfg", "00005", "12", "1", "Invalid Start Number Entered"},
    {"AmountMinus1000", "part1.cfg", "1", "20", "-1000", "Invalid Amount Number Entered"},
    {"Amount10000", "part1.cfg", "1", "20", "10000", "Invalid Amount Number Entered"},
    {"TrailingTextIgnored", "part1.cfg", "7x", "12", "2", ""},
    {"EmptyConfig", "", "1", "2", "3", "No Config File Entered"},
    {"EmptyStart", "part1.cfg", "", "2", "3", "No Start Number Entered"},
    {"StartZero", "part1.cfg", "0", "2", "3", "Invalid Start Number Entered"},
    {"StartText", "part1.cfg", "abc", "2", "3", "Invalid Start Number Entered"},
    {"EmptyEnd", "part1.cfg", "1", "", "3", "No End Number Entered"},
    {"EndBlank", "part1.cfg", "1", " ", "3", "Invalid End Number Entered"},
    {"EmptyAmount", "part1.cfg", "1", "2", "", "No Amount Number Entered"},
    {"AmountZero", "part1.cfg", "1", "2", "0", "Invalid Amount Number Entered"},
    // Texts that look like options are field texts all the same.
    {"AmountLikeAnOption", "part1.cfg", "1", "2", "-x", "Invalid Amount Number Entered"},
    {"StartLikeALongOption", "part1.cfg", "--3", "4", "1", "Invalid Start Number Entered"},
    {"StartAboveEnd", "part1.cfg", "12", "5", "1", "Start Value can not be larger than end value"},
    {"NoPeriod", "part1", "1", "2", "3", "Could not find period in file name: part1"},
    {"Missing", "none.cfg", "1", "2", "3",
     "Could not open Config File: none.cfg: No such file or directory"},
    {"OutOfRange", "part1.cfg", "1", "20", "9990",
     "Adjusted address record out of range: part1.cfg"},
    // Paths through folders, relative and absolute; the temp file goes beside
    // the config.
    {"InASubfolder", "sub{/}part1.cfg", "5", "12", "100", ""},
    {"AbsolutePath", "{root}{/}part1.cfg", "5", "12", "-4", ""},
    {"MissingInASubfolder", "sub{/}none.cfg", "1", "2", "3",
     "Could not open Config File: sub{/}none.cfg: No such file or directory"},
    {"PeriodOnlyInTheFolderName", "sub.d{/}part1", "1", "2", "3",
     "Could not find period in file name: sub.d{/}part1"},
    {"OutOfRangeAtAnAbsolutePath", "{root}{/}sub{/}part1.cfg", "1", "20", "9990",
     "Adjusted address record out of range: {root}{/}sub{/}part1.cfg"},
    {"NonAsciiName", "Prüfplan €.cfg", "5", "12", "1", ""},
    {"MissingNonAsciiName", "nö.cfg", "1", "2", "3",
     "Could not open Config File: nö.cfg: No such file or directory"},
};

// The config argument of a case for the core run: native paths always.
std::string CoreText(std::string_view text, const fs::path& root) {
    std::string out(text);
    for (std::size_t at; (at = out.find("{/}")) != std::string::npos;) out.replace(at, 3, "/");
    for (std::size_t at; (at = out.find("{root}")) != std::string::npos;)
        out.replace(at, 6, root.string());
    return out;
}

// Every file below `folder`, by its path relative to it.
std::set<std::string> Tree(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(e.path(), folder).string());
    return names;
}

class QueltAdjustTest : public testing::TestWithParam<CliCase> {};

TEST_P(QueltAdjustTest, GivesTheCoreRunsBytes) {
    const CliCase& c = GetParam();
    if (c.notOnWindows != nullptr) QUELT_NOT_ON_WINDOWS(c.notOnWindows);
    const std::string before = "Part 7\r\n3\r\n   5\tA\tX\r\n12\tZ\tX\r\n\r\n  40\tB\tX";
    TScratchDir core;
    TScratchDir cli;
    for (const TScratchDir* folder : {&core, &cli}) {
        for (const char* name :
             {"part1.cfg", "part1", "sub/part1.cfg", "sub.d/part1", "Prüfplan €.cfg"})
            WriteBytes(folder->Path() / name, before);
    }

    TAdjustValues values;
    const std::string coreConfig = CoreText(c.config, core.Path());
    const TAdjustCheck check = CheckAdjustFields({coreConfig, c.start, c.end, c.amount}, values);
    bool completed = false;
    if (check.Passed) {
        const std::string path = (core.Path() / values.ConfigPath).string();
        completed = AdjustConfigFile(
                        path, values.Start, values.End, values.Amount, [](std::string_view) {},
                        [](std::string_view, std::string_view) {}) == TAdjustEnd::Completed;
    }

    const std::string config = testing_support::ToolText(c.config, cli.Path());
    const Program program = RunAdjust(
        cli.Path(), {config, std::string(c.start), std::string(c.end), std::string(c.amount)});
    EXPECT_EQ(program.exitCode, completed ? 0 : 1) << program.err;
    EXPECT_EQ(completed, c.message.empty());
    const std::string firstLine = program.err.substr(0, program.err.find('\n'));
    const std::string message = testing_support::ToolText(c.message, cli.Path());
    if (completed) {
        std::string temp;
        ASSERT_TRUE(TempPathFor(config, temp));
        EXPECT_TRUE(firstLine.starts_with("quelt-adjust: ")) << firstLine;
        EXPECT_TRUE(firstLine.ends_with(" shifted; the old file is kept as " + temp)) << firstLine;
    } else {
        EXPECT_EQ(firstLine, "quelt-adjust: " + message);
    }
    EXPECT_EQ(Tree(cli.Path()), Tree(core.Path()));
    for (const std::string& name : Tree(core.Path())) {
        if (fs::is_directory(core.Path() / name)) continue;
        EXPECT_EQ(ReadBytes(cli.Path() / name), ReadBytes(core.Path() / name)) << name;
    }
    if (completed) {
        EXPECT_NE(ReadBytes(cli.Path() / CoreText(c.config, cli.Path())), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, QueltAdjustTest, testing::ValuesIn(kCases),
                         quelt::testing_support::CaseName);

TEST(QueltAdjustTest, HelpAndVersion) {
    TScratchDir folder;
    const Program version = RunAdjust(folder.Path(), {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "quelt-adjust " QUELT_PACKAGE_VERSION "\n");
    const Program help = RunAdjust(folder.Path(), {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    const Program missing = RunAdjust(folder.Path(), {"part1.cfg", "1", "2"});
    EXPECT_EQ(missing.exitCode, 64);  // EX_USAGE
    // --quiet is never one of the four fields.
    const Program quietMissing = RunAdjust(folder.Path(), {"--quiet", "part1.cfg", "1", "2"});
    EXPECT_EQ(quietMissing.exitCode, 64) << quietMissing.err;
    const Program quietTwice =
        RunAdjust(folder.Path(), {"part1.cfg", "--quiet", "1", "2", "--quiet"});
    EXPECT_EQ(quietTwice.exitCode, 64) << quietTwice.err;
    EXPECT_EQ(missing.err.rfind("quelt-adjust: ", 0), 0u) << missing.err;
}

TEST(QueltAdjustTest, AmountAfterDoubleDash) {
    TScratchDir folder;
    WriteBytes(folder.Path() / "part1.cfg", "d\r\n1\r\n  12\tA\r\n");
    const Program program = RunAdjust(folder.Path(), {"--", "part1.cfg", "1", "20", "-2"});
    EXPECT_EQ(program.exitCode, 0) << program.err;
    EXPECT_EQ(ReadBytes(folder.Path() / "part1.cfg"), "d\r\n1\r\n  10\tA\r\n");
}

// Runs on one file at once each wait for the one before: no shift is lost,
// and the temp file holds the content before the last one.
TEST(QueltAdjustTest, RunsAtOnceLoseNoShift) {
    constexpr int kRuns = 8;
    TScratchDir folder;
    WriteBytes(folder.Path() / "part1.cfg", "d\r\n2\r\n  10\tA\r\n  50\tB\r\n");
    std::vector<pid_t> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(StartAdjust(folder.Path(), {"part1.cfg", "1", "20", "+1"}));
    for (const pid_t run : runs) EXPECT_EQ(FinishAdjust(run), 0);
    EXPECT_EQ(ReadBytes(folder.Path() / "part1.cfg"), "d\r\n2\r\n  18\tA\r\n  50\tB\r\n");
    EXPECT_EQ(ReadBytes(folder.Path() / "part1.~fg"), "d\r\n2\r\n  17\tA\r\n  50\tB\r\n");
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"part1.cfg", "part1.~fg"}));
}

#ifndef QUELT_HOLD_SAVE_LOCK_EXE
#define QUELT_HOLD_SAVE_LOCK_EXE ""
#endif

// Another process that holds the save lock of `config` until Release(): for
// the native tools a child of the test, for the Windows tools the Windows
// program hold_save_lock.exe under Wine, whose locks only Windows programs see.
class TLockHolder {
  public:
    explicit TLockHolder(const fs::path& config) {
        if (!testing_support::ToolsOnWindows()) {
            native_ = std::make_unique<THoldingChild>([config](const THoldingChild::THold& hold) {
                TSaveLock lock;
                std::string reason;
                if (!lock.Acquire(config, std::chrono::milliseconds(0), reason)) return false;
                hold();
                return true;
            });
            ready_ = native_->Ready();
            return;
        }
        StartOnWindows(config);
    }
    ~TLockHolder() { Release(); }
    TLockHolder(const TLockHolder&) = delete;
    TLockHolder& operator=(const TLockHolder&) = delete;

    bool Ready() const { return ready_; }
    // Lets the lock go; true when the holder had it and ended well.
    bool Release() {
        if (native_) return native_->Release();
        if (release_ >= 0) close(release_);
        release_ = -1;
        return FinishAdjust(std::exchange(wine_, -1)) == 0 && ready_;
    }

  private:
    void StartOnWindows(const fs::path& config) {
        std::vector<std::string> words = testing_support::ToolLaunch(QUELT_ADJUST_BINARY);
        words.back() = QUELT_HOLD_SAVE_LOCK_EXE;
        words.push_back(testing_support::ToolPath(config));
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        wine_ = fork();
        if (wine_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        release_ = in[1];
        std::string said;
        char c = 0;
        while (said.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) said += c;
        close(out[0]);
        ready_ = wine_ > 0 && said.rfind("held", 0) == 0;
    }

    std::unique_ptr<THoldingChild> native_;  // a pointer: GCC 12 misreads an optional here
    pid_t wine_ = -1;
    int release_ = -1;
    bool ready_ = false;
};

// While another process holds the config's lock the tool waits, then runs.
TEST(QueltAdjustTest, WaitsWhileAnotherProcessHoldsTheLock) {
    TScratchDir folder;
    const fs::path config = folder.Path() / "part1.cfg";
    WriteBytes(config, "d\r\n1\r\n   7\tA\r\n");
    TLockHolder holder(config);
    ASSERT_TRUE(holder.Ready());
    const pid_t run = StartAdjust(folder.Path(), {"part1.cfg", "7", "7", "1"});
    // Still waiting a while later, the file untouched; Wine takes longer to
    // start a program.
    std::this_thread::sleep_for(
        std::chrono::milliseconds(testing_support::ToolsOnWindows() ? 1500 : 300));
    EXPECT_EQ(waitpid(run, nullptr, WNOHANG), 0);
    EXPECT_EQ(ReadBytes(config), "d\r\n1\r\n   7\tA\r\n");
    EXPECT_TRUE(holder.Release());
    EXPECT_EQ(FinishAdjust(run), 0);
    EXPECT_EQ(ReadBytes(config), "d\r\n1\r\n   8\tA\r\n");
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"part1.cfg", "part1.~fg"}));
}

// A lock file left by a killed run holds nothing: the next run takes it,
// completes and leaves no lock file behind.
TEST(QueltAdjustTest, LockFileOfAKilledRunIsReused) {
    TScratchDir folder;
    WriteBytes(folder.Path() / "part1.cfg", "d\r\n1\r\n   7\tA\r\n");
    WriteBytes(folder.Path() / ".part1.cfg.lock~", "");
    const Program program = RunAdjust(folder.Path(), {"part1.cfg", "7", "7", "1"});
    EXPECT_EQ(program.exitCode, 0) << program.err;
    EXPECT_EQ(ReadBytes(folder.Path() / "part1.cfg"), "d\r\n1\r\n   8\tA\r\n");
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"part1.cfg", "part1.~fg"}));
}

// A folder where the temp file goes fails the run before the config is
// touched: the message names the temp file as typed, and the run leaves no
// file of its own behind (lock, partial copy).
TEST(QueltAdjustTest, FolderInTheTempFilesPlaceLeavesEverything) {
    struct TempCase {
        const char* config;  // as typed, see ToolText
        const char* temp;
    };
    const std::string before = "d\r\n1\r\n   7\tA\r\n";
    for (const TempCase c :
         {TempCase{"part1.cfg", "part1.~fg"}, TempCase{"sub{/}part1.cfg", "sub{/}part1.~fg"},
          TempCase{"{root}{/}sub{/}part1.cfg", "{root}{/}sub{/}part1.~fg"}}) {
        TScratchDir folder;
        for (const char* name : {"part1.cfg", "sub/part1.cfg"})
            WriteBytes(folder.Path() / name, before);
        fs::create_directories(folder.Path() / "part1.~fg");
        fs::create_directories(folder.Path() / "sub" / "part1.~fg");
        const std::set<std::string> files = Tree(folder.Path());
        const Program program = RunAdjust(
            folder.Path(), {testing_support::ToolText(c.config, folder.Path()), "7", "7", "1"});
        EXPECT_EQ(program.exitCode, 1) << c.config;
        EXPECT_EQ(program.err, "quelt-adjust: Could not open Temp File: " +
                                   testing_support::ToolText(c.temp, folder.Path()) +
                                   ": Is a directory\n");
        EXPECT_EQ(ReadBytes(folder.Path() / "part1.cfg"), before) << c.config;
        EXPECT_EQ(ReadBytes(folder.Path() / "sub" / "part1.cfg"), before) << c.config;
        EXPECT_EQ(Tree(folder.Path()), files) << c.config;
    }
}

// A file size limit fails the temp copy or the new config part way: the
// tool reports it and the config keeps every byte.
TEST(QueltAdjustTest, FileSizeLimitIsReportedAndLeavesTheConfig) {
    QUELT_NOT_ON_WINDOWS("a Windows process has no file size limit (setrlimit RLIMIT_FSIZE)");
    struct LimitCase {
        rlim_t limit;
        const char* message;
    };
    std::string config = "d\r\n300\r\n";
    for (int i = 1; i <= 300; ++i) config += std::to_string(i) + "\tA\tX\r\n";
    // The old content is 2600 bytes; with every address shifted into four
    // columns it is 3008.
    for (const LimitCase c :
         {LimitCase{1024, "Could not open Temp File: part1.~fg: File too large"},
          LimitCase{2800, "Could not open Config File: part1.cfg: File too large"}}) {
        TScratchDir folder;
        WriteBytes(folder.Path() / "part1.cfg", config);
        const Program program = RunAdjust(folder.Path(), {"part1.cfg", "1", "300", "1"}, c.limit);
        EXPECT_EQ(program.exitCode, 1) << c.limit;
        EXPECT_EQ(program.err, "quelt-adjust: " + std::string(c.message) + "\n") << c.limit;
        EXPECT_EQ(ReadBytes(folder.Path() / "part1.cfg"), config) << c.limit;
    }
}

// The temp name replaces a character of several UTF-8 bytes after the
// period whole: the name stays UTF-8, which the Windows build needs to make
// a file of it at all.
TEST(QueltAdjustTest, WideCharacterAfterThePeriodIsReplacedWhole) {
    const std::string before = "d\r\n1\r\n   7\tA\r\n";
    TScratchDir folder;
    WriteBytes(folder.Path() / "Prüfplan.übung", before);
    const Program program = RunAdjust(folder.Path(), {"Prüfplan.übung", "7", "7", "1"});
    EXPECT_EQ(program.exitCode, 0) << program.err;
    EXPECT_EQ(testing_support::ToolOutput(program.err),
              "quelt-adjust: 1 address record shifted; the old file is kept as Prüfplan.~bung\n");
    EXPECT_EQ(ReadBytes(folder.Path() / "Prüfplan.~bung"), before);
    EXPECT_EQ(Tree(folder.Path()), (std::set<std::string>{"Prüfplan.~bung", "Prüfplan.übung"}));
}

// What a run that did not fail says, and that one which shifts nothing
// leaves the temp file of an earlier run alone.
struct SaidCase {
    const char* Name;
    std::vector<std::string> args;  // after the config file's name, part1.cfg
    std::string_view said;          // standard error, after "quelt-adjust: "
    bool rewritten;                 // the config and the temp file were written
};

const SaidCase kSaid[] = {
    {"Shifted",
     {"1", "200", "10"},
     "2 address records shifted; the old file is kept as part1.~fg",
     true},
    {"OneShifted",
     {"100", "200", "10"},
     "1 address record shifted; the old file is kept as part1.~fg",
     true},
    {"NothingInTheRange",
     {"300", "9999", "10"},
     "no address record from 300 to 9999: nothing changed",
     false},
    {"NothingInTheRangeAsTyped",
     {"0300", "9999", "10"},
     "no address record from 300 to 9999: nothing changed",
     false},
    {"Quiet", {"1", "200", "10", "--quiet"}, "", true},
    {"QuietFirst", {"--quiet", "300", "9999", "10"}, "", false},
};

class QueltAdjustSaysTest : public testing::TestWithParam<SaidCase> {};

TEST_P(QueltAdjustSaysTest, WhatItDid) {
    const SaidCase& c = GetParam();
    const std::string before = "d\r\n2\r\n   7\tA\r\n 120\tB\r\n";
    const std::string earlier = "earlier\r\n0\r\n";
    TScratchDir folder;
    WriteBytes(folder.Path() / "part1.cfg", before);
    WriteBytes(folder.Path() / "part1.~fg", earlier);
    std::vector<std::string> args = c.args;
    args.insert(args[0] == "--quiet" ? args.begin() + 1 : args.begin(), "part1.cfg");
    const Program program = RunAdjust(folder.Path(), args);
    EXPECT_EQ(program.exitCode, 0) << program.err;
    EXPECT_EQ(testing_support::ToolOutput(program.err),
              c.said.empty() ? "" : "quelt-adjust: " + std::string(c.said) + "\n");
    EXPECT_EQ(program.out, "");
    EXPECT_EQ(ReadBytes(folder.Path() / "part1.~fg"), c.rewritten ? before : earlier);
    EXPECT_EQ(ReadBytes(folder.Path() / "part1.cfg") != before, c.rewritten);
}

INSTANTIATE_TEST_SUITE_P(Cli, QueltAdjustSaysTest, testing::ValuesIn(kSaid),
                         quelt::testing_support::CaseName);

}  // namespace
}  // namespace quelt
