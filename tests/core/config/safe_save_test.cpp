/*
 * Checks SafeSave and ReadFileBytes on real files, each test in a temporary folder of its own. A
 * test usually puts an old file there, saves over it, then reads back the bytes and often the
 * names in the folder. A refused save must leave the old bytes and no extra name; a successful one
 * must bring the new bytes and keep the permissions and links that were there. File size limits
 * and a change of user apply to a whole process, so those saves run in a forked child and come
 * back as an exit code.
 */
#include "config/safe_save.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace quelt {
namespace {

namespace fs = std::filesystem;

// Makes a new folder and removes it with all its content at the end of the test, also when an
// ASSERT leaves the test early.
class TempFolder {
  public:
    TempFolder() {
        std::string name = (fs::temp_directory_path() / "quelt-save-XXXXXX").string();
        // mkdtemp writes the real name over the X characters, so it needs a buffer it may change.
        path_ = mkdtemp(name.data());
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may leave the folder without write permission, and then its entries could not be
        // removed. The error codes keep the destructor from throwing.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A file that cannot be opened gives an empty string. Comparing with kOld, which is not empty,
// therefore also shows that the file is still there.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path& path, std::string_view bytes) {
    // The stream is a temporary, so the file is closed, with its bytes written out, before the
    // next statement looks at it. Old content is cut off first.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lists only the folder's own entries, not those of folders inside it, and a link under its own
// name. The set makes the order of the directory listing irrelevant.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Holds 0 to 255 once each, so a stop at a zero byte or a translation of line ends would show.
std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
}

constexpr std::string_view kOld = "old content\r\n1\r\n   7\tD\tX\tX\t \t \t \t \r\n";

// Runs SafeSave in a child process and returns what it returned. With
// `limit` set, the child's files may not grow beyond that many bytes; with
// SIGXFSZ ignored, a write past the limit falls short or fails instead of
// killing the process. With `unprivileged`, a child started as root runs as
// user and group kNobody, so that permissions bind it.
constexpr uid_t kNobody = 65534;
constexpr rlim_t kNoLimit = RLIM_INFINITY;

bool SaveInChild(const fs::path& path, std::string_view content, rlim_t limit,
                 bool unprivileged = false) {
    // The limit, the ignored signal and the changed user all end with the child; the test process
    // keeps its own.
    const pid_t child = fork();
    if (child == 0) {
        // The group has to change first: after setuid the process is no longer root and may not
        // change its group.
        if (unprivileged && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(3);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        if (limit != kNoLimit && setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(3);
        // _exit skips the exit handlers and stream buffers copied from the test process. Code 0
        // means saved, 1 refused and 3 that the child could not be set up.
        _exit(SafeSave(path, content) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    // A failed setup also returns false, which the failure tests would take for a refused save, so
    // it is reported here.
    EXPECT_NE(WEXITSTATUS(status), 3) << "could not set up the child";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SaveUnderFileSizeLimit(const fs::path& path, std::string_view content, rlim_t limit) {
    return SaveInChild(path, content, limit);
}

// Hands the folder and its file to kNobody when running as root, so that a
// child dropped to that user owns them as an ordinary user would.
void HandToUnprivileged(const fs::path& folder, const fs::path& file) {
    // Without root the test user made both and owns them already.
    if (geteuid() != 0) return;
    ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
}

// ---- Failures: the old file stays byte for byte, no temporary file stays ----

enum class Failure {
    ShortWrite,       // the disk fills in the middle of the content
    NothingWritable,  // not one byte may be written
    TargetIsFolder,   // the name is taken by a folder
    FolderMissing,    // the folder of the file does not exist
    SymlinkLoop,      // the link chain never ends at a file
    ReadOnlyFolder,   // no new name may be made beside the file
    ReadOnlyFile,     // the file itself may not be written
};

struct FailureCase {
    const char* name;
    Failure failure;
};

constexpr FailureCase kFailures[] = {
    {"ShortWrite", Failure::ShortWrite},         {"NothingWritable", Failure::NothingWritable},
    {"TargetIsFolder", Failure::TargetIsFolder}, {"FolderMissing", Failure::FolderMissing},
    {"SymlinkLoop", Failure::SymlinkLoop},       {"ReadOnlyFolder", Failure::ReadOnlyFolder},
    {"ReadOnlyFile", Failure::ReadOnlyFile},
};

class SafeSaveFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(SafeSaveFailureTest, LeavesOldFileAsItWas) {
    const FailureCase& c = GetParam();

    TempFolder folder;
    fs::path path = folder.path() / "part.cfg";
    Put(path, kOld);
    // 65536 bytes, far more than the limit of 1000 in the ShortWrite case, so that write breaks
    // off partway.
    const std::string content(64 * 1024, 'n');
    // Starts as true, so a Failure value without a branch below fails the test instead of passing
    // unnoticed.
    bool saved = true;
    switch (c.failure) {
        case Failure::ShortWrite:
            saved = SaveUnderFileSizeLimit(path, content, 1000);
            break;
        case Failure::NothingWritable:
            saved = SaveUnderFileSizeLimit(path, content, 0);
            break;
        case Failure::TargetIsFolder:
            fs::remove(path);
            fs::create_directory(path);
            // The file inside shows that the folder was neither emptied nor replaced.
            Put(path / "inside", kOld);
            saved = SafeSave(path, content);
            break;
        case Failure::FolderMissing:
            // Here part.cfg is only a bystander. The check of names at the end also shows that the
            // missing folder was not created.
            saved = SafeSave(folder.path() / "nowhere" / "part.cfg", content);
            break;
        case Failure::SymlinkLoop:
            fs::create_symlink("b.cfg", folder.path() / "a.cfg");
            fs::create_symlink("a.cfg", folder.path() / "b.cfg");
            saved = SafeSave(folder.path() / "a.cfg", content);
            break;
        case Failure::ReadOnlyFolder:
            HandToUnprivileged(folder.path(), path);
            // Reading and entering stay allowed and part.cfg itself stays writable, so writing
            // straight into it would work. The save must be refused all the same.
            fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
            saved = SaveInChild(path, content, kNoLimit, true);
            fs::permissions(folder.path(), fs::perms::owner_all);
            break;
        case Failure::ReadOnlyFile:
            HandToUnprivileged(folder.path(), path);
            // The folder stays writable, so renaming a new file over this one would be permitted.
            // SafeSave has to respect the permissions of the file itself.
            fs::permissions(path, fs::perms::owner_read);
            saved = SaveInChild(path, content, kNoLimit, true);
            break;
    }
    EXPECT_FALSE(saved);
    if (c.failure == Failure::TargetIsFolder) {
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_EQ(Bytes(path / "inside"), kOld);
    } else {
        EXPECT_EQ(Bytes(path), kOld);
    }
    // A temporary file left behind would be an extra name here. The folder case needs no set of
    // its own, since the folder is called part.cfg too.
    std::set<std::string> want = {"part.cfg"};
    if (c.failure == Failure::SymlinkLoop) want = {"part.cfg", "a.cfg", "b.cfg"};
    EXPECT_EQ(Names(folder.path()), want);
}

INSTANTIATE_TEST_SUITE_P(SafeSave, SafeSaveFailureTest, testing::ValuesIn(kFailures),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- Saves that succeed ---------------------------------------------------

TEST(SafeSaveTest, ReplacesContentWithEveryByte) {
    TempFolder folder;
    const fs::path path = folder.path() / "part.cfg";
    Put(path, kOld);
    ASSERT_TRUE(SafeSave(path, AllBytes()));
    EXPECT_EQ(Bytes(path), AllBytes());
    EXPECT_EQ(Names(folder.path()), std::set<std::string>{"part.cfg"});
}

TEST(SafeSaveTest, CreatesNewFile) {
    TempFolder folder;
    const fs::path path = folder.path() / "new.cfg";
    ASSERT_TRUE(SafeSave(path, "d\r\n0\r\n"));
    EXPECT_EQ(Bytes(path), "d\r\n0\r\n");
}

TEST(SafeSaveTest, EmptyContentEmptiesFile) {
    TempFolder folder;
    const fs::path path = folder.path() / "part.cfg";
    Put(path, kOld);
    ASSERT_TRUE(SafeSave(path, ""));
    // The size is asked for because Bytes would give the same empty string for a missing file,
    // while file_size throws.
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST(SafeSaveTest, ContentWithinFileSizeLimitIsSaved) {
    TempFolder folder;
    const fs::path path = folder.path() / "part.cfg";
    Put(path, kOld);
    // Content of exactly the limit must go through. This shows that the child's setup alone does
    // not make a save fail, and that saving needs no file larger than the content.
    EXPECT_TRUE(SaveUnderFileSizeLimit(path, std::string(1000, 'n'), 1000));
    EXPECT_EQ(Bytes(path), std::string(1000, 'n'));
}

TEST(SafeSaveTest, RelativePathInCurrentFolder) {
    TempFolder folder;
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    Put("part.cfg", kOld);
    const bool saved = SafeSave("part.cfg", "new");
    // Put back before the ASSERT, which would leave the test at once and keep the process in a
    // folder about to be removed.
    fs::current_path(before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Bytes(folder.path() / "part.cfg"), "new");
}

// In octal 0600, 0640, 0754 and 0677. The owner can read and write in each, so the save is allowed
// and the result can be read back. The last has write bits for group and others, which a usual
// umask takes from a newly created file, so they must be set on purpose.
constexpr fs::perms kModes[] = {
    fs::perms::owner_read | fs::perms::owner_write,
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read,
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_all | fs::perms::others_all,
};

class SafeSaveModeTest : public testing::TestWithParam<fs::perms> {};

TEST_P(SafeSaveModeTest, KeepsPermissionsOfOldFile) {
    TempFolder folder;
    const fs::path path = folder.path() / "part.cfg";
    Put(path, kOld);
    fs::permissions(path, GetParam());
    ASSERT_TRUE(SafeSave(path, "new"));
    EXPECT_EQ(fs::status(path).permissions(), GetParam());
    EXPECT_EQ(Bytes(path), "new");
}

INSTANTIATE_TEST_SUITE_P(SafeSave, SafeSaveModeTest, testing::ValuesIn(kModes));

struct LinkCase {
    const char* name;
    const char* linkTarget;  // as stored in the link, relative to the link's folder
    const char* file;        // the file it reaches, relative to the test folder
    bool fileExists;
};

// ChainOfTwo goes from link.cfg over hop.cfg to real.cfg. In Dangling the folder sub exists but
// later.cfg does not, and the save has to create it there.
constexpr LinkCase kLinks[] = {
    {"Relative", "real.cfg", "real.cfg", true},
    {"IntoOtherFolder", "sub/real.cfg", "sub/real.cfg", true},
    {"ChainOfTwo", "hop.cfg", "real.cfg", true},
    {"Dangling", "sub/later.cfg", "sub/later.cfg", false},
};

class SafeSaveLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(SafeSaveLinkTest, ReplacesFileBehindLinkAndKeepsLink) {
    const LinkCase& c = GetParam();
    TempFolder folder;
    fs::create_directory(folder.path() / "sub");
    if (c.fileExists) Put(folder.path() / c.file, kOld);
    if (std::string_view(c.linkTarget) == "hop.cfg")
        fs::create_symlink("real.cfg", folder.path() / "hop.cfg");
    const fs::path link = folder.path() / "link.cfg";
    fs::create_symlink(c.linkTarget, link);

    ASSERT_TRUE(SafeSave(link, "new"));
    // Renaming a new file onto the link's own name would leave a regular file here and the real
    // target unchanged.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), c.linkTarget);
    EXPECT_EQ(Bytes(folder.path() / c.file), "new");
    // The new file lies in the folder of the file it replaces.
    EXPECT_EQ(Names(folder.path() / "sub").size(),
              std::string_view(c.file).starts_with("sub/") ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(SafeSave, SafeSaveLinkTest, testing::ValuesIn(kLinks),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ReadFileBytesTest, ReadsEveryByteAndFailsOnMissingFile) {
    TempFolder folder;
    const fs::path path = folder.path() / "bytes";
    Put(path, AllBytes() + "\r\n\x1a tail");
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, AllBytes() + "\r\n\x1a tail");
    EXPECT_FALSE(ReadFileBytes(folder.path() / "none", bytes));
    EXPECT_FALSE(ReadFileBytes(folder.path(), bytes));
    // The string still held 264 bytes from the successful read, so a failed read must clear it and
    // not leave old content for the caller.
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace quelt
