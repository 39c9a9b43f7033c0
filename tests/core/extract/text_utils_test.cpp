/*
 * Takes paths apart and joins them, and compares the results with fixed texts and lengths.
 * FolderOfPath gives the folder as text without its closing separator, except for the root,
 * whereas FolderPartLength counts that separator. What counts as a separator or a drive depends on
 * the system, so some expectations are chosen by platform.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "extract/file_list.h"
#include "io/os.h"
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

// found tells a path without a folder from one that has it. A list of names is treated as one
// text, cut at its last separator.
struct FolderCase {
    const char* Name;
    std::string_view path;
    bool found;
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
    // Starts as the opposite of the expected value, so the check fails if the call does not set
    // it.
    bool found = !c.found;
    EXPECT_EQ(FolderOfPath(c.path, found), c.folder);
    EXPECT_EQ(found, c.found);
}

INSTANTIATE_TEST_SUITE_P(Engine, FolderOfPathTest, testing::ValuesIn(kFolderCases),
                         quelt::testing_support::CaseName);

TEST(FolderOfPath, BackslashOnlyWhereItSeparates) {
    bool found = false;
    const std::string folder = FolderOfPath("D:\\DATA\\F1.DAT", found);
    // Where the backslash is an ordinary character, this path has no separator at all; the colon
    // does not count as one either.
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
    // Leading characters up to and including the last separator: "data/a.dat" gives 5, which
    // leaves "a.dat".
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
    // A separator is added only where one is needed: the root already ends in one, and an empty
    // folder must not turn the name into a path from the root.
    EXPECT_EQ(os::JoinName("/", "a.dat"), "/a.dat");
    EXPECT_EQ(os::JoinName("", "a.dat"), "a.dat");
    if (os::kHasDrives) {
        // No separator after a bare drive: "D:a.dat" is relative to the drive's current folder,
        // while "D:\a.dat" lies in its root.
        EXPECT_EQ(os::JoinName("D:", "a.dat"), "D:a.dat");
        EXPECT_EQ(os::JoinName("D:\\", "a.dat"), "D:\\a.dat");
    }
}

}  // namespace
}  // namespace quelt
