/*
 * Checks how paths are split into folder and name, joined again, and used to change the working
 * folder. FolderOfPath gives the folder without its closing separator, whereas
 * os::FolderPartLength counts that separator in. The rules for drives and backslashes depend on
 * the system, so some rows and checks apply only on Windows. The SetFileDirectory tests change the
 * state of the whole process, and their fixture puts it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "engine_test_util.h"
#include "extract/extract.h"
#include "io/os.h"
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

struct FolderCase {
    const char* Name;
    std::string_view path;
    bool found;
    // Without the closing separator, so "data/" gives "data". The root is the exception: "/a.dat"
    // gives "/", because an empty string would no longer name a folder.
    std::string_view folder;
};

// Failure messages name the case.
constexpr FolderCase kFolderCases[] = {
    {"NoSeparator", "a.dat", false, ""},
    {"Pattern", "data/line 3/*.DAT", true, "data/line 3"},
    {"LastSeparatorCounts", "/data/a/b.dat", true, "/data/a"},
    {"TrailingSeparator", "data/", true, "data"},
    {"RootFolder", "/a.dat", true, "/"},
    {"ListWithSeparatorInNames", "/data/x/a.dat b.dat", true, "/data/x"},
    {"LongFolder",
     "/a-folder-name-that-is-rather-long/and-another-one-that-is-long-too/and-a-third-making-it-"
     "well-over-one-hundred-and-twenty-seven/x.dat",
     true,
     "/a-folder-name-that-is-rather-long/and-another-one-that-is-long-too/and-a-third-making-it-"
     "well-over-one-hundred-and-twenty-seven"},
};

class FolderOfPathTest : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderOfPathTest, Folder) {
    const auto& c = GetParam();
    // Starts as the opposite of what is expected, so the call has to set it in both cases.
    bool found = !c.found;
    EXPECT_EQ(FolderOfPath(c.path, found), c.folder);
    EXPECT_EQ(found, c.found);
}

INSTANTIATE_TEST_SUITE_P(Engine, FolderOfPathTest, testing::ValuesIn(kFolderCases),
                         quelt::testing_support::CaseName);

TEST(FolderOfPath, BackslashOnlyWhereItSeparates) {
    bool found = false;
    const std::string folder = FolderOfPath("D:\\DATA\\F1.DAT", found);
    // Asked at run time, so both branches are compiled on every system. Where the backslash is an
    // ordinary character, the whole text is one file name and no folder is found.
    if (os::IsPathSeparator('\\')) {
        EXPECT_TRUE(found);
        EXPECT_EQ(folder, "D:\\DATA");
    } else {
        EXPECT_FALSE(found);
    }
}

// The folder part of a path and a name joined to a folder, as this
// system's paths have them (drives only on Windows).
struct PathPartCase {
    const char* Name;
    std::string_view path;
    // Length of the prefix up to the name, separator included: "data/a.dat" gives 5. In the
    // Windows row "D:\\CMM data\\*.DAT" it is 3 for the drive and root, 8 for the folder and 1 for
    // the separator, 12 in all.
    std::size_t folderPart;
};
constexpr PathPartCase kPathPartCases[] = {
    {"NoFolder", "a.dat", 0},
    {"Relative", "data/a.dat", 5},
    {"Root", "/a.dat", 1},
    {"TrailingSeparator", "data/", 5},
    {"Empty", "", 0},
#ifdef _WIN32
    {"DriveRelative", "D:*.dat", 2},
    {"DriveRoot", "D:\\*.dat", 3},
    {"Backslashes", "D:\\CMM data\\*.DAT", 12},
    {"Unc", "\\\\server\\share\\*.dat", 15},
    {"DriveAlone", "d:", 2},
#else
    {"ColonIsAName", "D:*.dat", 0},
    {"BackslashIsAName", "D:\\CMM data\\*.DAT", 0},
#endif
};

class PathPartTest : public testing::TestWithParam<PathPartCase> {};

TEST_P(PathPartTest, FolderPartLength) {
    EXPECT_EQ(os::FolderPartLength(GetParam().path), GetParam().folderPart);
}

INSTANTIATE_TEST_SUITE_P(Engine, PathPartTest, testing::ValuesIn(kPathPartCases),
                         quelt::testing_support::CaseName);

TEST(JoinName, OneSeparatorBetweenFolderAndName) {
    EXPECT_EQ(os::JoinName("data", "a.dat"),
              std::string("data") + os::kPreferredSeparator + "a.dat");
    EXPECT_EQ(os::JoinName("/", "a.dat"), "/a.dat");
    // An empty folder must add no separator, or the name would move to the root as "/a.dat".
    EXPECT_EQ(os::JoinName("", "a.dat"), "a.dat");
    if (os::kHasDrives) {
        // "D:" alone means the current folder of that drive; a separator after it would turn that
        // into the drive's root.
        EXPECT_EQ(os::JoinName("D:", "a.dat"), "D:a.dat");
        EXPECT_EQ(os::JoinName("D:\\", "a.dat"), "D:\\a.dat");
    }
}

// The working folder belongs to the process, so a test that left it changed would alter relative
// paths in the tests after it.
class SetFileDirectoryTest : public testing::Test {
  protected:
    void SetUp() override { start_ = std::filesystem::current_path(); }
    // Runs before dir_ is destroyed, so the process has left the scratch folder by then; Windows
    // does not remove a folder that is still the current one.
    void TearDown() override { std::filesystem::current_path(start_); }
    std::filesystem::path start_;
    testing_support::TScratchDir dir_;
};

TEST_F(SetFileDirectoryTest, FolderOfPatternBecomesCurrent) {
    std::filesystem::create_directories(dir_.Path() / "line 3");
    TExtract engine;
    // No file matches the pattern, and none has to: only the part before the last separator is
    // used.
    ASSERT_TRUE(engine.SetFileDirectory(os::BytesFromPath(dir_.Path() / "line 3" / "*.DAT")));
    // Compares the folders themselves and not their spelling, which may differ when the path to
    // the scratch folder contains a link.
    EXPECT_TRUE(
        std::filesystem::equivalent(std::filesystem::current_path(), dir_.Path() / "line 3"));
}

TEST_F(SetFileDirectoryTest, NoSeparatorChangesNothing) {
    std::filesystem::current_path(dir_.Path());
    TExtract engine;
    // A bare name counts as success, not as a missing folder.
    EXPECT_TRUE(engine.SetFileDirectory("a.dat"));
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), dir_.Path()));
}

TEST_F(SetFileDirectoryTest, MissingFolderFails) {
    std::filesystem::current_path(dir_.Path());
    TExtract engine;
    EXPECT_FALSE(engine.SetFileDirectory(os::BytesFromPath(dir_.Path() / "missing" / "a.dat")));
    // A failed change must leave the process where it was.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), dir_.Path()));
}

TEST_F(SetFileDirectoryTest, RelativeFolder) {
    std::filesystem::create_directories(dir_.Path() / "sub");
    std::filesystem::current_path(dir_.Path());
    TExtract engine;
    // Resolved against the folder set above. Afterwards the process is inside "sub", so the same
    // call made again would look for "sub/sub".
    EXPECT_TRUE(engine.SetFileDirectory("sub/a.dat"));
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), dir_.Path() / "sub"));
}

}  // namespace
}  // namespace quelt
