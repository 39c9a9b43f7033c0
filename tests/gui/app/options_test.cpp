// The Options dialog: its choice as the settings hold it, OK saving it,
// Cancel leaving it, a settings file that cannot be written, Help; and the
// user's settings file it is kept in.

#include <gtest/gtest.h>

#include "app/options.h"
#include "app/user_settings.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "tests/gui/app/app_test_support.h"

namespace quelt {
namespace {

using testing::Click;
using testing::ExecuteWith;
using testing::PressKey;
using testing::TKey;
using testing::TScriptedServices;

// The tests use the raw key, so they pin the stored words csv and csv-decimal-comma as well as the
// dialog's behaviour.
constexpr const char* kKey = "Results/CsvFormat";

// Opens the dialog twice on the same settings: first with nothing stored, which counts as comma
// and decimal point, then after a direct write of the other choice.
TEST(Options, ShowsTheChoiceAndWhatItAppliesTo) {
    TScriptedServices services;
    TUserSettings& settings = services.UserSettings();
    {
        TOptions options(services, nullptr);
        ExecuteWith(options, [&] {
            EXPECT_EQ(testing::WindowTitle(options.Window()), "Options");
            EXPECT_EQ(options.GetText(res::kOptionsComma), "&Comma and decimal point");
            EXPECT_EQ(options.GetText(res::kOptionsDecimalComma), "&Semicolon and decimal comma");
            EXPECT_TRUE(options.IsChecked(res::kOptionsComma));  // the default
            EXPECT_FALSE(options.IsChecked(res::kOptionsDecimalComma));
            // The sentence is looked for in all controls of the template, so it may move to
            // another label, but its wording must stay; one hit is enough.
            bool told = false;
            for (std::size_t i = 0; i < options.Template()->Controls.size(); ++i)
                told = told ||
                       testing::ControlText(options.ControlAt(i)).find("does not end in .xlsx") !=
                           std::string::npos;
            EXPECT_TRUE(told);
        });
    }
    // Written while no dialog is open; the next one is built afterwards and has to pick the value
    // up.
    settings.WriteValue(kKey, "csv-decimal-comma");
    TOptions options(services, nullptr);
    ExecuteWith(options, [&] {
        EXPECT_TRUE(options.IsChecked(res::kOptionsDecimalComma));
        EXPECT_FALSE(options.IsChecked(res::kOptionsComma));
    });
}

// Three dialogs work on one settings object, and each round starts from what the one before left:
// nothing stored, still nothing after Cancel, csv-decimal-comma after OK, csv after Enter.
TEST(Options, OkSavesCancelLeaves) {
    TScriptedServices services;
    TUserSettings& settings = services.UserSettings();
    {
        TOptions options(services, nullptr);
        EXPECT_EQ(ExecuteWith(options,
                              [&] {
                                  Click(options, res::kOptionsDecimalComma);
                                  Click(options, kIdCancel);
                              }),
                  kIdCancel);
    }
    // Getting the fallback back shows that Cancel wrote nothing at all, not even the default.
    EXPECT_EQ(settings.ReadValue(kKey, "unset"), "unset");
    {
        TOptions options(services, nullptr);
        EXPECT_EQ(ExecuteWith(options,
                              [&] {
                                  Click(options, res::kOptionsDecimalComma);
                                  Click(options, kIdOk);
                              }),
                  kIdOk);
    }
    EXPECT_EQ(settings.ReadValue(kKey, ""), "csv-decimal-comma");
    {
        // Enter presses OK; the radio buttons exclude each other.
        TOptions options(services, nullptr);
        EXPECT_EQ(ExecuteWith(options,
                              [&] {
                                  // This dialog opens with the semicolon choice saved, so the
                                  // click really changes the pair.
                                  Click(options, res::kOptionsComma);
                                  EXPECT_FALSE(options.IsChecked(res::kOptionsDecimalComma));
                                  PressKey(options, res::kOptionsComma, TKey::Return);
                              }),
                  kIdOk);
    }
    EXPECT_EQ(settings.ReadValue(kKey, ""), "csv");
}

// A failed write must not close the dialog: OK reports it in a message owned by the dialog, and
// the choice stays ticked for another try.
TEST(Options, SettingsThatCannotBeSavedAreTold) {
    TScriptedServices services;
    services.MemorySettings().FailWrites();
    services.ExpectMessage("The options could not be saved in memory", "Error", TButtons::Ok,
                           TIcon::Exclamation, TAnswer::Ok);
    TOptions options(services, nullptr);
    ExecuteWith(options, [&] {
        Click(options, res::kOptionsDecimalComma);
        Click(options, kIdOk);
        EXPECT_TRUE(options.IsOpen());  // still open, nothing lost
        EXPECT_TRUE(options.IsChecked(res::kOptionsDecimalComma));
        ASSERT_EQ(services.Calls().size(), 1u);
        EXPECT_EQ(services.Calls()[0].Owner, options.Window());
    });
}

TEST(Options, HelpOpensItsSection) {
    TScriptedServices services;
    // HelpDir holds the path of the help file itself, not of a folder, and is handed on unchanged.
    services.SetSetting("Application", "HelpDir", "/usr/share/quelt/help/quelt.html");
    services.ExpectHelp("/usr/share/quelt/help/quelt.html", THelpCommand::Context,
                        res::kHelpContextOptions);
    TOptions options(services, nullptr);
    ExecuteWith(options, [&] {
        Click(options, res::kOptionsHelp);
        // Enter still presses OK.
        EXPECT_TRUE(options.IsDefaultButton(kIdOk));
        EXPECT_FALSE(options.IsDefaultButton(res::kOptionsHelp));
    });
}

// A settings file that cannot be read (here a folder under its name) is
// neither trusted nor written over.
TEST(UserSettings, AnUnreadableFileIsLeftAlone) {
    testing_support::TScratchDir dir;
    // Reading a folder as a file fails for root as well, whom mere file permissions would not
    // stop.
    std::filesystem::create_directory(dir.Path() / "quelt.ini");
    TIniUserSettings settings(dir.File("quelt.ini"));
    // The two calls fail differently: reading falls back to the default format without a sign,
    // writing returns false.
    EXPECT_EQ(CsvFormatSetting(settings), TResultFormat::Csv);
    EXPECT_FALSE(SetCsvFormatSetting(settings, TResultFormat::CsvDecimalComma));
    // Checks that no new file took the folder's place.
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "quelt.ini"));
}

}  // namespace
}  // namespace quelt
