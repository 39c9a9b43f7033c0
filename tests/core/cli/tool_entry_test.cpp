// The four command-line tools through their one entry: a name's control
// characters never reach the terminal raw, an allocation that fails ends in
// a message and exit code 1 (never an abort), and --version gives one
// version.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/print_case.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_launch.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;
using testing_support::PrintTo;
using testing_support::TScratchDir;
using testing_support::WriteBytes;

struct TRun {
    int exitCode = -1;  // -1: ended by a signal (an abort is SIGABRT)
    int signal = 0;
    std::string out;
    std::string err;
};

// Starts `tool` (see ToolLaunch) with `args` in `folder`, taking both outputs;
// with `memoryLimit` (bytes) the process may map no more than that.
TRun Launch(std::string_view tool, const std::vector<std::string>& args, const fs::path& folder,
            rlim_t memoryLimit = RLIM_INFINITY) {
    std::vector<std::string> words = testing_support::ToolLaunch(tool);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        if (chdir(folder.c_str()) != 0) _exit(126);
        const rlimit limit{memoryLimit, memoryLimit};
        if (memoryLimit != RLIM_INFINITY && setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    TRun run;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    for (int open = 2; open > 0 && poll(fds, 2, -1) > 0;) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.out = testing_support::ToolOutput(run.out);
    run.err = testing_support::ToolOutput(run.err);
    return run;
}

struct TTool {
    const char* Name;
    const char* binary;
};

constexpr TTool kTools[] = {
    {"quelt_extract", QUELT_EXTRACT_BIN},
    {"quelt_adjust", QUELT_ADJUST_BIN},
    {"quelt_config", QUELT_CONFIG_BIN},
    {"quelt_report", QUELT_REPORT_BIN},
};

// The tool's name as its messages begin with it.
std::string ProgramOf(std::string_view binary) {
    return fs::path(std::string(binary)).filename().string();
}

// ---- One version ------------------------------------------------------------

class ToolVersion : public testing::TestWithParam<TTool> {};

TEST_P(ToolVersion, IsThePackagesVersion) {
    TScratchDir folder;
    const TRun run = Launch(GetParam().binary, {"--version"}, folder.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, ProgramOf(GetParam().binary) + " " QUELT_PACKAGE_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolVersion, testing::ValuesIn(kTools), testing_support::CaseName);

// ---- Names in messages ------------------------------------------------------

// A name that would retitle the terminal (OSC) and colour what follows red
// (CSI), with a C1 control (U+009B, CSI of 8-bit terminals) in UTF-8.
constexpr std::string_view kHostileName =
    "a\033]0;owned\007\033[31m\xc2\x9b"
    "2J.cfg";
constexpr std::string_view kShownName =
    "a\\033]0;owned\\007\\033[31m\\302\\233"
    "2J.cfg";

struct TNameCase {
    const char* Name;
    const char* binary;
    std::vector<std::string> args;  // "{name}" is the hostile name
    std::string_view message;       // standard error after "TOOL: "; "{name}" as shown
};

const TNameCase kNameCases[] = {
    {"quelt_extract",
     QUELT_EXTRACT_BIN,
     {"{name}", "r.txt", "x.dat"},
     "Error Processing Config File: {name}: No such file or directory"},
    {"quelt_adjust",
     QUELT_ADJUST_BIN,
     {"{name}", "1", "9", "1"},
     "Could not open Config File: {name}: No such file or directory"},
    {"quelt_config",
     QUELT_CONFIG_BIN,
     {"check", "{name}", "x.dat"},
     "Error Processing Config File: {name}: No such file or directory"},
    {"quelt_report",
     QUELT_REPORT_BIN,
     {"{name}"},
     "Error Opening Result File: {name}: No such file or directory"},
};

std::string WithName(std::string text, std::string_view name) {
    for (std::size_t at; (at = text.find("{name}")) != std::string::npos;)
        text.replace(at, 6, name);
    return text;
}

class ToolNames : public testing::TestWithParam<TNameCase> {};

TEST_P(ToolNames, ControlCharactersAreEscapedInMessages) {
    QUELT_NOT_ON_WINDOWS("file names hold no control characters");
    const TNameCase& c = GetParam();
    TScratchDir folder;
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(WithName(arg, kHostileName));
    const TRun run = Launch(c.binary, args, folder.Path());
    EXPECT_EQ(run.exitCode, 1);
    const std::string firstLine = run.err.substr(0, run.err.find('\n'));
    EXPECT_EQ(firstLine, ProgramOf(c.binary) + ": " + WithName(std::string(c.message), kShownName));
    for (const char byte : run.err)
        EXPECT_TRUE(byte == '\n' || (static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7f))
            << "raw control byte " << static_cast<int>(static_cast<unsigned char>(byte));
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolNames, testing::ValuesIn(kNameCases),
                         testing_support::CaseName);

// ---- An allocation that fails -----------------------------------------------

// What takes more memory than the limit: a file far larger than it (holes,
// so that it takes no disk) where the tool must hold all of it, or a command
// line of several megabytes where the tool holds nothing unbounded.
enum class TExhaust { HugeFile, LongCommandLine };

struct TMemoryCase {
    const char* Name;
    const char* binary;
    TExhaust exhaust;
    std::vector<std::string> args;
    const char* file;        // HugeFile: the file, made of `start` and holes
    std::string_view start;  // its first bytes
    // HugeFile: run under every limit from 24 MiB to kHugeFileLimit in steps
    // of 8 MiB, else under kHugeFileLimit alone. Where the memory runs out
    // differs with the limit: in the reading, or in a worker thread.
    bool everyLimit;
};

const TMemoryCase kMemoryCases[] = {
    {"quelt_report_HugeResult",
     QUELT_REPORT_BIN,
     TExhaust::HugeFile,
     {"r.txt"},
     "r.txt",
     "File Name,ADR:10 SY:X ACT\r\n",
     true},
    {"quelt_adjust_HugeConfig",
     QUELT_ADJUST_BIN,
     TExhaust::HugeFile,
     {"p.cfg", "1", "9", "1"},
     "p.cfg",
     "d\r\n1\r\n",
     false},
    {"quelt_extract_AppendToHugeResult",
     QUELT_EXTRACT_BIN,
     TExhaust::HugeFile,
     {"--append", "empty.cfg", "r.txt", "x.dat"},
     "r.txt",
     "File Name\r\n",
     false},
    {"quelt_config_LongCommandLine",
     QUELT_CONFIG_BIN,
     TExhaust::LongCommandLine,
     {"check", "empty.cfg"},
     nullptr,
     "",
     false},
    {"quelt_report_LongCommandLine",
     QUELT_REPORT_BIN,
     TExhaust::LongCommandLine,
     {},
     nullptr,
     "",
     false},
    {"quelt_adjust_LongCommandLine",
     QUELT_ADJUST_BIN,
     TExhaust::LongCommandLine,
     {},
     nullptr,
     "",
     false},
    {"quelt_extract_LongCommandLine",
     QUELT_EXTRACT_BIN,
     TExhaust::LongCommandLine,
     {"empty.cfg", "r.txt"},
     nullptr,
     "",
     false},
};

constexpr rlim_t kMiB = rlim_t{1} << 20;
// The limit for a huge file; the file is twelve times as large.
constexpr rlim_t kHugeFileLimit = 256 * kMiB;
// The command line: 12 arguments of 128 KiB less a byte, the most Linux
// passes in one (MAX_ARG_STRLEN), 1.5 MiB in all, within the 2 MiB that
// execve takes under the usual stack limit of 8 MiB.
constexpr std::size_t kLongArguments = 12;
constexpr std::size_t kLongArgument = 128 * 1024 - 1;

// The smallest memory limit, in steps of 1 MiB, under which the tool starts
// and prints its version; 0 when there is none up to 256 MiB.
rlim_t LeastLimitToStart(const char* binary, const fs::path& folder) {
    for (rlim_t limit = 4 * kMiB; limit <= 256 * kMiB; limit += kMiB) {
        const TRun run = Launch(binary, {"--version"}, folder, limit);
        if (run.exitCode == 0 && !run.out.empty()) return limit;
    }
    return 0;
}

class ToolMemory : public testing::TestWithParam<TMemoryCase> {};

TEST_P(ToolMemory, AllocationThatFailsEndsInAMessageAndExit1) {
    QUELT_NOT_ON_WINDOWS("a Windows process has no memory limit of its own (setrlimit RLIMIT_AS)");
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory, and ends a process whose "
                    "allocation fails by itself";
#endif
    const TMemoryCase& c = GetParam();
    TScratchDir folder;
    WriteBytes(folder.Path() / "empty.cfg", "No entries\r\n0\r\n");
    WriteBytes(folder.Path() / "x.dat", "ADR|NAME\r\n");
    std::vector<std::string> args = c.args;
    std::vector<rlim_t> limits = {kHugeFileLimit};
    if (c.exhaust == TExhaust::HugeFile) {
        WriteBytes(folder.Path() / c.file, c.start);
        fs::resize_file(folder.Path() / c.file, 12 * kHugeFileLimit);
        if (c.everyLimit)
            for (rlim_t limit = 24 * kMiB; limit < kHugeFileLimit; limit += 8 * kMiB)
                limits.push_back(limit);
    } else {
        // Room for the tool and its command line, not for a copy of it.
        const rlim_t least = LeastLimitToStart(c.binary, folder.Path());
        ASSERT_GT(least, 0u);
        limits = {least + kLongArguments * kLongArgument + kMiB};
        for (std::size_t i = 0; i < kLongArguments; ++i)
            args.push_back(std::string(kLongArgument - 1, 'a' + static_cast<char>(i % 26)) + "x");
    }
    for (const rlim_t limit : limits) {
        const TRun run = Launch(c.binary, args, folder.Path(), limit);
        EXPECT_EQ(run.signal, 0) << run.err << " under " << limit / kMiB << " MiB";
        EXPECT_EQ(run.exitCode, 1) << limit / kMiB << " MiB";
        EXPECT_EQ(run.err, ProgramOf(c.binary) + ": out of memory\n") << limit / kMiB << " MiB";
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolMemory, testing::ValuesIn(kMemoryCases),
                         testing_support::CaseName);

}  // namespace
}  // namespace quelt
