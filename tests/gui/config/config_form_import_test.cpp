// File / Import Features: the dialog of a data file's features (its table,
// check columns, caption clicks, filter, Help, OK and Cancel) and what the
// Configuration form makes of its answer: entry lines merged without
// duplicates, the changed flag, the description, the names as tooltips, and
// the messages of files it cannot take.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/form/import_dialog.h"
#include "config_form_fixture.h"
#include "tests/core/extract/engine_test_util.h"
#include "tests/support/print_case.h"

namespace quelt::config_test {
namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

using testing_util::Lines;
using D = TImportDialog;

// The features of examples/part1.dat, a line without values beyond ACT, and
// a repeated 10/X that a run never takes values from.
const std::string kPart1 = Lines(
    "MEASUREMENT REPORT   PART 4711-A\n"
    "ADR|NAME                SY     ACTUAL    NOMINAL    UTOL    LTOL     DEV     EXC\n"
    "  10~BORE 1~X~25.012~25.000~0.020~-0.020~0.012\n"
    "  10~BORE 1~Y~40.003~40.000~0.020~-0.020~0.003\n"
    "  20~FLANGE~D~80.110~80.000~0.150~-0.150~0.110\n"
    "    ~FLANGE~Z~12.004~12.000~0.010~-0.010~0.004\n"
    "  30~RADIUS~R~5.020~5.000~0.050~-0.050~0.020\n"
    "  40~~PT~1.5\n"
    "  10~AGAIN~X~9.999\n");
// Another part: 10/X named otherwise, and a feature part1 lacks.
const std::string kPart2 = Lines(
    "ADR|NAME                SY\n"
    "  10~HOLE A~X~25.1\n"
    "  50~SLOT~W~3.2\n");
// In file order, which is also the index TickRows and TickedRows use: 0 is 10/X, 4 is 30/R. 20/Z
// has no address of its own in the data and takes the 20 of the line above. The second 10/X has no
// row.
const std::vector<std::string> kPart1Labels = {"10/X", "10/Y", "20/D", "20/Z", "30/R", "40/PT"};

constexpr int kTable = res::kImportTable;

// The labels of the rows the table shows, as it shows them.
std::vector<std::string> ShownLabels(const D& dialog) {
    // Rows here are table rows, so with a filter set they differ from file rows: under "flange",
    // table row 0 is file row 2.
    std::vector<std::string> labels;
    for (int row = 0; row < testing::TableRows(dialog, kTable); ++row)
        labels.push_back(testing::TableCell(dialog, kTable, row, D::kAddressColumn).Text + "/" +
                         testing::TableCell(dialog, kTable, row, D::kSYColumn).Text);
    return labels;
}

// Ticks the value of `kind` of the features in file rows `rows`.
void TickRows(D& dialog, const std::vector<int>& rows, int kind) {
    // Sets the ticks in the dialog directly instead of clicking, so it also reaches features the
    // filter hides.
    for (int row : rows) dialog.SetTicked(static_cast<std::size_t>(row), kind, true);
}

// Walks the whole feature list and not the table, so ticks on hidden rows are found too, in
// ascending order whatever order they were set in.
std::vector<int> TickedRows(const D& dialog, int kind) {
    std::vector<int> rows;
    for (std::size_t row = 0; row < dialog.Features().Features.size(); ++row)
        if (dialog.Ticked(row, kind)) rows.push_back(static_cast<int>(row));
    return rows;
}

// What one click does depends on the column's state: it ticks the shown rows unless they are all
// ticked, and then clears them.
void ClickCaption(const D& dialog, int column) {
    testing::ClickTableCaption(dialog, kTable, column);
}

// One mark per value kind, in the order ACT, NOM, UTOL, LTOL, DEV, EXC, and a blank after each
// pick, the last included. 10/X with ACT and EXC gives "10/X:X....X ".
std::string Describe(const std::vector<TFeaturePick>& picks) {
    std::string out;
    for (const TFeaturePick& p : picks) {
        out += FeatureLabel(p.Address, p.SY) + ":";
        for (bool k : p.Kinds) out += k ? 'X' : '.';
        out += ' ';
    }
    return out;
}

// Positions in that same order of kinds; 2 and 3 are UTOL and LTOL. D::CheckColumn turns a kind
// into its table column.
constexpr int kAct = 0, kNom = 1, kDev = 4, kExc = 5;

// ---- The dialog on its own -------------------------------------------------------

class ImportDialogTest : public ::testing::Test {
  protected:
    testing::TScriptedServices services;
    testing_support::TScratchDir dir;
    std::unique_ptr<D> dialog;

    void SetUp() override { Load(kPart1); }
    // Goes through a real file and ReadFeatures, so the dialog gets features just as the reader
    // makes them. If reading fails, the assertion leaves before a dialog is made; called from
    // SetUp, that fatal failure also keeps the test body from running on a null dialog.
    void Load(const std::string& data) {
        TFeatureList features;
        ASSERT_EQ(ReadFeatures(dir.Put("part1.dat", data), features), TFeaturesRead::Ok);
        dialog = std::make_unique<D>(services, features, "part1.dat", nullptr);
    }
    // Runs the dialog with `script`; returns its result.
    int Run(const std::function<void()>& script) {
        // The assertion returns from the inner lambda only: if the window does not become active,
        // `script` is skipped and the test is marked failed, while ExecuteWith carries on.
        return testing::ExecuteWith(*dialog, [&] {
            ASSERT_TRUE(testing::WaitUntilActive(dialog->Window()));
            script();
        });
    }
    std::string Summary() const { return dialog->GetText(res::kImportSummary); }
    void TypeFilter(std::string_view text) const {
        testing::Type(*dialog, res::kImportFilter, text);
    }
    bool OkEnabled() const { return dialog->IsEnabled(kIdOk); }
};

// The thirteen columns are three for the feature, four for values and six for check boxes. ACT to
// LTOL therefore appear twice as captions, first over the numbers and then over the boxes; DEV and
// EXC have boxes only.
TEST_F(ImportDialogTest, ShowsEachFeatureWithItsValuesAndUntickedBoxes) {
    Run([&] {
        EXPECT_EQ(testing::WindowTitle(dialog->Window()), "Import Features");
        ASSERT_EQ(testing::TableColumns(*dialog, kTable), 13);
        std::vector<std::string> captions;
        for (int column = 0; column < 13; ++column)
            captions.push_back(testing::TableCaption(*dialog, kTable, column).Text);
        EXPECT_EQ(captions,
                  (std::vector<std::string>{"ADR", "SY", "Name", "ACT", "NOM", "UTOL", "LTOL",
                                            "ACT", "NOM", "UTOL", "LTOL", "DEV", "EXC"}));

        // Stops before the first check column, which leaves the seven text cells of a row.
        auto rowText = [&](int row) {
            std::vector<std::string> cells;
            for (int column = 0; column < D::kFirstCheckColumn; ++column)
                cells.push_back(testing::TableCell(*dialog, kTable, row, column).Text);
            return cells;
        };
        ASSERT_EQ(testing::TableRows(*dialog, kTable), 6);  // the repeated 10/X is left out
        EXPECT_EQ(rowText(0), std::vector<std::string>(
                                  {"10", "X", "BORE 1", "25.012", "25.000", "0.020", "-0.020"}));
        // The file gives this line no address; the row shows the 20 carried over from the line
        // before.
        EXPECT_EQ(rowText(3), std::vector<std::string>(
                                  {"20", "Z", "FLANGE", "12.004", "12.000", "0.010", "-0.010"}));
        // The line "40~~PT~1.5" has an empty name and ends after ACT, so the name and the three
        // missing values show as empty cells instead of dropping the feature.
        EXPECT_EQ(rowText(5), std::vector<std::string>({"40", "PT", "", "1.5", "", "", ""}));
        for (int row = 0; row < 6; ++row)
            for (int kind = 0; kind < kValueKinds; ++kind)
                EXPECT_EQ(testing::TableCell(*dialog, kTable, row, D::CheckColumn(kind)).Check,
                          TCheck::Off);
        // The data has seven feature lines; six become rows and the second 10/X is the one counted
        // as left out.
        EXPECT_EQ(Summary(), "6 features in part1.dat; 1 repeated line left out");
        EXPECT_FALSE(OkEnabled()) << "nothing ticked, nothing to add";
    });
}

// Covers both ways to a single box, keyboard and mouse, and checks that OK is enabled only while
// something is ticked.
TEST_F(ImportDialogTest, SpaceOrAClickTicksABoxAndOkFollowsTheTicks) {
    Run([&] {
        dialog->SetFocus(kTable);
        // Space acts on the current cell, so the cell has to be chosen and the table focused
        // before the key is sent.
        dialog->TableOf(kTable)->SetCurrent(2, D::CheckColumn(kNom));
        testing::TableKey(*dialog, kTable, testing::TKey::Space);
        EXPECT_EQ(TickedRows(*dialog, kNom), std::vector<int>{2});
        EXPECT_TRUE(OkEnabled());
        EXPECT_EQ(Summary(), "6 features in part1.dat; 1 repeated line left out, 1 value ticked");
        EXPECT_EQ(testing::TableCell(*dialog, kTable, 2, D::CheckColumn(kNom)).Check, TCheck::On);
        // The same key on the same cell takes the tick back, and OK goes with it.
        testing::TableKey(*dialog, kTable, testing::TKey::Space);
        EXPECT_TRUE(TickedRows(*dialog, kNom).empty());
        EXPECT_FALSE(OkEnabled());

        // The click names its own cell, in another row and column than the current one, and must
        // tick that one.
        testing::ClickTableCheck(*dialog, kTable, 4, D::CheckColumn(kExc));
        EXPECT_EQ(TickedRows(*dialog, kExc), std::vector<int>{4});
    });
}

// The caption's own box sums up its column: one of six ticked is Partial, six of six is On.
// Partial counts as not yet full, so the first click completes the column and only the second
// empties it.
TEST_F(ImportDialogTest, CaptionClickTicksTheWholeColumnThenClearsIt) {
    Run([&] {
        TickRows(*dialog, {1}, kAct);  // some ticked: the click ticks the rest
        EXPECT_EQ(testing::TableCaption(*dialog, kTable, D::CheckColumn(kAct)).Check,
                  TCheck::Partial);
        ClickCaption(*dialog, D::CheckColumn(kAct));
        EXPECT_EQ(TickedRows(*dialog, kAct), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_TRUE(TickedRows(*dialog, kNom).empty()) << "only the clicked column";
        // TickedCount counts values over the kinds, not features; here both come to 6, as one kind
        // is ticked on six features.
        EXPECT_EQ(dialog->TickedCount(), 6u);
        EXPECT_EQ(testing::TableCaption(*dialog, kTable, D::CheckColumn(kAct)).Check, TCheck::On);

        ClickCaption(*dialog, D::CheckColumn(kAct));  // all ticked: the click clears them
        EXPECT_TRUE(TickedRows(*dialog, kAct).empty());
        EXPECT_FALSE(OkEnabled());

        // A value column's caption and the feature's own captions tick nothing.
        for (int column : {D::kAddressColumn, D::kNameColumn, D::kFirstValueColumn})
            ClickCaption(*dialog, column);
        // The column was cleared just before, so any tick counted now would come from these three
        // captions.
        EXPECT_EQ(dialog->TickedCount(), 0u);
    });
}

// Shown lists the expected labels in table order. Name becomes part of the test's name, where
// gtest accepts no duplicates within a suite.
struct FilterCase {
    const char* Name;
    const char* Text;
    std::vector<std::string> Shown;
};

// Copies kPart1Labels during static initialization, so it has to stay below that definition. An
// address matches from its start only: "2" finds 20, while "0" finds nothing although 10, 20, 30
// and 40 contain it. A name matches anywhere, "lan" being found in FLANGE. With a slash the part
// after it is held against SY without regard to case, so "20/z" finds 20/Z.
const FilterCase kFilterCases[] = {
    {"Empty", "", kPart1Labels},
    {"BlanksOnly", "  ", kPart1Labels},
    {"AddressFromItsStart", "2", {"20/D", "20/Z"}},
    {"AddressNotInItsMiddle", "0", {}},
    {"AddressAndSY", "20/z", {"20/Z"}},
    {"NameAnywhereWithoutCase", "lan", {"20/D", "20/Z"}},
    {"NameOrAddress", "1", {"10/X", "10/Y"}},  // 10 by address, BORE 1 by name
    {"Nothing", "HOLE", {}},
};

class ImportFilterTest : public ImportDialogTest,
                         public ::testing::WithParamInterface<FilterCase> {};

// SetUp runs anew for each case, so a filter typed in one does not reach the next.
TEST_P(ImportFilterTest, NarrowsByAddressOrName) {
    Run([&] {
        TypeFilter(GetParam().Text);
        EXPECT_EQ(ShownLabels(*dialog), GetParam().Shown);
    });
}

INSTANTIATE_TEST_SUITE_P(Filter, ImportFilterTest, ::testing::ValuesIn(kFilterCases),
                         quelt::testing_support::CaseName);

// Keeps two rules apart: a caption click reaches only the rows in view, and a tick outlives the
// hiding of its row. 10/X is ticked and then hidden, so both clicks on DEV must pass it by.
TEST_F(ImportDialogTest, CaptionClickActsOnTheRowsTheFilterShowsAndTicksStay) {
    Run([&] {
        TickRows(*dialog, {0}, kDev);
        TypeFilter("flange");
        EXPECT_EQ(Summary(),
                  "2 of 6 features in part1.dat shown; 1 repeated line left out, 1 value ticked");
        // The filter shows file rows 2 and 3, neither ticked. The click must judge by these two
        // alone and tick them, giving 0, 2 and 3 with the hidden one.
        ClickCaption(*dialog, D::CheckColumn(kDev));
        EXPECT_EQ(TickedRows(*dialog, kDev), (std::vector<int>{0, 2, 3}));
        ClickCaption(*dialog, D::CheckColumn(kDev));  // both shown ticked: cleared, 10/X kept
        EXPECT_EQ(TickedRows(*dialog, kDev), std::vector<int>{0});

        // Enter in the filter goes to the table, it does not end the dialog.
        testing::PressKey(*dialog, res::kImportFilter, testing::TKey::Return);
        EXPECT_TRUE(dialog->IsOpen());
        EXPECT_EQ(dialog->FocusedId(), kTable);
        // With the filter empty again the six rows return in their old order.
        testing::SetEditText(*dialog, res::kImportFilter, "");
        EXPECT_EQ(ShownLabels(*dialog), kPart1Labels);
    });
}

// Ticks are set in the order 4, 0, 2, and the filter then leaves only 30/R in view. The picks must
// still come as 0, 2, 4, and the two kinds of 10/X must share one pick.
TEST_F(ImportDialogTest, PicksAreTheTickedFeaturesInFileOrderFilteredOrNot) {
    Run([&] {
        TickRows(*dialog, {4, 0}, kAct);
        TickRows(*dialog, {0}, kExc);
        TickRows(*dialog, {2}, kNom);
        TypeFilter("radius");
        EXPECT_EQ(Describe(dialog->Picks()), "10/X:X....X 20/D:.X.... 30/R:X..... ");
    });
}

TEST_F(ImportDialogTest, HelpOpensItsSectionAndLeavesTheDialogOpen) {
    // The setting holds the full path of the help file, and the same path is expected in the help
    // call.
    services.SetSetting("Application", "HelpDir", "/usr/share/quelt/help/quelt.html");
    services.ExpectHelp("/usr/share/quelt/help/quelt.html", THelpCommand::Context,
                        res::kHelpContextImport);
    Run([&] {
        testing::Click(*dialog, res::kImportHelp);
        // Checked while the dialog is still open, so the help call must have come from the click
        // and not from closing.
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_TRUE(dialog->IsOpen());
    });
}

// ---- The form's import -------------------------------------------------------------

class ImportTest : public ConfigFormFixture {
  protected:
    // Imports `path` through the menu; `script` works the dialog once it is
    // open, then the dialog is cancelled unless the script ended it. With
    // `error`, its answer is that message.
    void Import(const std::string& path, const std::function<void(D&)>& script,
                const char* error = nullptr) {
        // Everything is arranged before the Dispatch below, which does not return until the dialog
        // has ended: the file to choose, the message if one is due, and the hook that works the
        // dialog.
        services.ExpectFileOpen(kImportRequest, {path});
        if (error) ExpectError(error);
        bool shown = false;
        testing::WhenModalOpens([&](TWindowHandle modal) {
            auto* dialog = testing::FormOf<D>(modal);
            // Leaves only the hook on failure; `shown` then stays false and the check after
            // Dispatch fails as well.
            ASSERT_NE(dialog, nullptr) << testing::DescribeWindow(modal);
            shown = true;
            EXPECT_EQ(testing::OwnerOf(modal), form.Window());
            script(*dialog);
            // A script that left the dialog open would otherwise keep Dispatch from returning. One
            // that pressed OK or Cancel has closed it already and is left alone.
            if (testing::IsShown(dialog->Window())) dialog->EndDialog(kIdCancel);
        });
        form.Dispatch(res::kCmFileImportFeatures);
        EXPECT_TRUE(shown);
        EXPECT_EQ(services.PendingExpectations(), 0u);
    }
    // Ticks the kinds of the model rows and presses OK.
    static std::function<void(D&)> TickAndOk(std::vector<int> rows, std::vector<int> kinds) {
        // Captures copies, as the function runs long after the parameters are gone. The ticks come
        // before the click because OK is disabled while nothing is ticked.
        return [=](D& dialog) {
            for (int kind : kinds) TickRows(dialog, rows, kind);
            testing::Click(dialog, kIdOk);
        };
    }
    // One text for each list line, in list order; a line without a known name gives an empty text.
    std::vector<std::string> Tooltips() const {
        return testing::ListLineToolTips(form, res::kConfigList);
    }
    void ExpectError(const std::string& text) {
        services.ExpectMessage(text, "Error", TButtons::Ok, TIcon::None, TAnswer::Ok);
    }
};

// An entry line is the address padded to four places, the SY and six flags, with tabs between and
// a blank for a flag not set. File rows 0, 2 and 3 with ACT and DEV therefore give X as first and
// fifth flag of 10/X, 20/D and 20/Z.
TEST_F(ImportTest, OkAddsTheTickedFeaturesAsEntryLinesOnAFreshForm) {
    const std::string data = Put("part1.dat", kPart1);
    const std::string config = Path("part1.cfg");
    RunForm([&] {
        Import(data, TickAndOk({0, 2, 3}, {kAct, kDev}));
        EXPECT_EQ(form.EntryLines(), (std::vector<std::string>{"  10\tX\tX\t \t \t \tX\t ",
                                                               "  20\tD\tX\t \t \t \tX\t ",
                                                               "  20\tZ\tX\t \t \t \tX\t "}));
        EXPECT_TRUE(form.IsChanged());
        EXPECT_EQ(Text(res::kConfigDescription), "Features of part1.dat");
        EXPECT_EQ(form.FileName(), "Untitled") << "an import adds to the form's file";

        // The form is still "Untitled", so Save has to ask for a name, and that answer must be
        // queued first.
        services.ExpectFileSave(kSaveRequest, {config});
        form.Dispatch(res::kCmFileSave);
        // Compares the raw bytes: description, number of entries, then the lines, with CRLF after
        // each.
        EXPECT_EQ(ReadBytes(config),
                  "Features of part1.dat\r\n3\r\n  10\tX\tX\t \t \t \tX\t \r\n"
                  "  20\tD\tX\t \t \t \tX\t \r\n  20\tZ\tX\t \t \t \tX\t \r\n");
    });
}

// Adding works by union of kinds: 10/X has NOM and is given ACT, so it ends with both on one line.
// It stood before 10/x in the seed file and stands after it now, so a row number kept from before
// an import may point to another entry.
TEST_F(ImportTest, AnEntryPresentGetsTheKindsAddedAndNoSecondLine) {
    const std::string data = Put("part1.dat", kPart1);
    RunForm([&] {
        Open(Put("seed.cfg", FileText("Bores of 4711",
                                      {"  10\tX\t \tX\t \t \t \t ", "  10\tx\tX\t \t \t \t \t ",
                                       "  99\tQ\tX\t \t \t \t \t "})));
        Import(data, TickAndOk({0, 4}, {kAct}));
        // 10/X wants NOM and gets ACT, its line written anew at its place;
        // 10/x is another feature to the engine and stays as it was; 30/R is
        // new; 99/Q is no feature of the file.
        EXPECT_EQ(
            form.EntryLines(),
            (std::vector<std::string>{"  10\tx\tX\t \t \t \t \t ", "  10\tX\tX\tX\t \t \t \t ",
                                      "  30\tR\tX\t \t \t \t \t ", "  99\tQ\tX\t \t \t \t \t "}));
        // EntryLines is the form's own data; this checks that the list control was brought up to
        // date with it.
        ASSERT_EQ(Lines().size(), 4u);
        EXPECT_EQ(Lines()[1], "  10\tX\tX\tX\t \t \t \t ");
        EXPECT_TRUE(form.IsChanged());
        EXPECT_EQ(Text(res::kConfigDescription), "Bores of 4711") << "a description stays";
    });
}

// The ticked ACT and NOM are both in the line already, so nothing is added. The form then must not
// count as changed, and even a blank description stays, unlike after an import that adds
// something.
TEST_F(ImportTest, WhatIsThereAlreadyChangesNothingButTheTooltips) {
    const std::string data = Put("part1.dat", kPart1);
    const std::vector<std::string> lines = {"  10\tX\tX\tX\t \t \t \t "};
    RunForm([&] {
        Open(Put("seed.cfg", FileText(" ", lines)));
        Import(data, TickAndOk({0}, {kAct, kNom}));
        EXPECT_EQ(form.EntryLines(), lines);
        EXPECT_FALSE(form.IsChanged());
        EXPECT_EQ(Text(res::kConfigDescription), " ");
        // Names are taken over even when no entry changes.
        EXPECT_EQ(Tooltips(), std::vector<std::string>({"BORE 1"}));
    });
}

// Tries Escape and the Cancel button, each with ticks set, so that there is something to throw
// away. The entry 30/R is a feature of the data file: if its names were taken over, the tooltip
// would read RADIUS.
TEST_F(ImportTest, CancelChangesNothing) {
    const std::string data = Put("part1.dat", kPart1);
    const std::vector<std::string> lines = {"  30\tR\tX\t \t \t \t \t "};
    RunForm([&] {
        Open(Put("seed.cfg", FileText("", lines)));
        Import(data, [](D& dialog) {
            TickRows(dialog, {0, 1, 4}, kAct);
            testing::PressKeyInWindow(dialog, testing::TKey::Escape);
            // The script must have closed the dialog itself; otherwise the cancel in Import would
            // hide an Escape that did nothing.
            EXPECT_FALSE(testing::IsShown(dialog.Window()));
        });
        EXPECT_EQ(form.EntryLines(), lines);
        EXPECT_FALSE(form.IsChanged());
        EXPECT_EQ(Text(res::kConfigDescription), "");
        EXPECT_EQ(Tooltips(), std::vector<std::string>({""})) << "no names: nothing was imported";

        // A second import on the same form, which also shows that a cancelled one leaves the
        // command usable.
        Import(data, [](D& dialog) {
            TickRows(dialog, {0}, kAct);
            testing::Click(dialog, kIdCancel);
        });
        EXPECT_EQ(form.EntryLines(), lines);
        EXPECT_FALSE(form.IsChanged());
    });
}

// Typed tells "leave the field alone" (nullptr) from "empty the field" (""), so the two must not
// be swapped.
struct DescriptionCase {
    const char* Name;
    const char* Typed;  // nullptr: the description as the file has it
    const char* File;
    const char* Shown;
};

// Blanks count as empty: three of them in the file give way to the name just as "" does. What
// counts is the field at the time of the import, so "Lot 7" cleared by hand is replaced, and "Lot
// 8" typed over an empty one stays.
const DescriptionCase kDescriptionCases[] = {
    {"EmptyInTheFile", nullptr, "", "Features of part1.dat"},
    {"BlankInTheFile", nullptr, "   ", "Features of part1.dat"},
    {"FromTheFile", nullptr, "Lot 7", "Lot 7"},
    {"TypedOverAnEmptyOne", "Lot 8", "", "Lot 8"},
    {"ClearedByHand", "", "Lot 7", "Features of part1.dat"},
};

class ImportDescriptionTest : public ImportTest,
                              public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(ImportDescriptionTest, OnlyAnEmptyDescriptionBecomesTheFilesName) {
    const DescriptionCase& c = GetParam();
    const std::string data = Put("part1.dat", kPart1);
    RunForm([&] {
        // The seed holds only 99/Q, so the 10/X imported below is new and the import really adds
        // an entry, without which the description would be left as it is.
        Open(Put("seed.cfg", FileText(c.File, {"  99\tQ\tX\t \t \t \t \t "})));
        if (c.Typed) Type(res::kConfigDescription, c.Typed);
        Import(data, TickAndOk({0}, {kAct}));
        EXPECT_EQ(Text(res::kConfigDescription), c.Shown);
    });
}

INSTANTIATE_TEST_SUITE_P(Description, ImportDescriptionTest, ::testing::ValuesIn(kDescriptionCases),
                         quelt::testing_support::CaseName);

// Names are looked up for each list line by address and SY, in the features of the last file
// imported, whether or not a feature was ticked there.
TEST_F(ImportTest, TooltipsNameTheFeaturesOfTheLastImportedFile) {
    const std::string part1 = Put("part1.dat", kPart1);
    const std::string part2 = Put("part2.dat", kPart2);
    RunForm([&] {
        // The last line lacks the padding and most flags. It sorts behind the padded ones, since a
        // digit comes after a blank, and so keeps the last place throughout.
        Open(Put("seed.cfg", FileText("x", {"  10\tX\t \tX\t \t \t \t ",
                                            "  77\tQ\tX\t \t \t \t \t ", "20\tZ\tX"})));
        EXPECT_EQ(Tooltips(), std::vector<std::string>({"", "", ""}));
        Import(part1, TickAndOk({4}, {kAct}));
        // A hand-made "20\tZ..." is the engine's 20/Z too; 77/Q is in no file.
        EXPECT_EQ(Tooltips(), std::vector<std::string>({"BORE 1", "RADIUS", "", "FLANGE"}));
        // 20/D was not ticked in the import, yet its name FLANGE is known from the file.
        EnterEntry("20", "D", {kActual});  // a line entered afterwards shows its name
        EXPECT_EQ(Tooltips(),
                  std::vector<std::string>({"BORE 1", "FLANGE", "RADIUS", "", "FLANGE"}));

        // File row 1 of this file is 50/W. Its names replace the earlier ones instead of adding to
        // them: 10/X turns from BORE 1 to HOLE A, and the FLANGE and RADIUS lines lose theirs.
        Import(part2, TickAndOk({1}, {kAct}));
        EXPECT_EQ(Tooltips(), std::vector<std::string>({"HOLE A", "", "", "SLOT", "", ""}));
    });
}

// Import is not used here, as it demands that the dialog opens. The first file is readable but has
// no header line; the second does not exist.
TEST_F(ImportTest, FilesItCannotTakeGiveTheirMessageAndNoDialog) {
    const std::string noHeader = Put("part3.dat", "  10BORE 1              X      25.012\r\n");
    const std::vector<std::string> lines = {"  30\tR\tX\t \t \t \t \t "};
    RunForm([&] {
        Open(Put("seed.cfg", FileText("d", lines)));
        services.ExpectFileOpen(kImportRequest, {noHeader});
        ExpectError("Error in processing header for part3.dat");
        form.Dispatch(res::kCmFileImportFeatures);

        // Hands the path straight to the form, so no file dialog is queued for this one.
        ExpectError("File open error");
        form.ImportFeaturesFrom(Path("missing.dat"));

        EXPECT_EQ(services.PendingExpectations(), 0u);
        // The form itself is the active modal window, so no import dialog was left open above it.
        EXPECT_EQ(testing::ActiveModal(), form.Window());
        EXPECT_EQ(form.EntryLines(), lines);
        EXPECT_FALSE(form.IsChanged());
        // The file was read under the wait cursor, and the messages came after it.
        EXPECT_EQ(services.DepthAtMessage.back(), 0);
    });
    form.ImportFeaturesFrom(noHeader);  // the form is closed: nothing to import into
}

// The form is filled to its limit and one more entry is asked for. The addition has to be refused
// with a message, leaving the entries and the changed flag as they were.
TEST_F(ImportTest, AnImportBeyondTheEntriesAConfigHoldsIsRefused) {
    std::vector<std::string> full;
    // Three entries per address, so 9999 entries need addresses 1 to 3333. The inner test stops at
    // the limit even if that were no multiple of three. SY is only A, B or C, so 10/X is not among
    // them and would need a line of its own.
    for (int address = 1; full.size() < kMaxConfigEntries; ++address)
        for (const char* sy : {"A", "B", "C"})
            if (full.size() < kMaxConfigEntries)
                full.push_back(EntryLineOf(std::to_string(address), sy, TKindSet{true}));
    std::sort(full.begin(), full.end(), EntryLineLess);
    const std::string data = Put("part1.dat", kPart1);
    RunForm([&] {
        Open(Put("full.cfg", FileText("full", full)));
        // The message is due after OK, when the ticked feature is to be added, so the dialog still
        // opens as usual.
        Import(data, TickAndOk({0}, {kAct}), "Too Many Entries: a Config File holds at most 9999");
        EXPECT_EQ(form.EntryLines().size(), kMaxConfigEntries);
        EXPECT_FALSE(form.IsChanged());
    });
}

}  // namespace
}  // namespace quelt::config_test
