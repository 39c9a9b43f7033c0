// The Configuration form's entry form and list: Enter with its refusals and
// the replace question, the list order, loading a line back, Delete, Clear,
// Help, the default button and the TAB order.

#include <algorithm>
#include <array>

#include "config_form_fixture.h"
#include "tests/support/gui_backend.h"
#include "tests/support/print_case.h"

namespace quelt::config_test {
namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

using Boxes = std::array<int, kValueKinds>;  // value boxes, 0 for none

// Returns the boxes in the order of kAllBoxes, whatever order a case names them in, so that the
// result can be compared directly with Ticked(). The zero entries that fill up a short Boxes are
// dropped.
std::vector<int> BoxList(const Boxes& boxes) {
    std::vector<int> list;
    for (int box : kAllBoxes)
        if (std::find(boxes.begin(), boxes.end(), box) != boxes.end()) list.push_back(box);
    return list;
}

class EntryFormTest : public ConfigFormFixture {
  protected:
    // A case that names fewer boxes than the array holds leaves the rest at 0, and those are
    // skipped here.
    void TickAll(const Boxes& boxes) const {
        for (int box : boxes)
            if (box != 0) Tick({box});
    }
    // Opens a file of `lines` (in list order), so the form starts with them
    // and the changed flag clear.
    void OpenLines(const std::vector<std::string>& lines) {
        // The lines come in through a file and not through Enter, because Enter would set the
        // changed flag that several tests need to see clear at the start.
        Open(Put("seed.cfg", FileText("seed", lines)));
        ASSERT_FALSE(form.IsChanged());
        // The form sorts its list, so a case must give its lines in sorted order; otherwise it
        // stops here, before the behaviour under test.
        ASSERT_EQ(form.EntryLines(), lines);
    }
    // The state after a completed Enter or a Clear. Besides the emptied fields and boxes, no line
    // is selected, Delete is therefore disabled, and the focus is back on the address, ready for
    // the next entry.
    void ExpectFormClear() const {
        EXPECT_EQ(Text(res::kConfigAddress), "");
        EXPECT_EQ(Text(res::kConfigSY), "");
        EXPECT_TRUE(Ticked().empty());
        EXPECT_EQ(SelectedRow(), -1);
        EXPECT_FALSE(form.IsEnabled(res::kConfigDelete));
        EXPECT_EQ(form.FocusedId(), res::kConfigAddress);
    }
};

// ---- Enter builds the line -------------------------------------------------

struct EnterCase {
    const char* Name;
    std::string_view Address;
    std::string_view SY;
    Boxes Ticked;
    // The line as listed: the address right-aligned to four characters, the SY text, then six
    // flags, each 'X' or a blank, with a tab between any two parts. The flags stand in the order
    // actual, nominal, upper tolerance, lower tolerance, deviation, exception.
    std::string_view Line;
};

// Typed blanks count as characters of the address: "7 " is padded to "  7 ", while "7" would
// become "   7". Too long a text loses its end, so "12345" gives "1234". In the last case the
// literal is split after \xA9 because a hex escape takes in every hex digit that follows, and 'a'
// is one.
constexpr EnterCase kEnterCases[] = {
    {"ActualAndDeviation", "12", "Z", {kActual, kDeviation}, "  12\tZ\tX\t \t \t \tX\t "},
    {"FiveDigitAddressCutToFour", "12345", "Z", {kActual}, "1234\tZ\tX\t \t \t \t \t "},
    {"ThreeCharacterSYCutToTwo", "7", "ABC", {kNominal}, "   7\tAB\t \tX\t \t \t \t "},
    {"BlankAddressBecomesFourBlanks", "  ", "D", {kException}, "    \tD\t \t \t \t \t \tX"},
    {"LeadingBlankTakenAsTyped", " 7", "D", {kUpperTol}, "   7\tD\t \t \tX\t \t \t "},
    {"TrailingBlankTakenAsTyped", "7 ", "D", {kLowerTol}, "  7 \tD\t \t \t \tX\t \t "},
    {"EveryBox",
     "9999",
     "xy",
     {kActual, kNominal, kUpperTol, kLowerTol, kDeviation, kException},
     "9999\txy\tX\tX\tX\tX\tX\tX"},
    // Two bytes in UTF-8: the second character does not fit.
    {"SYKeepsWholeCharacters",
     "5",
     "\xC3\xA9"
     "a",
     {kActual},
     "   5\t\xC3\xA9\tX\t \t \t \t \t "},
};

class EnterLineTest : public EntryFormTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterLineTest, AddsTheEntryLineAndClearsTheForm) {
    const EnterCase& c = GetParam();
    RunForm([&] {
        Type(res::kConfigAddress, c.Address);
        Type(res::kConfigSY, c.SY);
        TickAll(c.Ticked);
        Click(res::kConfigEnter);
        // The list starts empty in this test, so exactly one line may be there afterwards.
        EXPECT_EQ(form.EntryLines(), std::vector<std::string>{std::string(c.Line)});
        EXPECT_EQ(Lines(), std::vector<std::string>{std::string(c.Line)});
        EXPECT_TRUE(form.IsChanged());
        ExpectFormClear();
    });
}

INSTANTIATE_TEST_SUITE_P(Enter, EnterLineTest, ::testing::ValuesIn(kEnterCases),
                         quelt::testing_support::CaseName);

// ---- Enter refused ---------------------------------------------------------

struct RefusalCase {
    const char* Name;
    std::string_view Address;
    std::string_view SY;
    Boxes Ticked;
    // The exact text of the message box that refuses the entry.
    const char* Message;
    // The control that must have the focus after the message, namely the one the user has to fill
    // in; with no value ticked this is the first box.
    int Focus;
};

// Each case lacks exactly one part, so the message and the focus can be traced to that part. The
// table says nothing about which part is tested first when several are missing.
constexpr RefusalCase kRefusalCases[] = {
    {"NoAddress", "", "Z", {kActual}, "No Address Item Entered", res::kConfigAddress},
    {"NoSY", "12", "", {kActual}, "No SY Value Entered", res::kConfigSY},
    {"NoValueBox", "12", "Z", {}, "At Least one Value item must be checked", res::kConfigActual},
};

class EnterRefusalTest : public EntryFormTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(EnterRefusalTest, TellsWhyMovesTheFocusAndKeepsTheList) {
    const RefusalCase& c = GetParam();
    // One line is listed beforehand, so a refusal that added to the list or emptied it would show.
    const std::vector<std::string> seed{"   7\tD\tX\t \t \t \t \t "};
    RunForm([&] {
        OpenLines(seed);
        Type(res::kConfigAddress, c.Address);
        Type(res::kConfigSY, c.SY);
        TickAll(c.Ticked);
        // Puts the focus on a control that no case expects, so that the check below proves it was
        // moved.
        form.SetFocus(res::kConfigDescription);
        // Scripted before the click, because the message box comes up and is answered while the
        // click is still being handled.
        services.ExpectMessage(c.Message, "Error", TButtons::Ok, TIcon::None, TAnswer::Ok);
        Click(res::kConfigEnter);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(form.FocusedId(), c.Focus);
        EXPECT_EQ(form.EntryLines(), seed);
        // The flag is set before the tests, and the form keeps what was typed.
        EXPECT_TRUE(form.IsChanged());
        EXPECT_EQ(Text(res::kConfigAddress), c.Address);
        EXPECT_EQ(Text(res::kConfigSY), c.SY);
        EXPECT_EQ(Ticked(), BoxList(c.Ticked));
    });
}

INSTANTIATE_TEST_SUITE_P(Enter, EnterRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         quelt::testing_support::CaseName);

// ---- The same entry: found or not, replaced or kept ------------------------

constexpr std::string_view k7Z = "   7\tZ\tX\t \t \t \t \t ";
// Has the same address as k7Z and an SY text that starts alike, for the cases where a comparison
// by prefix would take one for the other. It sorts after k7Z, as the tab behind the "Z" has a
// lower code than the "A".
constexpr std::string_view k7ZA = "   7\tZA\tX\t \t \t \t \t ";
// Shares just the address with k7Z, so it must be left alone when the entry for "Z" is replaced.
constexpr std::string_view k7D = "   7\tD\tX\t \t \t \t \t ";

// Not means that no question may be needed; Yes and No mean that the question comes and is
// answered so.
enum class Asked { Not, Yes, No };

struct SameEntryCase {
    const char* Name;
    // Given in sorted order, as OpenLines demands.
    std::array<std::string_view, 2> Listed;  // empty texts left out
    std::string_view Address;
    std::string_view SY;
    Boxes Ticked;
    Asked Question;
    // The whole list expected afterwards, in sorted order, with unused places left empty.
    std::array<std::string_view, 3> After;
};

// Address and SY decide whether an entry is the same, both without regard to case and after the
// address has been padded: "  7" and "7" both become "   7", and "ab" finds "  AB". On Yes the new
// line takes over the typed spelling, so "z" replaces "Z". A hand-made "7\tZ" lacks the padding,
// does not match "   7\tZ", and stays beside the new line, which sorts first because a blank comes
// before '7'.
constexpr SameEntryCase kSameEntryCases[] = {
    {"OtherCaseOfSYReplacedOnYes",
     {k7Z},
     "7",
     "z",
     {kNominal},
     Asked::Yes,
     {"   7\tz\t \tX\t \t \t \t "}},
    {"OtherCaseOfSYKeptOnNo", {k7Z}, "7", "z", {kNominal}, Asked::No, {k7Z}},
    {"SameEntryOtherFlagsReplacedOnYes",
     {k7Z},
     "7",
     "Z",
     {kDeviation},
     Asked::Yes,
     {"   7\tZ\t \t \t \t \tX\t "}},
    {"SameEntryAddressTypedWithBlanks",
     {k7Z},
     "  7",
     "Z",
     {kDeviation},
     Asked::Yes,
     {"   7\tZ\t \t \t \t \tX\t "}},
    {"SecondOfTwoListedReplaced",
     {k7D, k7Z},
     "7",
     "Z",
     {kException},
     Asked::Yes,
     {k7D, "   7\tZ\t \t \t \t \t \tX"}},
    {"AddressLettersWithoutCase",
     {"  AB\tZ\tX\t \t \t \t \t "},
     "ab",
     "Z",
     {kActual},
     Asked::No,
     {"  AB\tZ\tX\t \t \t \t \t "}},
    {"TwoCharacterSYStartingAlikeIsNew", {k7Z}, "7", "ZA", {kActual}, Asked::Not, {k7Z, k7ZA}},
    {"OneCharacterSYBesideTwoIsNew", {k7ZA}, "7", "Z", {kActual}, Asked::Not, {k7Z, k7ZA}},
    {"OtherAddressIsNew",
     {k7Z},
     "17",
     "Z",
     {kActual},
     Asked::Not,
     {k7Z, "  17\tZ\tX\t \t \t \t \t "}},
    {"UnpaddedHandMadeLineNotFound",
     {"7\tZ\tX\t \t \t \t \t "},
     "7",
     "Z",
     {kActual},
     Asked::Not,
     {k7Z, "7\tZ\tX\t \t \t \t \t "}},
};

class SameEntryTest : public EntryFormTest, public ::testing::WithParamInterface<SameEntryCase> {};

TEST_P(SameEntryTest, AsksOnlyForTheSameAddressAndSY) {
    const SameEntryCase& c = GetParam();
    // The unused places must be dropped here, since an empty text is itself a line the form can
    // load, as the EmptyLine case further down shows.
    std::vector<std::string> listed;
    for (std::string_view line : c.Listed)
        if (!line.empty()) listed.emplace_back(line);
    std::vector<std::string> after;
    for (std::string_view line : c.After)
        if (!line.empty()) after.emplace_back(line);
    RunForm([&] {
        OpenLines(listed);
        // The flags play no part in whether the question comes: the cases that expect it include
        // both changed flags and the same ones.
        if (c.Question != Asked::Not)
            services.ExpectMessage("Entry Already Exists.\n Do you want to replace it?",
                                   "Information", TButtons::YesNo, TIcon::Question,
                                   c.Question == Asked::Yes ? TAnswer::Yes : TAnswer::No);
        Type(res::kConfigAddress, c.Address);
        Type(res::kConfigSY, c.SY);
        TickAll(c.Ticked);
        Click(res::kConfigEnter);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(form.EntryLines(), after);
        // After No the form keeps what was typed, so the user can correct it and press Enter
        // again. After Yes, or with no question, the entry is done and the form is cleared.
        if (c.Question == Asked::No) {
            EXPECT_EQ(Text(res::kConfigAddress), c.Address);
            EXPECT_EQ(Text(res::kConfigSY), c.SY);
            EXPECT_EQ(Ticked(), BoxList(c.Ticked));
        } else {
            ExpectFormClear();
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Enter, SameEntryTest, ::testing::ValuesIn(kSameEntryCases),
                         quelt::testing_support::CaseName);

// ---- List order --------------------------------------------------------------

TEST_F(EntryFormTest, EachLineIsSortedInLettersWithoutCaseOtherCharactersByCode) {
    RunForm([&] {
        // The entries are typed out of order, so each Enter has to find the place for its line
        // among those already there.
        EnterEntry("100", "A", {kActual});
        EnterEntry("12", "Z", {kActual});
        EnterEntry("7", "DA", {kActual});
        EnterEntry("b", "X", {kActual});
        EnterEntry("7", "D", {kActual});
        EnterEntry("12", "a", {kActual});
        EnterEntry("A", "X", {kActual});
        EnterEntry("7", "C", {kActual});
        // All lines carry the same flags, so address and SY alone decide the order.
        const std::string flags = "\tX\t \t \t \t \t ";
        // Lines are compared as padded text, character by character. "   A" comes before "  12"
        // because its third character is a blank and the other's is '1', although digits come
        // before letters. The tab after "D" puts it before "DA". "12 a" comes before "12 Z"
        // because letters ignore case; by code, 'Z' would come first.
        const std::vector<std::string> want{
            "   7\tC" + flags, "   7\tD" + flags, "   7\tDA" + flags, "   A\tX" + flags,
            "   b\tX" + flags, "  12\ta" + flags, "  12\tZ" + flags,  " 100\tA" + flags,
        };
        EXPECT_EQ(form.EntryLines(), want);
    });
}

// ---- Loading a line back -----------------------------------------------------

struct LoadCase {
    const char* Name;
    std::string_view Line;
    std::string_view Address;
    std::string_view SY;
    // The boxes that must be ticked after the load; the others must be clear, even though the test
    // ticks all six beforehand.
    Boxes Ticked;
};

// Loading takes a line apart at the places where Enter puts things together: blanks are removed
// from the address, so " 1 2" gives "12", and a box is ticked for a capital 'X' alone. Parts that
// a short line lacks come out empty or unticked, which is why "12" without a tab fills just the
// address.
constexpr LoadCase kLoadCases[] = {
    {"OneCharacterSY", "  12\tZ\tX\t \t \t \tX\t ", "12", "Z", {kActual, kDeviation}},
    {"TwoCharacterSY", "   7\tZA\t \tX\tX\t \t \tX", "7", "ZA", {kNominal, kUpperTol, kException}},
    {"LowerCaseXLeavesItsBoxUnchecked", "   7\tD\tx\t \t \tX\t \t ", "7", "D", {kLowerTol}},
    {"EveryFlag",
     "9999\tAB\tX\tX\tX\tX\tX\tX",
     "9999",
     "AB",
     {kActual, kNominal, kUpperTol, kLowerTol, kDeviation, kException}},
    {"BlanksInsideTheAddressRemoved", " 1 2\tQ\t \t \t \t \tX\t ", "12", "Q", {kDeviation}},
    // Hand-made lines shorter than the layout load what they hold.
    {"LineCutAfterTheFirstFlag", "  12\tZ\tX", "12", "Z", {kActual}},
    {"LineWithoutTab", "12", "12", "", {}},
    {"EmptyLine", "", "", "", {}},
};

class LoadLineTest : public EntryFormTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadLineTest, DoubleClickFillsTheEntryForm) {
    const LoadCase& c = GetParam();
    RunForm([&] {
        OpenLines({std::string(c.Line)});
        // The form is filled with other values and every box is ticked, so that the load must
        // overwrite both texts and also clear boxes. On an empty form, a load that merely added
        // ticks would pass.
        Type(res::kConfigAddress, "555");
        Type(res::kConfigSY, "Q");
        Tick({kActual, kNominal, kUpperTol, kLowerTol, kDeviation, kException});
        form.SetFocus(res::kConfigDescription);
        DoubleClickLine(0);
        EXPECT_EQ(Text(res::kConfigAddress), c.Address);
        EXPECT_EQ(Text(res::kConfigSY), c.SY);
        EXPECT_EQ(Ticked(), BoxList(c.Ticked));
        EXPECT_EQ(form.FocusedId(), res::kConfigAddress);
        // Loading sets the flag although the list stays the same; a single click, tested further
        // down, does not.
        EXPECT_TRUE(form.IsChanged());
        // The line stays, selected; the selection enabled Delete.
        EXPECT_EQ(form.EntryLines(), std::vector<std::string>{std::string(c.Line)});
        EXPECT_EQ(SelectedRow(), 0);
        EXPECT_TRUE(form.IsEnabled(res::kConfigDelete));
    });
}

INSTANTIATE_TEST_SUITE_P(Load, LoadLineTest, ::testing::ValuesIn(kLoadCases),
                         quelt::testing_support::CaseName);

TEST_F(EntryFormTest, LoadedLineEnteredAgainAsksToReplaceIt) {
    const std::string line = "  12\tZ\tX\t \t \t \tX\t ";
    RunForm([&] {
        // The loaded line stays in the list, so Enter finds it as an existing entry. The address
        // is loaded as "12" and padded to "  12" again, so the replacement equals the old line.
        // The second line must not be touched.
        OpenLines({line, "  13\tZ\tX\t \t \t \tX\t "});
        DoubleClickLine(0);
        services.ExpectMessage("Entry Already Exists.\n Do you want to replace it?", "Information",
                               TButtons::YesNo, TIcon::Question, TAnswer::Yes);
        Click(res::kConfigEnter);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(form.EntryLines(), (std::vector<std::string>{line, "  13\tZ\tX\t \t \t \tX\t "}));
        ExpectFormClear();
    });
}

TEST_F(EntryFormTest, DoubleClickWithoutSelectedLineSaysSo) {
    RunForm([&] {
        // One line is listed, so the message is due to the missing selection and not to an empty
        // list.
        OpenLines({std::string(k7Z)});
        form.SetFocus(res::kConfigDescription);
        services.ExpectMessage("No Item Selected", "Message", TButtons::Ok, TIcon::None,
                               TAnswer::Ok);
        // Below the last line: no line gets selected.
        testing::DoubleClickBelowLines(form, res::kConfigList);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(form.FocusedId(), res::kConfigAddress);
        // The flag is set even though no line was loaded.
        EXPECT_TRUE(form.IsChanged());
        EXPECT_EQ(Text(res::kConfigAddress), "");
    });
}

// ---- Delete ------------------------------------------------------------------

enum class Selection { Line, Deselected };

struct DeleteCase {
    const char* Name;
    Selection Selected;
    const char* Message;
    const char* Caption;
    TButtons Buttons;
    TIcon Icon;
    TAnswer Answer;
    // Whether the selected line is gone afterwards. This also decides whether Delete ends up
    // disabled.
    bool Removed;
};

// The first two cases differ only in the answer, so the answer alone decides whether the line
// goes. With nothing selected the form tells so with a plain OK box, asks no question and removes
// nothing.
constexpr DeleteCase kDeleteCases[] = {
    {"YesRemovesTheSelectedLine", Selection::Line, "Are you sure you want to delete this item?",
     "Confirm", TButtons::YesNo, TIcon::Question, TAnswer::Yes, true},
    {"NoKeepsIt", Selection::Line, "Are you sure you want to delete this item?", "Confirm",
     TButtons::YesNo, TIcon::Question, TAnswer::No, false},
    {"NothingSelected", Selection::Deselected, "No Item Selected", "Message", TButtons::Ok,
     TIcon::None, TAnswer::Ok, false},
};

class DeleteTest : public EntryFormTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, AsksRemovesAndRestoresTheDefaultButton) {
    const DeleteCase& c = GetParam();
    // Only this case needs Ctrl+click to take the selection away; the other two run on Windows as
    // well.
    if (c.Selected == Selection::Deselected)
        QUELT_NOT_ON_WIN32("a Windows list box of one selection keeps it under Ctrl+click");
    const std::vector<std::string> lines{std::string(k7D), std::string(k7Z)};
    RunForm([&] {
        OpenLines(lines);
        // The entry form holds the line that is deleted: it stays filled.
        DoubleClickLine(1);
        if (c.Selected == Selection::Deselected) ClickLine(1, testing::TModifier::Control);
        ASSERT_EQ(SelectedRow(), c.Selected == Selection::Line ? 1 : -1);
        // Deselecting does not disable Delete again, which is how the button can be pressed with
        // no line selected at all.
        ASSERT_TRUE(form.IsEnabled(res::kConfigDelete));
        // Makes Delete the default button first, so the checks below show that its handler gives
        // that role back to Enter.
        form.SetButtonStyle(res::kConfigDelete, TButtonStyle::DefPush);
        services.ExpectMessage(c.Message, c.Caption, c.Buttons, c.Icon, c.Answer);
        Click(res::kConfigDelete);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(form.EntryLines(), c.Removed ? std::vector<std::string>{lines[0]} : lines);
        // Once the line is removed nothing is selected, so Delete is disabled even though another
        // line remains. When nothing was removed it stays enabled.
        EXPECT_EQ(form.IsEnabled(res::kConfigDelete), !c.Removed);
        if (c.Removed) {
            EXPECT_EQ(SelectedRow(), -1);
        }
        EXPECT_TRUE(form.IsChanged());
        EXPECT_TRUE(form.IsDefaultButton(res::kConfigEnter));
        EXPECT_FALSE(form.IsDefaultButton(res::kConfigDelete));
        EXPECT_EQ(form.FocusedId(), res::kConfigAddress);
        // The values loaded by the double click are still there after the line is deleted, so the
        // entry can be changed and entered anew.
        EXPECT_EQ(Text(res::kConfigAddress), "7");
        EXPECT_EQ(Text(res::kConfigSY), "Z");
    });
}

INSTANTIATE_TEST_SUITE_P(Delete, DeleteTest, ::testing::ValuesIn(kDeleteCases),
                         quelt::testing_support::CaseName);

// ---- Selection, Clear, Help, description -----------------------------------------

TEST_F(EntryFormTest, SelectingALineEnablesDeleteAndChangesNothing) {
    RunForm([&] {
        OpenLines({std::string(k7D), std::string(k7Z)});
        EXPECT_FALSE(form.IsEnabled(res::kConfigDelete));
        ClickLine(1);
        EXPECT_TRUE(form.IsEnabled(res::kConfigDelete));
        // A single click selects and loads nothing: the flag stays clear and the entry fields stay
        // empty, unlike after a double click.
        EXPECT_FALSE(form.IsChanged());
        EXPECT_EQ(Text(res::kConfigAddress), "");
    });
}

TEST_F(EntryFormTest, ClearEmptiesTheEntryFormOnly) {
    RunForm([&] {
        OpenLines({std::string(k7D), std::string(k7Z)});
        // Selects a line and so enables Delete, which gives ExpectFormClear a selection and an
        // enabled button to find undone.
        ClickLine(1);
        Type(res::kConfigAddress, "7");
        Type(res::kConfigSY, "Z");
        Tick({kActual, kException});
        // The description belongs to the config and not to the entry, so its text must survive
        // Clear.
        Type(res::kConfigDescription, "typed");
        form.SetButtonStyle(res::kConfigClear, TButtonStyle::DefPush);
        Click(res::kConfigClear);
        ExpectFormClear();
        EXPECT_TRUE(form.IsDefaultButton(res::kConfigEnter));
        EXPECT_FALSE(form.IsDefaultButton(res::kConfigClear));
        EXPECT_EQ(form.EntryLines(),
                  (std::vector<std::string>{std::string(k7D), std::string(k7Z)}));
        EXPECT_EQ(Text(res::kConfigDescription), "typed");
        // Clear touches nothing that would be saved, so it leaves the flag clear.
        EXPECT_FALSE(form.IsChanged());
    });
}

TEST_F(EntryFormTest, ClearAfterALoadLeavesTheLineListed) {
    RunForm([&] {
        OpenLines({std::string(k7Z)});
        DoubleClickLine(0);
        ASSERT_EQ(Text(res::kConfigAddress), "7");
        Click(res::kConfigClear);
        ExpectFormClear();
        // Clear undoes the load in the entry form but does not remove the line that was loaded.
        EXPECT_EQ(form.EntryLines(), std::vector<std::string>{std::string(k7Z)});
    });
}

TEST_F(EntryFormTest, HelpOpensContextOneWithTheWholeSetting) {
    // A hundred characters, long enough to show whether the setting is handed on whole or cut.
    const std::string setting(100, 'h');
    services.SetSetting("Application", "HelpDir", setting);
    RunForm([&] {
        services.ExpectHelp(setting, THelpCommand::Context, 1);
        // Makes Help the default button beforehand, so the checks after the click can show the
        // role going back to Enter.
        form.SetButtonStyle(res::kConfigHelp, TButtonStyle::DefPush);
        Click(res::kConfigHelp);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_TRUE(form.IsDefaultButton(res::kConfigEnter));
        EXPECT_FALSE(form.IsDefaultButton(res::kConfigHelp));
        EXPECT_FALSE(form.IsChanged());
    });
}

TEST_F(EntryFormTest, HelpWithoutSettingHandsOnAnEmptyName) {
    RunForm([&] {
        // With no HelpDir set, help is still asked for, with an empty name and the same context 1;
        // the form shows no message of its own.
        services.ExpectHelp("", THelpCommand::Context, 1);
        Click(res::kConfigHelp);
        EXPECT_EQ(services.PendingExpectations(), 0u);
    });
}

TEST_F(EntryFormTest, TypingADescriptionLeavesTheFlagAlone) {
    RunForm([&] {
        form.SetFocus(res::kConfigDescription);
        testing::Type(form, res::kConfigDescription, "Bore and flange");
        EXPECT_EQ(Text(res::kConfigDescription), "Bore and flange");
        EXPECT_FALSE(form.IsChanged());
    });
}

// After Clear, Delete or Help, the Enter key presses Enter again.
struct DefaultCase {
    const char* Name;
    // The button that is made the default and then clicked, before the Enter key is tried.
    int Button;
};

constexpr DefaultCase kDefaultCases[] = {
    {"AfterClear", res::kConfigClear},
    {"AfterDelete", res::kConfigDelete},
    {"AfterHelp", res::kConfigHelp},
};

class DefaultButtonTest : public EntryFormTest,
                          public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultButtonTest, EnterKeyPressesEnter) {
    const DefaultCase& c = GetParam();
    RunForm([&] {
        OpenLines({std::string(k7D)});
        // Selecting a line enables Delete, so that it can be clicked. A single click loads
        // nothing, so the address and SY fields are still empty when the test types into them.
        ClickLine(0);
        form.SetButtonStyle(c.Button, TButtonStyle::DefPush);
        // The answer is No, so the listed line stays and all three cases can expect the same final
        // list.
        if (c.Button == res::kConfigDelete)
            services.ExpectMessage("Are you sure you want to delete this item?", "Confirm",
                                   TButtons::YesNo, TIcon::Question, TAnswer::No);
        if (c.Button == res::kConfigHelp) services.ExpectHelp("", THelpCommand::Context, 1);
        Click(c.Button);
        EXPECT_EQ(services.PendingExpectations(), 0u);

        form.SetFocus(res::kConfigAddress);
        testing::Type(form, res::kConfigAddress, "12");
        form.SetFocus(res::kConfigSY);
        testing::Type(form, res::kConfigSY, "Z");
        Tick({kActual});
        // Return is pressed while the SY field has the focus, so it goes to the default button.
        // The new line in the list shows that this button was Enter and not the one clicked
        // before.
        testing::PressKey(form, res::kConfigSY, testing::TKey::Return);
        EXPECT_EQ(form.EntryLines(),
                  (std::vector<std::string>{std::string(k7D), "  12\tZ\tX\t \t \t \t \t "}));
    });
}

INSTANTIATE_TEST_SUITE_P(DefaultButton, DefaultButtonTest, ::testing::ValuesIn(kDefaultCases),
                         quelt::testing_support::CaseName);

TEST_F(EntryFormTest, TabVisitsTheFieldsBoxesButtonsAndDescriptionNotTheList) {
    RunForm([&] {
        OpenLines({std::string(k7D)});
        ClickLine(0);  // Delete enabled, so it is a stop too
        form.SetFocus(res::kConfigAddress);
        // One full round of 13 stops, starting after the address and ending on it again, so a
        // control missing here, such as the list, is not a stop at all. The upper and lower
        // tolerance boxes come before the nominal box, which differs from the order of the flags
        // in a line.
        const std::vector<int> want{res::kConfigSY,     kActual,           kUpperTol,
                                    kLowerTol,          kNominal,          kDeviation,
                                    kException,         res::kConfigEnter, res::kConfigDelete,
                                    res::kConfigClear,  res::kConfigHelp,  res::kConfigDescription,
                                    res::kConfigAddress};
        std::vector<int> visited;
        for (std::size_t i = 0; i < want.size(); ++i) {
            // Each Tab goes to the control that has the focus at that moment, so one wrong stop
            // also shifts the ones recorded after it.
            testing::PressKey(form, form.FocusedId(), testing::TKey::Tab);
            visited.push_back(form.FocusedId());
        }
        EXPECT_EQ(visited, want);
    });
}

// ---- Caption and menu ------------------------------------------------------------

struct MenuCase {
    const char* Name;
    int Command;
    const char* Text;
    // The status tip of the item; Exit has none, so its text is empty.
    const char* Hint;
};

constexpr MenuCase kMenuCases[] = {
    {"New", res::kCmFileNew, "&New", "Create a new Config File"},
    {"Open", res::kCmFileOpen, "&Open...", "Opens a config file"},
    {"ImportFeatures", res::kCmFileImportFeatures, "&Import Features...",
     "Adds features of a data file to this config"},
    {"Save", res::kCmFileSave, "&Save", "Saves this Config"},
    {"SaveAs", res::kCmFileSaveAs, "Save &As...", "Saves this config with a new name"},
    {"Exit", res::kCmConfigExit, "E&xit", ""},
};

class MenuTest : public EntryFormTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuTest, FileMenuItemRunsItsCommand) {
    const MenuCase& c = GetParam();
    RunForm([&] {
        EXPECT_EQ(testing::WindowTitle(form.Window()), "Configuration");
        EXPECT_EQ(testing::MenuBarTexts(form.Window()), std::vector<std::string>{"&File"});
        // Asserted first, because the checks below look the item up and need it to exist.
        ASSERT_TRUE(testing::HasMenuItem(form.Window(), c.Command));
        EXPECT_EQ(testing::MenuItem(form.Window(), c.Command).Text, c.Text);
        EXPECT_EQ(testing::MenuItemStatusTip(form.Window(), c.Command), c.Hint);

        // On a changed form with no lines, each command shows its first step.
        services.ExpectMessage("No Address Item Entered", "Error", TButtons::Ok, TIcon::None,
                               TAnswer::Ok);
        Click(res::kConfigEnter);  // refused, but the flag is set
        // New and Exit would lose the changes, so they ask, and Cancel ends the command there.
        // Open asks too; No lets it go on to the file dialog, which returns no file. Save and Save
        // As share the default branch: with no lines listed both are refused before any file name
        // is asked for.
        switch (c.Command) {
            case res::kCmFileNew:
            case res::kCmConfigExit:
                services.ExpectMessage(kChangedText, "Information", TButtons::YesNoCancel,
                                       TIcon::Question, TAnswer::Cancel);
                break;
            case res::kCmFileOpen:
                services.ExpectMessage(kChangedText, "Information", TButtons::YesNoCancel,
                                       TIcon::Question, TAnswer::No);
                services.ExpectFileOpen(kOpenRequest, {});
                break;
            case res::kCmFileImportFeatures:  // no prompt: the entries stay
                services.ExpectFileOpen(kImportRequest, {});
                break;
            default:
                services.ExpectMessage("No Records to Save ", "Error", TButtons::Ok, TIcon::None,
                                       TAnswer::Ok);
                break;
        }
        testing::TriggerMenuItem(form.Window(), c.Command);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        // The form must still be open after each command. For Exit this holds because the question
        // was answered with Cancel.
        EXPECT_TRUE(testing::IsShown(form.Window()));
    });
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuTest, ::testing::ValuesIn(kMenuCases),
                         quelt::testing_support::CaseName);

}  // namespace
}  // namespace quelt::config_test
