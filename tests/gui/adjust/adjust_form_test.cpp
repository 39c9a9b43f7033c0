// The Config Adjust form's own work: the checks of Process in their order,
// Browse, Help, Cancel and a fresh form at every opening.

#include "adjust_form_fixture.h"
#include "tests/support/print_case.h"

namespace quelt::adjust_test {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

using testing::PumpEvents;

// ---- Process: the checks ----------------------------------------------------

struct FieldCase {
    const char* Name;
    bool config;  // a config file name in the field, or the field empty
    std::string_view start;
    std::string_view end;
    std::string_view amount;
    std::string_view message;  // empty: every check passes and the run starts
    int focus;
    // The values stored by the checks, as far as they got.
    std::int16_t storedStart;
    std::int16_t storedEnd;
    std::int16_t storedAmount;
};
// The checks run in the order config file, start, end, amount, then start against end, and stop at
// the first failure; the stored values show how far they got. A number is stored before its range
// is checked: StartNegative leaves -3 behind although it is refused, while end and amount stay 0.
// StartAboveEnd has all three stored, 12, 5 and 1, since the comparison comes last. Text without
// leading digits and five-character input both leave 0.
constexpr FieldCase kFieldCases[] = {
    {"NoConfigFile", false, "5", "12", "100", "No Config File Entered", kConfigEdit, 0, 0, 0},
    {"NoStart", true, "", "12", "100", "No Start Number Entered", kStartEdit, 0, 0, 0},
    {"StartZero", true, "0", "12", "100", "Invalid Start Number Entered", kStartEdit, 0, 0, 0},
    {"StartNegative", true, "-3", "12", "100", "Invalid Start Number Entered", kStartEdit, -3, 0,
     0},
    {"StartText", true, "abc", "12", "100", "Invalid Start Number Entered", kStartEdit, 0, 0, 0},
    {"StartBlank", true, " ", "12", "100", "Invalid Start Number Entered", kStartEdit, 0, 0, 0},
    {"NoEnd", true, "5", "", "100", "No End Number Entered", kEndEdit, 5, 0, 0},
    {"EndZero", true, "5", "0", "100", "Invalid End Number Entered", kEndEdit, 5, 0, 0},
    {"EndNegative", true, "5", "-3", "100", "Invalid End Number Entered", kEndEdit, 5, -3, 0},
    {"EndText", true, "5", "abc", "100", "Invalid End Number Entered", kEndEdit, 5, 0, 0},
    {"EndBlank", true, "5", " ", "100", "Invalid End Number Entered", kEndEdit, 5, 0, 0},
    {"NoAmount", true, "5", "12", "", "No Amount Number Entered", kAmountEdit, 5, 12, 0},
    {"AmountZero", true, "5", "12", "0", "Invalid Amount Number Entered", kAmountEdit, 5, 12, 0},
    {"AmountText", true, "5", "12", "abc", "Invalid Amount Number Entered", kAmountEdit, 5, 12, 0},
    {"AmountBlank", true, "5", "12", " ", "Invalid Amount Number Entered", kAmountEdit, 5, 12, 0},
    {"StartAboveEnd", true, "12", "5", "1", "Start Value can not be larger than end value",
     kStartEdit, 12, 5, 1},
    // More than the field's 4 characters is an invalid value, never cut.
    {"StartFiveDigits", true, "12345", "1233", "1", "Invalid Start Number Entered", kStartEdit, 0,
     0, 0},
    {"AmountMinus1000", true, "5", "12", "-1000", "Invalid Amount Number Entered", kAmountEdit, 5,
     12, 0},
    // Start above end is only looked at once everything else has passed.
    {"StartAboveEndNoConfigFile", false, "12", "5", "1", "No Config File Entered", kConfigEdit, 0,
     0, 0},
    {"StartAboveEndNoEnd", true, "12", "", "1", "No End Number Entered", kEndEdit, 12, 0, 0},
    {"StartAboveEndAmountZero", true, "12", "5", "0", "Invalid Amount Number Entered", kAmountEdit,
     12, 5, 0},
    // Passing: the focus goes to the config file edit and the run starts.
    {"Passes", true, "5", "12", "100", "", kConfigEdit, 5, 12, 100},
    {"StartEqualsEnd", true, "5", "5", "10", "", kConfigEdit, 5, 5, 10},
    {"AmountNegative", true, "5", "12", "-3", "", kConfigEdit, 5, 12, -3},
    {"FourCharacters", true, "0005", "1234", "+999", "", kConfigEdit, 5, 1234, 999},
    {"TrailingTextIgnored", true, "7x", "12x", "+2y", "", kConfigEdit, 7, 12, 2},
    {"LeadingBlanksSkipped", true, "  5", " 12", " -3", "", kConfigEdit, 5, 12, -3},
};

class ProcessChecks : public AdjustFormFixture, public ::testing::TestWithParam<FieldCase> {};

// Works in two stages: the checks answer inside the click, with message, focus and stored values,
// and the file work follows only when Deliver lets the posted run go. Looking at the file before
// and after Deliver tells the two apart.
TEST_P(ProcessChecks, FirstFailingCheckIsReportedAndFocused) {
    const FieldCase& c = GetParam();
    // Written for the rows without a config file too, so that the byte comparisons below have a
    // file to show as untouched.
    const std::string config = Put("part1.cfg", kPart1);
    if (!c.message.empty())
        services.ExpectMessage(std::string(c.message), "Error", TButtons::Ok, TIcon::None,
                               TAnswer::Ok);
    RunForm([&] {
        Fill(c.config ? config : "", c.start, c.end, c.amount);
        Click(res::kAdjustProcess);
        EXPECT_EQ(form.FocusedId(), c.focus);
        EXPECT_EQ(form.Values().Start, c.storedStart);
        EXPECT_EQ(form.Values().End, c.storedEnd);
        EXPECT_EQ(form.Values().Amount, c.storedAmount);
        // The run is posted: nothing has been touched while the click is handled.
        EXPECT_EQ(ReadBytes(config), kPart1);
        EXPECT_EQ(Status(), "");
        // From here a posted run can take place; in a failing row this shows that none was posted.
        Deliver();
        if (c.message.empty()) {
            EXPECT_EQ(Status(), "Processing Complete");
            EXPECT_NE(ReadBytes(config), kPart1);
        } else {
            EXPECT_EQ(Status(), "");
            EXPECT_EQ(ReadBytes(config), kPart1);
            EXPECT_FALSE(Exists(Path("part1.~fg")));
            // Calling back() on an empty list is undefined, hence the ASSERT; it returns from the
            // lambda alone, not from the test.
            ASSERT_FALSE(services.Calls().empty());
            EXPECT_EQ(services.Calls().back().Owner, form.Window());
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Adjust, ProcessChecks, ::testing::ValuesIn(kFieldCases),
                         quelt::testing_support::CaseName);

// ---- Browse -----------------------------------------------------------------

struct BrowseCase {
    const char* Name;
    const char* content;  // the picked file's bytes; nullptr: it cannot be read
    bool cancel;
    std::string_view description;  // the bytes kept
    // Differs from the kept bytes where one is not ASCII: the single byte e4 in Latin1Description
    // is kept as it is and displayed as the two UTF-8 bytes c3 a4.
    std::string_view shown;        // the static's text, UTF-8
    int focus;
};
// The description is the first line without its CR LF or LF, cut to 79 characters. An unreadable
// file still counts as picked: its path goes into the field and the focus to the start number,
// with an empty description. Cancelling leaves the focus on the config field.
constexpr BrowseCase kBrowseCases[] = {
    {"Confirmed", "Housing A, bore positions\r\n0\r\n", false, "Housing A, bore positions",
     "Housing A, bore positions", kStartEdit},
    {"LineEndLF", "Housing A\n0\n", false, "Housing A", "Housing A", kStartEdit},
    {"EmptyFirstLine", "\r\n0\r\n", false, "", "", kStartEdit},
    {"LongDescriptionCut",
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234\r\n",
     false, "0123456789012345678901234567890123456789012345678901234567890123456789012345678",
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678", kStartEdit},
    {"Latin1Description", "Geh\xe4use\r\n0\r\n", false, "Geh\xe4use", "Geh\xc3\xa4use", kStartEdit},
    {"Unreadable", nullptr, false, "", "", kStartEdit},
    {"Cancelled", "Housing A\r\n0\r\n", true, "", "", kConfigEdit},
};

class Browse : public AdjustFormFixture, public ::testing::TestWithParam<BrowseCase> {};

TEST_P(Browse, ShowsTheFirstLineMovesTheFocusAndRestyles) {
    const BrowseCase& c = GetParam();
    // gone.cfg is not created, so the form is given a path whose file cannot be opened.
    const std::string picked = c.content ? Put("part one.cfg", c.content) : Path("gone.cfg");
    services.ExpectFileOpen(kBrowseRequest,
                            c.cancel ? std::vector<std::string>{} : std::vector{picked});
    RunForm([&] {
        // A path is typed first, so that a pick has something to replace and a cancel something to
        // keep.
        Type(kConfigEdit, "typed.cfg");
        // Sets the style by hand, so that the click has a default button to take away from Browse
        // and give back to Process; without it the last two checks could hold with no restyling
        // done.
        form.SetButtonStyle(res::kAdjustBrowse, TButtonStyle::DefPush);
        Click(res::kAdjustBrowse);
        EXPECT_EQ(form.Description(), c.description);
        EXPECT_EQ(Text(res::kAdjustDescription), c.shown);
        EXPECT_EQ(form.GetPathText(kConfigEdit), c.cancel ? "typed.cfg" : picked);
        EXPECT_EQ(form.FocusedId(), c.focus);
        EXPECT_FALSE(form.IsDefaultButton(res::kAdjustBrowse));
        EXPECT_TRUE(form.IsDefaultButton(res::kAdjustProcess));
    });
}

INSTANTIATE_TEST_SUITE_P(Adjust, Browse, ::testing::ValuesIn(kBrowseCases),
                         quelt::testing_support::CaseName);

class BrowseTest : public AdjustFormFixture, public ::testing::Test {};

// The first pick fills path and description and moves the focus to the start number; the second,
// cancelled dialog has to leave both texts alone and bring the focus back to the config field.
TEST_F(BrowseTest, CancelKeepsWhatAnEarlierBrowsePicked) {
    const std::string picked = Put("part1.cfg", kPart1);
    services.ExpectFileOpen(kBrowseRequest, {picked});
    // The second dialog is expected to start in the folder of the file picked before, not with the
    // plain first request.
    services.ExpectFileOpen(
        testing::InFolder(kBrowseRequest, std::filesystem::path(picked).parent_path().string()),
        {});
    RunForm([&] {
        Click(res::kAdjustBrowse);
        Click(res::kAdjustBrowse);
        EXPECT_EQ(Text(res::kAdjustDescription), "Housing A, bore positions");
        EXPECT_EQ(form.GetPathText(kConfigEdit), picked);
        EXPECT_EQ(form.FocusedId(), kConfigEdit);
    });
}

TEST_F(BrowseTest, DialogIsOwnedByTheForm) {
    services.ExpectFileOpen(kBrowseRequest, {});
    RunForm([&] {
        Click(res::kAdjustBrowse);
        ASSERT_EQ(services.Calls().size(), 1u);
        EXPECT_EQ(services.Calls()[0].Owner, form.Window());
    });
}

// The description belongs to the last pick, not to the path in the field: part1.cfg is picked,
// other.cfg is put in its place and processed, and the text of part1.cfg is still shown.
TEST_F(BrowseTest, TypedPathLeavesTheDescriptionOfThePickedFile) {
    const std::string picked = Put("part1.cfg", kPart1);
    Put("other.cfg", "Other part\r\n0\r\n");
    services.ExpectFileOpen(kBrowseRequest, {picked});
    RunForm([&] {
        Click(res::kAdjustBrowse);
        form.SetPathText(kConfigEdit, Path("other.cfg"));
        Type(kStartEdit, "1");
        Type(kEndEdit, "2");
        Type(kAmountEdit, "3");
        Process();
        EXPECT_EQ(Status(), "Processing Complete");
        EXPECT_EQ(Text(res::kAdjustDescription), "Housing A, bore positions");
    });
}

// The message tells which button Enter reached: Browse has filled the config field, so Process
// passes its first check and stops at the empty start number. Had Browse stayed the default
// button, a second file dialog would have been asked for instead.
TEST_F(BrowseTest, EnterPressesProcessAfterBrowse) {
    const std::string picked = Put("part1.cfg", kPart1);
    services.ExpectFileOpen(kBrowseRequest, {picked});
    services.ExpectMessage("No Start Number Entered", "Error", TButtons::Ok, TIcon::None,
                           TAnswer::Ok);
    RunForm([&] {
        Click(res::kAdjustBrowse);
        testing::PressKey(form, kStartEdit, testing::TKey::Return);
        EXPECT_EQ(form.FocusedId(), kStartEdit);
    });
}

// ---- Help -------------------------------------------------------------------

class HelpTest : public AdjustFormFixture, public ::testing::Test {};

// The form stays open while the setting changes from missing to one path and then to another, so a
// path remembered at opening or at the first press would not meet the second expectation.
TEST_F(HelpTest, ReadsTheSettingAnewAtEveryPressAndRestyles) {
    // Longer than the old 79-character buffer: the whole path reaches the viewer.
    const std::string longPath = "/opt/" + std::string(100, 'h') + "/quelt.html";
    // No HelpDir is set at the first press; the viewer is still called, with an empty path.
    services.ExpectHelp("", THelpCommand::Context, 3);
    services.ExpectHelp("/usr/share/doc/quelt/quelt.html", THelpCommand::Context, 3);
    services.ExpectHelp(longPath, THelpCommand::Context, 3);
    RunForm([&] {
        form.SetButtonStyle(res::kAdjustHelp, TButtonStyle::DefPush);
        Click(res::kAdjustHelp);
        EXPECT_FALSE(form.IsDefaultButton(res::kAdjustHelp));
        EXPECT_TRUE(form.IsDefaultButton(res::kAdjustProcess));
        services.SetSetting("Application", "HelpDir", "/usr/share/doc/quelt/quelt.html");
        Click(res::kAdjustHelp);
        services.SetSetting("Application", "HelpDir", longPath);
        Click(res::kAdjustHelp);
        ASSERT_FALSE(services.Calls().empty());
        EXPECT_EQ(services.Calls().back().Owner, form.Window());
    });
}

// With nothing filled in, Process stops at its first check, and that message shows that Enter went
// to Process and not to Help, for which no second call is scripted.
TEST_F(HelpTest, EnterPressesProcessAfterHelp) {
    services.ExpectHelp("", THelpCommand::Context, 3);
    services.ExpectMessage("No Config File Entered", "Error", TButtons::Ok, TIcon::None,
                           TAnswer::Ok);
    RunForm([&] {
        Click(res::kAdjustHelp);
        testing::PressKey(form, kAmountEdit, testing::TKey::Return);
    });
}

// ---- Cancel and reopening ---------------------------------------------------

class OpeningTest : public AdjustFormFixture, public ::testing::Test {};

// Fills the fields, the description and the status, closes the form, then looks for leftovers in
// two ways: in a second form object and in the first one opened again.
TEST_F(OpeningTest, CancelClosesAndEveryOpeningStartsEmpty) {
    const std::string config = Put("part1.cfg", kPart1);
    services.ExpectFileOpen(kBrowseRequest, {config});
    const auto expectEmpty = [this](TAdjust& f) {
        for (int id : {kConfigEdit, kStartEdit, kEndEdit, kAmountEdit, res::kAdjustStatus,
                       res::kAdjustDescription})
            EXPECT_EQ(f.GetText(id), "") << "control " << id;
    };
    const int result = RunForm([&] {
        expectEmpty(form);
        // Browse, the three numbers and a full run leave text in all six controls that expectEmpty
        // reads, so an opening that kept some of it would be noticed.
        Click(res::kAdjustBrowse);
        Type(kStartEdit, "5");
        Type(kEndEdit, "12");
        Type(kAmountEdit, "100");
        Process();
        EXPECT_EQ(Status(), "Processing Complete");
        Click(kIdCancel);
        EXPECT_FALSE(testing::IsShown(form.Window()));
    });
    EXPECT_EQ(result, kIdCancel);

    // As the main window opens it: a new form object for every opening.
    TAdjust next(services, nullptr);
    // RunForm is tied to the fixture's own form, so next is run through ExecuteWith.
    testing::ExecuteWith(next, [&] { expectEmpty(next); });
    // The same object opened again builds its window anew, too.
    RunForm([&] { expectEmpty(form); });
}

}  // namespace
}  // namespace quelt::adjust_test
