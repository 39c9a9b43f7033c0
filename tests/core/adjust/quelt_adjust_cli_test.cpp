// quelt-adjust run as a program, against the core run with the same inputs.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../config/test_files.h"
#include "adjust/adjust_input.h"
#include "adjust/adjust_run.h"
#include "tests/support/print_case.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;
using namespace testing_files;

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

// Runs the built quelt-adjust with `args`, in `folder`, and takes its
// standard error and output. With `fileSizeLimit` its files may not grow
// beyond that many bytes, and the signal such a write raises keeps its
// default action.
Program RunAdjust(const fs::path& folder, const std::vector<std::string>& args,
                  rlim_t fileSizeLimit = RLIM_INFINITY) {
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
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(QUELT_ADJUST_BINARY));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(QUELT_ADJUST_BINARY, argv.data());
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
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0 || !freopen("/dev/null", "w", stderr)) _exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(QUELT_ADJUST_BINARY));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(QUELT_ADJUST_BINARY, argv.data());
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
    std::string_view config;  // the CONFIG argument, a name in the test folder
    std::string_view start;
    std::string_view end;
    std::string_view amount;
    std::string_view message;  // first line of standard error; empty when completed
};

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
    {"Missing", "none.cfg", "1", "2", "3", "Could not open Config File: none.cfg"},
    {"OutOfRange", "part1.cfg", "1", "20", "9990",
     "Adjusted address record out of range: part1.cfg"},
};

class QueltAdjustTest : public testing::TestWithParam<CliCase> {};

TEST_P(QueltAdjustTest, GivesTheCoreRunsBytes) {
    const CliCase& c = GetParam();
    const std::string before = "Part 7\r\n3\r\n   5\tA\tX\r\n12\tZ\tX\r\n\r\n  40\tB\tX";
    TScratchDir core;
    TScratchDir cli;
    for (const TScratchDir* folder : {&core, &cli}) {
        WriteBytes(folder->Path() / "part1.cfg", before);
        WriteBytes(folder->Path() / "part1", before);
    }

    TAdjustValues values;
    const TAdjustCheck check = CheckAdjustFields({c.config, c.start, c.end, c.amount}, values);
    bool completed = false;
    if (check.Passed) {
        const std::string path = (core.Path() / values.ConfigPath).string();
        completed = AdjustConfigFile(
                        path, values.Start, values.End, values.Amount, [](std::string_view) {},
                        [](std::string_view, std::string_view) {}) == TAdjustEnd::Completed;
    }

    const Program program = RunAdjust(cli.Path(), {std::string(c.config), std::string(c.start),
                                                   std::string(c.end), std::string(c.amount)});
    EXPECT_EQ(program.exitCode, completed ? 0 : 1) << program.err;
    EXPECT_EQ(completed, c.message.empty());
    const std::string firstLine = program.err.substr(0, program.err.find('\n'));
    EXPECT_EQ(firstLine, c.message.empty() ? "" : "quelt-adjust: " + std::string(c.message));
    EXPECT_EQ(Names(cli.Path()), Names(core.Path()));
    for (const std::string& name : Names(core.Path()))
        EXPECT_EQ(ReadBytes(cli.Path() / name), ReadBytes(core.Path() / name)) << name;
    if (completed) {
        EXPECT_NE(ReadBytes(cli.Path() / "part1.cfg"), before);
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

// While another process holds the config's lock the tool waits, then runs.
TEST(QueltAdjustTest, WaitsWhileAnotherProcessHoldsTheLock) {
    TScratchDir folder;
    const fs::path config = folder.Path() / "part1.cfg";
    WriteBytes(config, "d\r\n1\r\n   7\tA\r\n");
    THoldingChild holder([&](const THoldingChild::THold& hold) {
        TSaveLock lock;
        std::string reason;
        if (!lock.Acquire(config, std::chrono::milliseconds(0), reason)) return false;
        hold();
        return true;
    });
    ASSERT_TRUE(holder.Ready());
    const pid_t run = StartAdjust(folder.Path(), {"part1.cfg", "7", "7", "1"});
    // Still waiting a while later, the file untouched.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(waitpid(run, nullptr, WNOHANG), 0);
    EXPECT_EQ(ReadBytes(config), "d\r\n1\r\n   7\tA\r\n");
    EXPECT_TRUE(holder.Release());
    EXPECT_EQ(FinishAdjust(run), 0);
    EXPECT_EQ(ReadBytes(config), "d\r\n1\r\n   8\tA\r\n");
}

// A file size limit fails the temp copy or the new config part way: the
// tool reports it and the config keeps every byte.
TEST(QueltAdjustTest, FileSizeLimitIsReportedAndLeavesTheConfig) {
    struct LimitCase {
        rlim_t limit;
        const char* message;
    };
    std::string config = "d\r\n300\r\n";
    for (int i = 1; i <= 300; ++i) config += std::to_string(i) + "\tA\tX\r\n";
    // The old content is 2600 bytes; with every address shifted into four
    // columns it is 3008.
    for (const LimitCase c : {LimitCase{1024, "Could not open Temp File: part1.~fg"},
                              LimitCase{2800, "Could not open Config File: part1.cfg"}}) {
        TScratchDir folder;
        WriteBytes(folder.Path() / "part1.cfg", config);
        const Program program = RunAdjust(folder.Path(), {"part1.cfg", "1", "300", "1"}, c.limit);
        EXPECT_EQ(program.exitCode, 1) << c.limit;
        EXPECT_EQ(program.err, "quelt-adjust: " + std::string(c.message) + "\n") << c.limit;
        EXPECT_EQ(ReadBytes(folder.Path() / "part1.cfg"), config) << c.limit;
    }
}

}  // namespace
}  // namespace quelt
