// What is remembered for the user on Win32: the INI format of the user's
// settings file, value by value, and the file itself, read and written
// whole through a safe save, which never stops the program when it cannot
// be read or written.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/user_settings.h"
#include "platform/win32/ini_format.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_services.h"
#include "platform/win32/window.h"
#include "tests/support/print_case.h"
#include "tests/support/test_files.h"

namespace quelt::win32 {
namespace {

namespace fs = std::filesystem;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using testing_support::TScratchDir;
using testing_support::WriteBytes;
using TList = std::vector<std::string>;

struct TValueCase {
    const char* Name;
    std::string Value;
    std::string Text;  // as the file holds it
};

const TValueCase kValueCases[] = {
    {"Plain", "C:\\data\\part.cfg", "C:\\\\data\\\\part.cfg"},
    {"CommaIsQuoted", "/data/a, b.cfg", "\"/data/a, b.cfg\""},
    {"SemicolonAndEqualsAreQuoted", "x=y;z#", "\"x=y;z#\""},
    {"QuotesEscaped", "/data/\"q\".cfg", "/data/\\\"q\\\".cfg"},
    {"AtDoubled", "@at", "@@at"},
    {"BlankAtAnEndIsQuoted", " lead", "\" lead\""},
    {"ControlCharacters", "a\tb\nc", "a\\tb\\nc"},
    {"HexEscapeNotRunOn",
     std::string("\x01"
                 "a",
                 2),
     "\\x1\\x61"},
    {"Utf8AsItIs",
     "Pr\xC3\xBC"
     "fung 3",
     "Pr\xC3\xBC"
     "fung 3"},
    {"Empty", "", ""},
};

class Win32IniValue : public ::testing::TestWithParam<TValueCase> {};

TEST_P(Win32IniValue, IsWrittenAsTheFileHasItAndReadBack) {
    const TValueCase& c = GetParam();
    EXPECT_EQ(IniValueText(c.Value), c.Text);
    EXPECT_EQ(ValuesOfIniText(c.Text), TList{c.Value});
    EXPECT_EQ(ValuesOfIniText(IniListText({c.Value, "next"})), (TList{c.Value, "next"}));
}

INSTANTIATE_TEST_SUITE_P(Win32UserSettings, Win32IniValue, ::testing::ValuesIn(kValueCases),
                         quelt::testing_support::CaseName);

TEST(Win32IniList, SeparatedByCommasAndEmptyAsInvalid) {
    EXPECT_EQ(IniListText({"/a", "b c", "d,e"}), "/a, b c, \"d,e\"");
    EXPECT_EQ(IniListText({}), "@Invalid()");
    EXPECT_TRUE(ValuesOfIniText("@Invalid()").empty());
    // Blanks around unquoted values are not theirs; quoted ones keep them.
    EXPECT_EQ(ValuesOfIniText("  a ,b,\" c \" , d"), (TList{"a", "b", " c ", "d"}));
    EXPECT_EQ(ValuesOfIniText("\\x41\\102\\u"), TList{"AB"});
}

TEST(Win32IniText, KeysAreSectionsAndLinesOtherKeysStayAsTheyWere) {
    TIniText ini;
    ASSERT_TRUE(ini.Parse("; mine\r\n[Results]\r\ngeometry=@ByteArray(abc)\r\n"));
    ini.Set("ProcessForm/ConfigHistory", "a");
    ini.Set("Results/CsvFormat", "comma");
    ini.Set("Top", "1");
    ini.Set("General/Group", "2");
    EXPECT_EQ(ini.Text(),
              "; mine\r\n[Results]\r\ngeometry=@ByteArray(abc)\r\nCsvFormat=comma\r\n\r\n"
              "[ProcessForm]\r\nConfigHistory=a\r\n\r\n[General]\r\nTop=1\r\n\r\n"
              "[%General]\r\nGroup=2\r\n");
    EXPECT_EQ(ini.Find("processform/confighistory"), "a");
    EXPECT_EQ(ini.Find("Top"), "1");
    EXPECT_EQ(ini.Find("Results/Missing"), std::nullopt);
    ini.Remove("ProcessForm/ConfigHistory");
    ini.Remove("General/Group");
    EXPECT_EQ(ini.Text(),
              "; mine\r\n[Results]\r\ngeometry=@ByteArray(abc)\r\nCsvFormat=comma\r\n\r\n"
              "[General]\r\nTop=1\r\n\r\n");
    ini.Set("A b/c\xC3\xA4", "x");  // names escaped as %XX and %UXXXX
    EXPECT_NE(ini.Text().find("[A%20b]\r\nc%E4=x\r\n"), std::string::npos) << ini.Text();
    EXPECT_FALSE(ini.Parse("[unclosed\nkey=value\n"));
}

class Win32IniUserSettings : public ::testing::Test {
  protected:
    std::string File(const std::string& name = "quelt\\quelt.ini") const {
        return PathFromWide((dir_.Path() / name).wstring());
    }
    TScratchDir dir_;
};

// A value holding what the INI format treats specially comes back as it was,
// also to a second reader of the file: the next start of the program.
TEST_F(Win32IniUserSettings, ListsOutliveTheObjectWhateverTheyHold) {
    const TList values = {"C:\\data\\a, b.cfg",
                          "/data/\"q\".cfg",
                          "@at",
                          "x=y;z#",
                          "C:\\Pr\xC3\xBC"
                          "fung 3\\\xC3\xA4.cfg",
                          "\\\\server\\share"};
    TIniUserSettings(File()).WriteList("ProcessForm/ConfigHistory", values);
    TIniUserSettings(File()).WriteList("ProcessForm/DataFolder", {"C:\\data"});
    TIniUserSettings again(File());
    EXPECT_EQ(again.ReadList("ProcessForm/ConfigHistory"), values);
    EXPECT_EQ(again.ReadList("ProcessForm/DataFolder"), TList{"C:\\data"});
    EXPECT_NE(ReadBytes(dir_.Path() / "quelt" / "quelt.ini").find("[ProcessForm]\r\n"),
              std::string::npos);
    again.WriteList("ProcessForm/DataFolder", {});
    EXPECT_TRUE(TIniUserSettings(File()).ReadList("ProcessForm/DataFolder").empty());

    EXPECT_TRUE(again.WriteValue("Results/CsvFormat", "decimal comma"));
    EXPECT_EQ(TIniUserSettings(File()).ReadValue("Results/CsvFormat", "x"), "decimal comma");
    EXPECT_EQ(again.ReadValue("Results/Missing", "default"), "default");
    // No temporary file or lock is left beside it.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.Path() / "quelt"))
        names.push_back(PathFromWide(entry.path().filename().wstring()));
    EXPECT_EQ(names, TList{"quelt.ini"});
}

TEST_F(Win32IniUserSettings, OtherKeysOfTheFileAreKept) {
    WriteBytes(dir_.Path() / "quelt" / "quelt.ini", "[Results]\ngeometry=@ByteArray(abc)\n");
    TIniUserSettings(File()).WriteList("AdjustForm/ConfigHistory", {"C:\\a.cfg"});
    const std::string text = ReadBytes(dir_.Path() / "quelt" / "quelt.ini");
    EXPECT_NE(text.find("geometry=@ByteArray(abc)"), std::string::npos) << text;
    EXPECT_NE(text.find("ConfigHistory=C:\\\\a.cfg"), std::string::npos) << text;
}

// Nothing to read gives nothing; a write that cannot happen is lost, and a
// file that cannot be read is not replaced by the little that could.
TEST_F(Win32IniUserSettings, FileThatCannotBeReadOrWrittenStopsNothing) {
    WriteBytes(dir_.Path() / "plain", "a file, not a folder");
    const std::string unreadable = "[unclosed\nkey=value\n";
    WriteBytes(dir_.Path() / "broken.ini", unreadable);
    fs::create_directories(dir_.Path() / "folder.ini");
    for (const std::string& file : {File("plain\\quelt\\quelt.ini"), File("broken.ini"),
                                    File("folder.ini"), File("missing.ini")}) {
        TIniUserSettings settings(file);
        EXPECT_TRUE(settings.ReadList("G/k").empty()) << file;
        if (file == File("missing.ini")) continue;
        settings.WriteList("G/k", {"value"});
        EXPECT_FALSE(settings.WriteValue("G/v", "value")) << file;
        EXPECT_TRUE(settings.ReadList("G/k").empty()) << file;
    }
    EXPECT_EQ(ReadBytes(dir_.Path() / "broken.ini"), unreadable);
    EXPECT_FALSE(fs::exists(dir_.Path() / "plain" / "quelt"));
}

// The real services keep them in quelt\quelt.ini of the user's application
// data (the test's main points APPDATA at a folder of its own).
TEST(Win32ServicesUserSettings, KeptInTheUsersOwnSettingsFile) {
    const std::string appData = RoamingAppDataFolder();
    ASSERT_FALSE(appData.empty());
    EXPECT_EQ(DefaultUserSettingsFile(), appData + "\\quelt\\quelt.ini");
    TWin32Services services;
    EXPECT_EQ(services.UserSettings().Location(), DefaultUserSettingsFile());
    services.UserSettings().WriteList("ProcessForm/ResultFolder", {"C:\\results"});
    EXPECT_EQ(TIniUserSettings().ReadList("ProcessForm/ResultFolder"), TList{"C:\\results"});
    EXPECT_FALSE(fs::exists(fs::path(WideFromPath(appData)) / "quelt" / "Tamrel.ini"));
    services.UserSettings().WriteList("ProcessForm/ResultFolder", {});
}

}  // namespace
}  // namespace quelt::win32
