/*
 * Checks that a save replaces a file whole or leaves it as it was, and that a lock lets one saver
 * in at a time. The tests plant files, links or folders in a scratch folder, run SafeSave there
 * and compare bytes and often the full list of names, so that a forgotten temporary file fails a
 * test just as wrong content does. Saves under a size limit or without privileges run in a child
 * process, which keeps those restrictions away from the test process. Where another process must
 * hold a file or a lock, a THoldingChild does so: the test checks Ready before it competes, then
 * ends the hold with Release or Kill.
 */
#include "io/safe_save.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "io/os.h"

#include "tests/core/config/test_files.h"
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

namespace fs = std::filesystem;
using namespace testing_files;

// The counter is an int because an unsigned char would wrap from 255 to 0 and never end the loop.
// The result holds a zero byte, so whoever takes it must go by its length and not by a terminator.
std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
}

// Holds CR LF line ends and tabs, so a change of line ends or of white space shows in the byte
// comparison.
constexpr std::string_view kOld = "old content\r\n1\r\n   7\tD\tX\tX\t \t \t \t \r\n";

// SafeSave in a child process (see RunInChild); returns what it returned.
bool SaveInChild(const fs::path& path, std::string_view content, rlim_t limit,
                 bool unprivileged = false) {
    // The child's exit code carries the answer: 0 for saved, 1 for refused. A child that could not
    // be set up gives -1, which is checked apart, as it would otherwise pass for the refusal that
    // the failure cases expect.
    const int rc = RunInChild([&] { return SafeSave(path, content) ? 0 : 1; }, limit, unprivileged);
    EXPECT_NE(rc, -1) << "the child could not be set up";
    return rc == 0;
}

bool SaveUnderFileSizeLimit(const fs::path& path, std::string_view content, rlim_t limit) {
    return SaveInChild(path, content, limit);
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
    const char* Name;
    Failure failure;
};

constexpr FailureCase kFailures[] = {
    {"ShortWrite", Failure::ShortWrite},         {"NothingWritable", Failure::NothingWritable},
    {"TargetIsFolder", Failure::TargetIsFolder}, {"FolderMissing", Failure::FolderMissing},
    {"SymlinkLoop", Failure::SymlinkLoop},       {"ReadOnlyFolder", Failure::ReadOnlyFolder},
    {"ReadOnlyFile", Failure::ReadOnlyFile},
};

class SafeSaveFailureTest : public testing::TestWithParam<FailureCase> {};

// The switch sets up one obstacle per case and tries the save; the checks after it are shared.
// They look at the old bytes and at the names in the folder, so both a damaged file and a leftover
// temporary file are caught.
TEST_P(SafeSaveFailureTest, LeavesOldFileAsItWas) {
    const FailureCase& c = GetParam();

    TScratchDir folder;
    fs::path path = folder.Path() / "part.cfg";
    WriteBytes(path, kOld);
    // 65536 bytes, far beyond the limit of 1000 in ShortWrite, so that save breaks off in the
    // middle of the content.
    const std::string content(64 * 1024, 'n');
    // Starts as true so that a case which sets no result fails the check below instead of passing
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
            // The file inside shows whether the save emptied or replaced the folder that has its
            // name.
            WriteBytes(path / "inside", kOld);
            saved = SafeSave(path, content);
            break;
        case Failure::FolderMissing:
            // The save aims at another path; part.cfg only stands by and must come through
            // unchanged.
            saved = SafeSave(folder.Path() / "nowhere" / "part.cfg", content);
            break;
        case Failure::SymlinkLoop:
            // a.cfg leads to b.cfg and back again, so following the chain has to end with a
            // failure instead of running on.
            fs::create_symlink("b.cfg", folder.Path() / "a.cfg");
            fs::create_symlink("a.cfg", folder.Path() / "b.cfg");
            saved = SafeSave(folder.Path() / "a.cfg", content);
            break;
        case Failure::ReadOnlyFolder:
            // Permission bits do not stop root, so the folder and the file are handed over and the
            // save runs as an unprivileged user. Run as root, the save could succeed and the case
            // would test nothing.
            ASSERT_TRUE(HandToUnprivileged(folder.Path(), path));
            // Read and execute without write: the file can still be reached, but no name can be
            // added beside it or renamed over it.
            fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
            saved = SaveInChild(path, content, kNoLimit, true);
            // The write permission has to come back, since without it the entries of the folder
            // could not be deleted when the test cleans up.
            fs::permissions(folder.Path(), fs::perms::owner_all);
            break;
        case Failure::ReadOnlyFile:
            ASSERT_TRUE(HandToUnprivileged(folder.Path(), path));
            // The folder stays writable here, so a rename over the file would succeed in spite of
            // its mode. The refusal has to come from looking at the file's own permissions.
            fs::permissions(path, fs::perms::owner_read);
            saved = SaveInChild(path, content, kNoLimit, true);
            break;
    }
    EXPECT_FALSE(saved);
    if (c.failure == Failure::TargetIsFolder) {
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_EQ(ReadBytes(path / "inside"), kOld);
    } else {
        EXPECT_EQ(ReadBytes(path), kOld);
    }
    // The list is compared whole, so one extra name, such as a temporary file, is a failure. The
    // loop case adds its two links, which must survive too.
    std::set<std::string> want = {"part.cfg"};
    if (c.failure == Failure::SymlinkLoop) want = {"part.cfg", "a.cfg", "b.cfg"};
    EXPECT_EQ(Names(folder.Path()), want);
}

INSTANTIATE_TEST_SUITE_P(SafeSave, SafeSaveFailureTest, testing::ValuesIn(kFailures),
                         quelt::testing_support::CaseName);

// ---- Saves that succeed ---------------------------------------------------

TEST(SafeSaveTest, ReplacesContentWithEveryByte) {
    TScratchDir folder;
    const fs::path path = folder.Path() / "part.cfg";
    WriteBytes(path, kOld);
    ASSERT_TRUE(SafeSave(path, AllBytes()));
    EXPECT_EQ(ReadBytes(path), AllBytes());
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"part.cfg"});
}

TEST(SafeSaveTest, CreatesNewFile) {
    TScratchDir folder;
    const fs::path path = folder.Path() / "new.cfg";
    ASSERT_TRUE(SafeSave(path, "d\r\n0\r\n"));
    EXPECT_EQ(ReadBytes(path), "d\r\n0\r\n");
}

TEST(SafeSaveTest, EmptyContentEmptiesFile) {
    TScratchDir folder;
    const fs::path path = folder.Path() / "part.cfg";
    WriteBytes(path, kOld);
    // Empty content is a valid save and must not be taken for a failure.
    ASSERT_TRUE(SafeSave(path, ""));
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST(SafeSaveTest, ContentWithinFileSizeLimitIsSaved) {
    TScratchDir folder;
    const fs::path path = folder.Path() / "part.cfg";
    WriteBytes(path, kOld);
    // Exactly as many bytes as the limit allows. This is the counterpart of ShortWrite: it shows
    // that a save in the limited child can succeed, so the failures there come from the size.
    EXPECT_TRUE(SaveUnderFileSizeLimit(path, std::string(1000, 'n'), 1000));
    EXPECT_EQ(ReadBytes(path), std::string(1000, 'n'));
}

TEST(SafeSaveTest, RelativePathInCurrentFolder) {
    TScratchDir folder;
    const fs::path before = fs::current_path();
    fs::current_path(folder.Path());
    WriteBytes("part.cfg", kOld);
    const bool saved = SafeSave("part.cfg", "new");
    // Set back before the assertion, which may leave the test early; otherwise later tests would
    // run in the scratch folder.
    fs::current_path(before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(ReadBytes(folder.Path() / "part.cfg"), "new");
}

// In octal these are 0600, 0640, 0754 and 0677. The last gives others more than the owner, and a
// usual umask of 022 would strip bits from it, so a mode merely passed when the new file is
// created would not pass.
constexpr fs::perms kModes[] = {
    fs::perms::owner_read | fs::perms::owner_write,
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read,
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_all | fs::perms::others_all,
};

class SafeSaveModeTest : public testing::TestWithParam<fs::perms> {};

TEST_P(SafeSaveModeTest, KeepsPermissionsOfOldFile) {
    TScratchDir folder;
    const fs::path path = folder.Path() / "part.cfg";
    WriteBytes(path, kOld);
    // Set in a step of its own after writing, so that the umask has no say in the mode the test
    // starts from.
    fs::permissions(path, GetParam());
    ASSERT_TRUE(SafeSave(path, "new"));
    EXPECT_EQ(fs::status(path).permissions(), GetParam());
    EXPECT_EQ(ReadBytes(path), "new");
}

INSTANTIATE_TEST_SUITE_P(SafeSave, SafeSaveModeTest, testing::ValuesIn(kModes));

struct LinkCase {
    const char* Name;
    const char* linkTarget;  // as stored in the link, relative to the link's folder
    const char* file;        // the file it reaches, relative to the test folder
    bool fileExists;
};

constexpr LinkCase kLinks[] = {
    {"Relative", "real.cfg", "real.cfg", true},
    {"IntoOtherFolder", "sub/real.cfg", "sub/real.cfg", true},
    {"ChainOfTwo", "hop.cfg", "real.cfg", true},
    {"Dangling", "sub/later.cfg", "sub/later.cfg", false},
};

class SafeSaveLinkTest : public testing::TestWithParam<LinkCase> {
  protected:
    // The case's file (when it exists) and a link `name` to it.
    fs::path PlantLink(const char* name) const {
        const LinkCase& c = GetParam();
        // Made for every case, used or not, because the link test counts the names in it
        // afterwards.
        fs::create_directory(folder.Path() / "sub");
        if (c.fileExists) WriteBytes(folder.Path() / c.file, kOld);
        // Builds the chain link, hop.cfg, real.cfg. The save has to follow both steps and must not
        // replace hop.cfg, which is itself a link.
        if (std::string_view(c.linkTarget) == "hop.cfg")
            fs::create_symlink("real.cfg", folder.Path() / "hop.cfg");
        const fs::path link = folder.Path() / name;
        fs::create_symlink(c.linkTarget, link);
        return link;
    }

    TScratchDir folder;
};

TEST_P(SafeSaveLinkTest, ReplacesFileBehindLinkAndKeepsLink) {
    const LinkCase& c = GetParam();
    const fs::path link = PlantLink("link.cfg");

    ASSERT_TRUE(SafeSave(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    // read_symlink gives the text stored in the link, so a link made anew with an absolute path
    // would fail here even if it reached the same file.
    EXPECT_EQ(fs::read_symlink(link), c.linkTarget);
    // In the Dangling case this file did not exist before: the save has to create sub/later.cfg,
    // where the link points.
    EXPECT_EQ(ReadBytes(folder.Path() / c.file), "new");
    // The new file lies in the folder of the file it replaces.
    EXPECT_EQ(Names(folder.Path() / "sub").size(),
              std::string_view(c.file).starts_with("sub/") ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(SafeSave, SafeSaveLinkTest, testing::ValuesIn(kLinks),
                         quelt::testing_support::CaseName);

// A copy kept under a fixed name: a link planted there is replaced as a
// name, and what it points to stays untouched (or is never created).
TEST_P(SafeSaveLinkTest, ReplaceNameNeverWritesThroughTheLink) {
    const LinkCase& c = GetParam();
    const fs::path link = PlantLink("link.~fg");

    ASSERT_TRUE(SafeSave(link, "copy", TLinks::ReplaceName));
    // The name now belongs to a plain file; the link is gone, unlike in the test above, where it
    // is kept.
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(link), "copy");
    if (c.fileExists)
        EXPECT_EQ(ReadBytes(folder.Path() / c.file), kOld);
    else
        EXPECT_FALSE(fs::exists(folder.Path() / c.file));
}

// The fourth argument of SafeSave names a model whose mode the saved file takes, in place of the
// mode the target had.
TEST_P(SafeSaveModeTest, TakesPermissionsOfTheFileItIsLike) {
    TScratchDir folder;
    const fs::path model = folder.Path() / "part.cfg";
    WriteBytes(model, kOld);
    fs::permissions(model, GetParam());
    const fs::path copy = folder.Path() / "part.~fg";
    WriteBytes(copy, "older copy");
    // 0644 is none of the modes under test, so the expected mode cannot be left over from the
    // older copy.
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);

    ASSERT_TRUE(SafeSave(copy, kOld, TLinks::ReplaceName, model));
    EXPECT_EQ(fs::status(copy).permissions(), GetParam());
    // The same without an older copy: the mode must come from the model when the target is new as
    // well.
    ASSERT_TRUE(SafeSave(folder.Path() / "new.~fg", kOld, TLinks::ReplaceName, model));
    EXPECT_EQ(fs::status(folder.Path() / "new.~fg").permissions(), GetParam());
}

// The new content is written beside the file under a name of its own, which
// must stay a valid file name however long the file's name is.
TEST(SafeSaveTest, SavesUnderTheLongestFileNames) {
    TScratchDir folder;
    // 255 bytes is the usual limit for one name. A temporary name such as ".<name>.save0~" is 8
    // longer than the name itself, so 248 is the first length at which it would no longer fit: 248
    // + 8 = 256.
    for (const std::size_t length : {200u, 201u, 248u, 255u}) {
        // The 4 taken off are the length of ".cfg", so the whole name has exactly `length`
        // characters.
        const fs::path path = folder.Path() / (std::string(length - 4, 'a') + ".cfg");
        WriteBytes(path, kOld);
        ASSERT_TRUE(SafeSave(path, "new")) << length;
        EXPECT_EQ(ReadBytes(path), "new") << length;
        // Removed in each round, so that the empty folder checked at the end also rules out a
        // temporary file from any of the lengths.
        fs::remove(path);
    }
    EXPECT_TRUE(Names(folder.Path()).empty());
}

// ---- Leftovers of killed saves ---------------------------------------------

enum class Kind { File, Link, Folder };

// The kind defaults to File, so a row of the table can give a plain file by its name alone.
struct Planted {
    std::string name;
    Kind kind = Kind::File;
};

struct LeftoverCase {
    const char* Name;
    std::string target;            // the file saved
    int numbered;                  // leftovers ".<target>.save<N>~" for N below this
    std::vector<Planted> planted;  // more files beside it
    std::set<std::string> kept;    // what stays beside the target
};

// 224 characters with the extension. Leftovers for a name this long are expected under the shared
// ".quelt.save<N>~" and not under the file's own name.
const std::string kLongName = std::string(220, 'p') + ".cfg";

// A leftover is the exact form ".<target>.save<digits>~"; leading zeros and numbers past 999
// count. Each name in OtherNamesStay breaks that form in one place: no digits, no tilde, a letter
// for the number, text after the tilde, no leading dot, another file, or the lock file. Links and
// folders stay even when the name fits.
const LeftoverCase kLeftovers[] = {
    {"AThousandOfTheFile", "part.cfg", 1000, {}, {}},
    {"AnyNumber", "part.cfg", 0, {{".part.cfg.save1000~"}, {".part.cfg.save007~"}}, {}},
    {"OtherNamesStay",
     "part.cfg",
     2,
     {{".part.cfg.save~"},
      {".part.cfg.save1"},
      {".part.cfg.savex~"},
      {".part.cfg.save1~x"},
      {"part.cfg.save0~"},
      {".other.cfg.save0~"},
      {".part.cfg.lock~"}},
     {".part.cfg.save~", ".part.cfg.save1", ".part.cfg.savex~", ".part.cfg.save1~x",
      "part.cfg.save0~", ".other.cfg.save0~", ".part.cfg.lock~"}},
    {"LongNamesShareOneName", kLongName, 0, {{".quelt.save0~"}, {".quelt.save12~"}}, {}},
    {"LinkUnderTheNameStays",
     "part.cfg",
     1,
     {{".part.cfg.save3~", Kind::Link}, {"elsewhere"}},
     {".part.cfg.save3~", "elsewhere"}},
    {"FolderUnderTheNameStays",
     "part.cfg",
     1,
     {{".part.cfg.save4~", Kind::Folder}},
     {".part.cfg.save4~"}},
};

class LeftoverTest : public testing::TestWithParam<LeftoverCase> {};

TEST_P(LeftoverTest, SaveRemovesThoseOfKilledSaves) {
    const LeftoverCase& c = GetParam();
    TScratchDir folder;
    const fs::path target = folder.Path() / c.target;
    WriteBytes(target, kOld);
    // For part.cfg the base is ".part.cfg.save", which gives ".part.cfg.save0~" and so on below.
    const std::string base = "." + (c.target == kLongName ? "quelt" : c.target) + ".save";
    for (int i = 0; i < c.numbered; ++i)
        WriteBytes(folder.Path() / (base + std::to_string(i) + "~"), std::string(1000, 'x'));
    for (const Planted& p : c.planted) {
        const fs::path path = folder.Path() / p.name;
        if (p.kind == Kind::File) WriteBytes(path, "precious");
        // The link points to the file "elsewhere", which the same case plants beside it, so the
        // check of contents below shows whether anything was done through the link.
        if (p.kind == Kind::Link) fs::create_symlink("elsewhere", path);
        if (p.kind == Kind::Folder) fs::create_directory(path);
    }

    // One save has to clear all the leftovers, a thousand of them in the first case, besides
    // replacing the target.
    ASSERT_TRUE(SafeSave(target, "new"));
    EXPECT_EQ(ReadBytes(target), "new");
    std::set<std::string> want = c.kept;
    want.insert(c.target);
    EXPECT_EQ(Names(folder.Path()), want);
    for (const Planted& p : c.planted)
        if (p.kind == Kind::File && c.kept.contains(p.name)) {
            // A kept file must also have kept its bytes. Links and folders are checked by their
            // names alone.
            EXPECT_EQ(ReadBytes(folder.Path() / p.name), "precious");
        }
}

INSTANTIATE_TEST_SUITE_P(SafeSave, LeftoverTest, testing::ValuesIn(kLeftovers),
                         quelt::testing_support::CaseName);

// The temporary file of a save in progress, in another process, is no
// leftover; once that process has ended without renaming it, it is one.
TEST(LeftoverTest, FileOfALiveSaveStaysUntilItsProcessEnds) {
    TScratchDir folder;
    const fs::path target = folder.Path() / "part.cfg";
    const fs::path live = folder.Path() / ".part.cfg.save5~";
    WriteBytes(target, kOld);
    WriteBytes(folder.Path() / ".part.cfg.save0~", "stale");
    // The child does what a save does up to the rename: it creates the temporary file, marks it as
    // being written and then stops in hold(). It closes the file without renaming it, so the name
    // stays behind when the process ends.
    THoldingChild writer([&](const THoldingChild::THold& hold) {
        const os::FileHandle file = os::CreateNewFile(live);
        if (file == os::kNoFile || !os::MarkWrittenFile(file, live)) return false;
        hold();
        return os::CloseFile(file);
    });
    // The save below may start only once the child has its file; before that there would be
    // nothing for it to spare.
    ASSERT_TRUE(writer.Ready());

    // Both names fit the form of a leftover. save0 has no process behind it and goes; save5
    // belongs to the living child and stays.
    ASSERT_TRUE(SafeSave(target, "new"));
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"part.cfg", ".part.cfg.save5~"}));
    EXPECT_TRUE(writer.Release());
    // The same name is a leftover now that its writer has ended, so this save removes it.
    ASSERT_TRUE(SafeSave(target, "newer"));
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"part.cfg"});
    EXPECT_EQ(ReadBytes(target), "newer");
}

// ---- The save lock ------------------------------------------------------------

enum class Holder {
    None,
    Child,             // another process holds it throughout
    ChildBriefly,      // another process holds it for 300 ms, then lets go
    ChildKilled,       // another process took it and was killed
    SameProcess,       // another lock of this process holds it
    ChildThroughLink,  // another process holds it through a link to the file
    LockNameIsFolder,  // a folder stands where the lock file goes
    FolderMissing,     // the file's folder does not exist
};

// waitMs is the longest time Acquire may wait. `taken` and `held` are separate answers: Acquire
// can succeed without holding anything, as in NoFolderNoLockNeeded.
struct LockCase {
    const char* Name;
    Holder holder;
    int waitMs;
    bool taken;
    std::string_view reason;  // the start of the reason when not taken
    bool held;                // taken with a lock file (not: no folder to lock in)
};

// The reason names the time waited, in milliseconds or, for 1000, as "1 second". For the folder in
// the way only the start of the reason is compared, the name of the lock file.
constexpr LockCase kLocks[] = {
    {"Free", Holder::None, 0, true, "", true},
    {"HeldByAnotherProcess", Holder::Child, 200, false,
     "another program is saving it (waited 200 ms)", false},
    {"WaitsForAnotherProcessToFinish", Holder::ChildBriefly, 10000, true, "", true},
    {"KilledHolderHoldsNothing", Holder::ChildKilled, 0, true, "", true},
    {"HeldByAnotherLockOfThisProcess", Holder::SameProcess, 1000, false,
     "another program is saving it (waited 1 second)", false},
    {"LinkAndItsFileShareTheLock", Holder::ChildThroughLink, 100, false,
     "another program is saving it (waited 100 ms)", false},
    {"LockNameTakenByAFolder", Holder::LockNameIsFolder, 100, false, ".part.cfg.lock~: ", false},
    {"NoFolderNoLockNeeded", Holder::FolderMissing, 0, true, "", false},
};

class SaveLockTest : public testing::TestWithParam<LockCase> {};

// Sets up the holder of the case, lets a second lock compete for the same file, then checks that
// the lock can be had once the holder is gone.
TEST_P(SaveLockTest, OneHolderAtATime) {
    const LockCase& c = GetParam();
    TScratchDir folder;
    fs::path path = folder.Path() / "part.cfg";
    WriteBytes(path, kOld);
    const fs::path link = folder.Path() / "link.cfg";
    fs::create_symlink("part.cfg", link);

    // Only ChildBriefly lets go by itself, after 300 ms. Its case may wait up to 10000 ms, which
    // leaves a slow machine ample room.
    const auto holdFor = c.holder == Holder::ChildBriefly ? std::chrono::milliseconds(300)
                                                          : THoldingChild::kUntilReleased;
    // Runs in the child. The lock is a local variable, so it lasts through hold() and ends when
    // the function returns. With a wait of 0 the child reports failure at once if the lock is not
    // free.
    const auto lockIn = [](const fs::path& p, const THoldingChild::THold& hold) {
        TSaveLock lock;
        std::string reason;
        if (!lock.Acquire(p, std::chrono::milliseconds(0), reason) || !lock.Held()) return false;
        hold();
        return true;
    };
    std::optional<THoldingChild> child;
    // Declared outside the switch so that it still holds the lock while the second one competes.
    TSaveLock other;
    std::string otherReason;
    switch (c.holder) {
        case Holder::Child:
        case Holder::ChildBriefly:
        case Holder::ChildKilled:
            child.emplace([&](const auto& hold) { return lockIn(path, hold); }, holdFor);
            break;
        case Holder::ChildThroughLink:
            // The child locks through link.cfg while the test asks for part.cfg. The two exclude
            // each other only if the lock goes by the file the link reaches and not by the path
            // given.
            child.emplace([&](const auto& hold) { return lockIn(link, hold); });
            break;
        case Holder::SameProcess:
            // POSIX record locks belong to the process and would let a second lock of the same
            // process through, so the lock must tell its holders apart within one process too.
            ASSERT_TRUE(other.Acquire(path, std::chrono::milliseconds(0), otherReason));
            break;
        case Holder::LockNameIsFolder:
            fs::create_directory(folder.Path() / ".part.cfg.lock~");
            break;
        case Holder::FolderMissing:
            path = folder.Path() / "nowhere" / "part.cfg";
            break;
        case Holder::None:
            break;
    }
    if (child) {
        // Without this the test could ask for the lock before the child has it, and would then get
        // it by chance.
        ASSERT_TRUE(child->Ready());
    }
    if (c.holder == Holder::ChildKilled) {
        child->Kill();
        // The lock file outlives its killed holder, and Acquire must still succeed with no
        // waiting. The file's presence alone therefore must not count as a lock.
        EXPECT_TRUE(fs::exists(folder.Path() / ".part.cfg.lock~"));
    }

    TSaveLock lock;
    std::string reason;
    // The steady clock does not jump when the system time is set, so the measured wait holds.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(lock.Acquire(path, std::chrono::milliseconds(c.waitMs), reason), c.taken);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(lock.Held(), c.held);
    EXPECT_TRUE(reason.starts_with(c.reason)) << reason;
    if (!c.taken) {
        EXPECT_FALSE(reason.empty());
        // A refusal may come only after the whole wait has passed, also where a folder stands in
        // the way of the lock file.
        EXPECT_GE(waited, std::chrono::milliseconds(c.waitMs));
    }

    // Once the holder has gone, the lock is free, and given up it leaves no file.
    if (child) child->Release();
    // Called in every case, though `other` is taken in SameProcess alone: Release must do nothing
    // on a lock that was never acquired.
    other.Release();
    if (c.holder != Holder::LockNameIsFolder) {
        // In the cases that got the lock above, this same object still holds it, so acquiring it
        // again has to succeed as well.
        EXPECT_TRUE(lock.Acquire(path, std::chrono::milliseconds(0), reason)) << reason;
        lock.Release();
        // After Release the lock file must be gone, including the one the killed child left
        // behind.
        EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"part.cfg", "link.cfg"}));
    }
}

INSTANTIATE_TEST_SUITE_P(SafeSave, SaveLockTest, testing::ValuesIn(kLocks),
                         quelt::testing_support::CaseName);

// Processes that each read a number, add one and save it under the lock, all
// at once and many times over, lose no addition: the lock holds across the
// renames that replace the file and the lock file each time.
TEST(SaveLockTest, WritersAtOnceLoseNoUpdate) {
    // Six writers with 25 rounds each have to bring the count from 0 to 150; any lower number
    // means that an addition was lost.
    constexpr int kWriters = 6;
    constexpr int kRounds = 25;
    TScratchDir folder;
    const fs::path path = folder.Path() / "count.cfg";
    WriteBytes(path, "0");
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = fork();
        if (child == 0) {
            for (int i = 0; i < kRounds; ++i) {
                // A new lock for each round; it ends with the loop body, after the save, which
                // lets the other writers in.
                TSaveLock lock;
                std::string reason;
                std::string bytes;
                // The order matters: the number is read only once the lock is held. If two writers
                // could both read 7, both would save 8 and one addition would be gone. A step that
                // fails skips the rest and ends the child with 1.
                if (!lock.Acquire(path, std::chrono::milliseconds(20000), reason) ||
                    !ReadFileBytes(path, bytes) ||
                    !SafeSave(path, std::to_string(std::stoi(bytes) + 1)))
                    _exit(1);
            }
            // _exit ends the child without running destructors or the rest of the test. Otherwise
            // the child could remove the scratch folder that the other writers still use.
            _exit(0);
        }
        writers.push_back(child);
    }
    for (const pid_t child : writers) {
        int status = 0;
        // Each child is waited for, so the count is read only after the last save has ended.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(ReadBytes(path), std::to_string(kWriters * kRounds));
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"count.cfg"});
}

TEST(ReadFileBytesTest, ReadsEveryByteAndFailsOnMissingFile) {
    TScratchDir folder;
    const fs::path path = folder.Path() / "bytes";
    // Adds bytes that a read in text mode could change or stop at: a CR LF pair, and 0x1a, which
    // ends a text file on Windows. The text after it shows that reading went on.
    WriteBytes(path, AllBytes() + "\r\n\x1a tail");
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, AllBytes() + "\r\n\x1a tail");
    EXPECT_FALSE(ReadFileBytes(folder.Path() / "none", bytes));
    // A folder is no file to read: this must fail too, even though the path exists.
    EXPECT_FALSE(ReadFileBytes(folder.Path(), bytes));
    // The string still held the bytes of the good read before these calls, so a failed read has to
    // clear it; a caller then never sees old content as new.
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace quelt
