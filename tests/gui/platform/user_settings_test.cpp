// What is remembered for the user: the lists and their limits, and the
// user's own settings file, which never stops the program when it cannot be
// read or written.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/user_settings.h"
#include "tests/support/gui_backend.h"
#include "tests/support/test_files.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::WriteBytes;
using TList = std::vector<std::string>;

TEST(RememberValue, PutsTheValueFirstOnceAndKeepsTheLimit) {
    TMemoryUserSettings settings;
    for (const char* value : {"a", "b", "c", "b", ""}) RememberValue(settings, "G/k", value, 3);
    EXPECT_EQ(settings.ReadList("G/k"), (TList{"b", "c", "a"}));
    RememberValue(settings, "G/k", "d", 3);
    EXPECT_EQ(settings.ReadList("G/k"), (TList{"d", "b", "c"}));
    ForgetValue(settings, "G/k", "b");
    EXPECT_EQ(settings.ReadList("G/k"), (TList{"d", "c"}));
    ForgetValue(settings, "G/k", "not there");
    EXPECT_EQ(settings.ReadList("G/k"), (TList{"d", "c"}));
    // Other keys are lists of their own.
    EXPECT_TRUE(settings.ReadList("G/other").empty());
}

TEST(RememberFolder, KeepsTheFolderOfTheFile) {
    TMemoryUserSettings settings;
    EXPECT_EQ(LastFolder(settings, "G/folder"), "");
    RememberFolderOf(settings, "G/folder", "/data/line 3/part.cfg");
    EXPECT_EQ(LastFolder(settings, "G/folder"), "/data/line 3");
    RememberFolderOf(settings, "G/folder", "part.cfg");  // no folder: nothing to remember
    EXPECT_EQ(LastFolder(settings, "G/folder"), "/data/line 3");
}

class IniUserSettings : public ::testing::Test {
  protected:
    fs::path Root() const { return dir_.Path(); }
    std::string File(const std::string& name = "quelt/quelt.ini") const {
        return (Root() / name).string();
    }
    testing_support::TScratchDir dir_;
};

// A value holding what the INI format treats specially comes back as it was,
// also to a second reader of the file: the next start of the program.
TEST_F(IniUserSettings, ListsOutliveTheObjectWhateverTheyHold) {
    const TList values = {"/data/a, b.cfg", "/data/\"q\".cfg",       "@at",
                          "x=y;z#",         "/data/Prüfung 3/ä.cfg", "\\\\server\\share"};
    TIniUserSettings(File()).WriteList("ProcessForm/ConfigHistory", values);
    TIniUserSettings(File()).WriteList("ProcessForm/DataFolder", {"/data"});
    TIniUserSettings again(File());
    EXPECT_EQ(again.ReadList("ProcessForm/ConfigHistory"), values);
    EXPECT_EQ(again.ReadList("ProcessForm/DataFolder"), TList{"/data"});
    EXPECT_NE(ReadBytes(File()).find("[ProcessForm]"), std::string::npos);

    again.WriteList("ProcessForm/DataFolder", {});
    EXPECT_TRUE(TIniUserSettings(File()).ReadList("ProcessForm/DataFolder").empty());
}

// Bytes that are no text (a window's geometry) come back whole from the file,
// to a second reader too, beside a list of the same section; a value written
// as text reads as no bytes rather than as wrong ones.
TEST_F(IniUserSettings, BytesComeBackWholeFromTheFile) {
    const std::string bytes("\x01\xd9\xd0\xcb\x00\x03=;\n#\xff\\,\"@(", 16);
    TIniUserSettings settings(File());
    EXPECT_EQ(settings.ReadBytes("Results/geometry"), "");
    EXPECT_TRUE(settings.WriteBytes("Results/geometry", bytes));
    settings.WriteList("Results/recent", {"/data/a.txt"});
    TIniUserSettings again(File());
    EXPECT_EQ(again.ReadBytes("Results/geometry"), bytes);
    EXPECT_EQ(again.ReadList("Results/recent"), TList{"/data/a.txt"});
    EXPECT_TRUE(again.WriteBytes("Results/geometry", ""));
    EXPECT_EQ(TIniUserSettings(File()).ReadBytes("Results/geometry"), "");
    if (!testing_support::kWin32Backend) return;  // QSettings reads any value as bytes
    again.WriteValue("Results/geometry", "plain text");
    EXPECT_EQ(TIniUserSettings(File()).ReadBytes("Results/geometry"), "");
}

// Another window's settings in the same file stay as they are.
TEST_F(IniUserSettings, OtherKeysOfTheFileAreKept) {
    WriteBytes(File(), "[Results]\ngeometry=@ByteArray(abc)\n");
    TIniUserSettings(File()).WriteList("AdjustForm/ConfigHistory", {"/a.cfg"});
    const std::string text = ReadBytes(File());
    EXPECT_NE(text.find("geometry=@ByteArray(abc)"), std::string::npos) << text;
    EXPECT_NE(text.find("ConfigHistory=/a.cfg"), std::string::npos) << text;
}

// Nothing to read gives nothing; a write that cannot happen is lost, and a
// file that cannot be read is not replaced by the little that could.
TEST_F(IniUserSettings, FileThatCannotBeReadOrWrittenStopsNothing) {
    WriteBytes(Root() / "plain", "a file, not a folder");
    const std::string unreadable = "[unclosed\nkey=value\n";
    WriteBytes(File("broken.ini"), unreadable);
    fs::create_directories(Root() / "folder.ini");
    for (const std::string& file : {File("plain/quelt/quelt.ini"), File("broken.ini"),
                                    File("folder.ini"), File("missing.ini")}) {
        TIniUserSettings settings(file);
        EXPECT_TRUE(settings.ReadList("G/k").empty()) << file;
        if (file == File("missing.ini")) continue;
        settings.WriteList("G/k", {"value"});
        EXPECT_TRUE(settings.ReadList("G/k").empty()) << file;
    }
    EXPECT_EQ(ReadBytes(File("broken.ini")), unreadable);
    EXPECT_FALSE(fs::exists(Root() / "plain" / "quelt"));
}

}  // namespace
}  // namespace quelt
