// The dialog templates and menus as data: consistency over all of them, and
// transcriptions checked against the tables they come from.

#include <algorithm>
#include <ostream>
#include <set>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "resources/resource_ids.h"
#include "resources/templates.h"
#include "tests/support/print_case.h"

namespace quelt::res {
namespace {

// Parameters show as their case names in test listings.
using testing_support::PrintTo;

// Gives the first control with this id, or null if there is none, so callers check the result
// before they use it. Several controls may share the id -1, and a search for -1 would stop at the
// first of them.
const TControlTemplate* FindControl(const TDialogTemplate& t, int id) {
    for (const TControlTemplate& c : t.Controls)
        if (c.Id == id) return &c;
    return nullptr;
}

// Each template with the number it must carry; the old forms' font, or the
// desktop's own (FontName "", PointSize 0) for a dialog that always had it.
struct TNumbered {
    int Number;
    const TDialogTemplate* Template;
    // A row that leaves this out expects the old forms' font, "MS Sans Serif" at 8 points.
    bool DesktopFont = false;
};

// Shows as its number in test listings.
void PrintTo(const TNumbered& n, std::ostream* os) {
    *os << n.Number;
}

// A template gets the EveryTemplate checks through its row here; being in AllDialogTemplates()
// does not add it. The number is also the test's name, so no number may appear twice.
constexpr TNumbered kAllTemplates[] = {{kSplashDialog, &kSplashTemplate},
                                       {kConfigDialog, &kConfigTemplate},
                                       {kProcessDialog, &kProcessTemplate},
                                       {kAdjustDialog, &kAdjustTemplate},
                                       {kOptionsDialog, &kOptionsTemplate, true},
                                       {kAboutDialog, &kAboutTemplate},
                                       {kResultsTablePage, &kResultsTablePageTemplate, true},
                                       {kResultsSummaryPage, &kResultsSummaryPageTemplate, true},
                                       {kResultsChartsPage, &kResultsChartsPageTemplate, true}};

class EveryTemplate : public testing::TestWithParam<TNumbered> {
  protected:
    // The parameter holds a pointer, so the tests read the template itself and not a copy.
    const TDialogTemplate& T() const { return *GetParam().Template; }
};

// The number is compared with the one the template carries itself, so a row that pairs a number
// with the wrong template fails here. Font name and size are checked as a pair, either the old
// font at 8 or "" and 0.
TEST_P(EveryTemplate, Exists) {
    EXPECT_EQ(T().Number, GetParam().Number);
    EXPECT_EQ(T().FontName, GetParam().DesktopFont ? "" : "MS Sans Serif");
    EXPECT_EQ(T().PointSize, GetParam().DesktopFont ? 0 : 8);
}

TEST_P(EveryTemplate, IdsAreUniqueExceptMinusOne) {
    std::set<int> seen;
    for (const TControlTemplate& c : T().Controls) {
        // -1 is the shared id of controls that are not looked up by id, so it may repeat.
        if (c.Id == -1) continue;
        // insert reports false in second when the id was there already, which makes the second
        // holder of an id fail.
        EXPECT_TRUE(seen.insert(c.Id).second) << "id " << c.Id << " twice";
    }
}

// Control places count from the dialog's own corner, so only the width and height of the dialog's
// Rect matter here, not its X and Y. The OK button of the About dialog, {67, 118, 40, 14}, ends at
// 107 and 132, inside 176 by 140. Touching the edge is allowed; an empty width or height is not.
TEST_P(EveryTemplate, EveryControlLiesInsideTheDialog) {
    const TDluRect& d = T().Rect;
    for (const TControlTemplate& c : T().Controls) {
        // The text is part of the trace because the id alone does not tell controls with id -1
        // apart.
        SCOPED_TRACE("control " + std::to_string(c.Id) + " \"" + std::string(c.Text) + "\"");
        EXPECT_GE(c.Rect.X, 0);
        EXPECT_GE(c.Rect.Y, 0);
        EXPECT_GT(c.Rect.W, 0);
        EXPECT_GT(c.Rect.H, 0);
        EXPECT_LE(c.Rect.X + c.Rect.W, d.W);
        EXPECT_LE(c.Rect.Y + c.Rect.H, d.H);
    }
}

// Checks both directions: each id in the order belongs to a control with kTabStop and comes once,
// and each control with kTabStop is in the order. The sequence itself is not checked here; the
// TemplateOrder tests do that for two of the forms.
TEST_P(EveryTemplate, TabOrderNamesTabStopsOnly) {
    const std::vector<int> order = TabOrderOf(T());
    std::set<int> seen;
    for (int id : order) {
        const TControlTemplate* c = FindControl(T(), id);
        // Must stop the test here, since the style is read through this pointer below.
        ASSERT_NE(c, nullptr) << "tab order names missing id " << id;
        EXPECT_NE(id, -1);
        EXPECT_TRUE(c->Style & kTabStop) << id;
        EXPECT_TRUE(seen.insert(id).second) << id;
    }
    for (const TControlTemplate& c : T().Controls)
        if (c.Style & kTabStop) {
            // Together with the check for -1 above, this means a tab stop needs an id of its own:
            // with -1 it would fail here if left out of the order, and above if named in it.
            EXPECT_TRUE(seen.count(c.Id)) << "tab stop " << c.Id << " not visited";
        }
}

// Statics the program fills in are named by their text on the form; they
// get a description instead.
TEST_P(EveryTemplate, EveryAddressedControlHasAnAccessibleNameOrDescription) {
    // Goes by index because the accessibility functions take a control's position, which is unique
    // where ids of -1 are not.
    for (std::size_t i = 0; i < T().Controls.size(); ++i) {
        const TControlTemplate& c = T().Controls[i];
        // A frame is decoration and needs neither a name nor a description.
        if (c.Kind == TControlKind::BlackFrame) continue;
        // An empty static has no text to serve as its name, so the description is what must not be
        // empty. Every other control, a static with text included, needs a name.
        if (c.Kind == TControlKind::Static && c.Text.empty()) {
            EXPECT_FALSE(AccessibleDescriptionOf(T(), i).empty()) << "control " << c.Id;
        } else {
            EXPECT_FALSE(AccessibleNameOf(T(), i).empty()) << "control " << c.Id;
        }
    }
}

// A label stands for the field after it, never for a static, a button or a
// field that has a name of its own.
TEST_P(EveryTemplate, LabelsStandForFieldsOnly) {
    for (std::size_t i = 0; i < T().Controls.size(); ++i) {
        const TControlTemplate& c = T().Controls[i];
        // An index into Controls, or kNoLabel; it must be compared with kNoLabel before it is used
        // as an index.
        const std::size_t label = LabelOf(T(), i);
        // Fields of these two kinds show no fixed text, so they must have a label, and their name
        // is that label's text as shown, without the mnemonic marker.
        if (c.Kind == TControlKind::Edit || c.Kind == TControlKind::ComboBox) {
            // Ends the test on a missing label, because the next lines index Controls with it.
            ASSERT_NE(label, kNoLabel) << "control " << c.Id;
            EXPECT_EQ(T().Controls[label].Kind, TControlKind::Static);
            EXPECT_EQ(AccessibleNameOf(T(), i), ShownTextOf(T().Controls[label]));
        } else if (c.Kind == TControlKind::DropDownList && label != kNoLabel) {
            // A drop-down list may do without a label, but if it has one, its name comes from it.
            // Without one it falls through to the next branch, where kNoLabel is expected and
            // holds.
            EXPECT_EQ(AccessibleNameOf(T(), i), ShownTextOf(T().Controls[label]));
        } else if (c.Kind != TControlKind::ListBox) {
            // List boxes are left out of this check, so they may have a label or none; statics,
            // buttons, check boxes and frames must have none.
            EXPECT_EQ(label, kNoLabel) << "control " << c.Id;
        }
        if (c.Kind == TControlKind::Static) {
            // A static names itself. For one the program fills in this is the empty text, which is
            // why the test above asks for a description there.
            EXPECT_EQ(AccessibleNameOf(T(), i), ShownTextOf(c)) << "control " << c.Id;
        }
    }
}

// A null Menu means the dialog has no menu, and the test then passes without a check. Otherwise
// the pointer itself must be in AllMenus(); a menu with equal contents at another address would
// not count.
TEST_P(EveryTemplate, MenuExistsWhenNamed) {
    if (T().Menu) {
        const std::span<const TMenuTemplate* const> menus = AllMenus();
        EXPECT_NE(std::find(menus.begin(), menus.end(), T().Menu), menus.end());
    }
}

// Test names may hold only letters, digits and underscores, and the bare number meets that.
INSTANTIATE_TEST_SUITE_P(Templates, EveryTemplate, testing::ValuesIn(kAllTemplates),
                         [](const auto& i) { return std::to_string(i.param.Number); });

struct TDialogCase {
    const char* Name;
    const TDialogTemplate* Template;
    std::string_view Caption;
    TDluRect Rect;
    // The number of all controls, statics and frames included, so adding or removing any control
    // of a listed dialog means changing this too.
    std::size_t Controls;
    // Compared as a pointer; null stands for a dialog without a menu.
    const TMenuTemplate* Menu;
};

// The values are written out here instead of being taken from the templates, so a change to a
// template shows as a failure until the row is changed as well.
constexpr TDialogCase kDialogs[] = {
    {"Splash", &kSplashTemplate, "", {9, 10, 186, 111}, 2, nullptr},
    {"Configuration",
     &kConfigTemplate,
     "Configuration",
     {20, 20, 343, 224},
     29,
     &kConfigMenuTemplate},
    {"Process", &kProcessTemplate, "Process", {21, 74, 372, 196}, 18, nullptr},
    {"Adjust", &kAdjustTemplate, "Config Adjust", {67, 33, 233, 208}, 18, nullptr},
    {"About", &kAboutTemplate, "About quelt", {12, 17, 176, 140}, 3, nullptr},
};

class DialogTranscription : public testing::TestWithParam<TDialogCase> {};

// The rectangle is compared one number at a time, so a failure tells which of the four differs.
TEST_P(DialogTranscription, CaptionPlaceSizeAndCount) {
    const TDialogCase& c = GetParam();
    const TDialogTemplate& t = *c.Template;
    EXPECT_EQ(t.Caption, c.Caption);
    EXPECT_EQ(t.Rect.X, c.Rect.X);
    EXPECT_EQ(t.Rect.Y, c.Rect.Y);
    EXPECT_EQ(t.Rect.W, c.Rect.W);
    EXPECT_EQ(t.Rect.H, c.Rect.H);
    EXPECT_EQ(t.Controls.size(), c.Controls);
    EXPECT_EQ(t.Menu, c.Menu);
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogTranscription, testing::ValuesIn(kDialogs),
                         quelt::testing_support::CaseName);

struct TControlCase {
    const char* Name;
    const TDialogTemplate* Template;
    // Must be unique within the template, since FindControl returns the first match.
    int Id;
    TControlKind Kind;
    std::string_view Text;
    TDluRect Rect;
    // The complete set of style bits: a bit too many fails just like a missing one, and 0 means
    // that none is set.
    unsigned Style;
};

// A selection of controls, not all of them. ConfigList has no kTabStop here, which agrees with its
// absence from the Configuration form's tab order below. ConfigDelete is a tab stop although it
// starts out disabled.
constexpr TControlCase kControls[] = {
    {"ProcessConfigField",
     &kProcessTemplate,
     kProcessConfigFile,
     TControlKind::Edit,
     "",
     {7, 15, 106, 15},
     kBorder | kTabStop | kAutoHScroll},
    {"ProcessButton",
     &kProcessTemplate,
     kProcessButton,
     TControlKind::DefPushButton,
     "Process",
     {283, 14, 50, 14},
     kTabStop},
    {"ProcessHelp",
     &kProcessTemplate,
     kProcessHelp,
     TControlKind::PushButton,
     "Help",
     {284, 71, 50, 14},
     kTabStop},
    {"ProcessBrowseResult",
     &kProcessTemplate,
     kProcessBrowseResult,
     TControlKind::PushButton,
     "Browse ...",
     {124, 118, 50, 14},
     kTabStop},
    {"ProcessStatus",
     &kProcessTemplate,
     kProcessStatus,
     TControlKind::Static,
     "",
     {80, 167, 195, 12},
     0},
    {"AdjustStart",
     &kAdjustTemplate,
     kAdjustStart,
     TControlKind::Edit,
     "",
     {19, 112, 38, 11},
     kBorder | kTabStop},
    {"AdjustBrowse",
     &kAdjustTemplate,
     kAdjustBrowse,
     TControlKind::PushButton,
     "Browse . . .",
     {151, 24, 50, 14},
     kTabStop},
    {"AdjustDescription",
     &kAdjustTemplate,
     kAdjustDescription,
     TControlKind::Static,
     "",
     {29, 63, 165, 25},
     0},
    {"ConfigList",
     &kConfigTemplate,
     kConfigList,
     TControlKind::ListBox,
     "",
     {23, 156, 279, 66},
     kSorted | kNotify | kExpandTabs | kVScroll | kBorder},
    {"ConfigDelete",
     &kConfigTemplate,
     kConfigDelete,
     TControlKind::PushButton,
     "Delete",
     {278, 84, 50, 14},
     kTabStop | kDisabled},
    {"ConfigUpperTol",
     &kConfigTemplate,
     kConfigUpperTol,
     TControlKind::CheckBox,
     "Upper Tolerance",
     {110, 85, 69, 10},
     kTabStop},
    {"ConfigSY",
     &kConfigTemplate,
     kConfigSY,
     TControlKind::ComboBox,
     "",
     {14, 105, 45, 13},
     kBorder | kTabStop | kAutoHScroll | kSorted},
    {"AboutVersion",
     &kAboutTemplate,
     kAboutVersion,
     TControlKind::Static,
     "",
     {9, 25, 160, 10},
     kCentered | kNoPrefix},
    {"AboutOk",
     &kAboutTemplate,
     kIdOk,
     TControlKind::DefPushButton,
     "OK",
     {67, 118, 40, 14},
     kTabStop},
};

class ControlTranscription : public testing::TestWithParam<TControlCase> {};

TEST_P(ControlTranscription, MatchesTheTable) {
    const TControlCase& c = GetParam();
    const TControlTemplate* s = FindControl(*c.Template, c.Id);
    // A missing id ends the test here, before the pointer is used.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Kind, c.Kind);
    EXPECT_EQ(s->Text, c.Text);
    EXPECT_EQ(s->Rect.X, c.Rect.X);
    EXPECT_EQ(s->Rect.Y, c.Rect.Y);
    EXPECT_EQ(s->Rect.W, c.Rect.W);
    EXPECT_EQ(s->Rect.H, c.Rect.H);
    EXPECT_EQ(s->Style, c.Style);
}

INSTANTIATE_TEST_SUITE_P(Templates, ControlTranscription, testing::ValuesIn(kControls),
                         quelt::testing_support::CaseName);

// Pins the sequence, which TabOrderNamesTabStopsOnly leaves open. The first control in the table
// is the "Config File" caption, yet the order begins with the field, because a static is no tab
// stop.
TEST(TemplateOrder, ProcessFormKeepsItsTableOrder) {
    const TDialogTemplate& t = kProcessTemplate;
    const std::vector<int> want = {
        kProcessConfigFile, kProcessBrowseConfig, kProcessResultFile, kProcessBrowseResult,
        kProcessDataFiles,  kProcessBrowseFiles,  kProcessButton,     kIdCancel,
        kProcessHelp};
    EXPECT_EQ(TabOrderOf(t), want);
    EXPECT_EQ(t.Controls.front().Text, "Config File");
    // The black frame closes the table; moving it or adding a control after it fails here.
    EXPECT_EQ(t.Controls.back().Kind, TControlKind::BlackFrame);
}

// The description field comes last, after the buttons, so the order is fixed by this list and not
// by what kind of control comes first. The entry list is not in it, having no kTabStop.
TEST(TemplateOrder, ConfigurationFormTabsFromAddressToDescription) {
    const std::vector<int> want = {
        kConfigAddress, kConfigSY,        kConfigActual,     kConfigUpperTol, kConfigLowerTol,
        kConfigNominal, kConfigDeviation, kConfigException,  kConfigEnter,    kConfigDelete,
        kConfigClear,   kConfigHelp,      kConfigDescription};
    EXPECT_EQ(TabOrderOf(kConfigTemplate), want);
}

TEST(TemplateOrder, ConfigurationColumnCaptionsOverTheList) {
    const TDialogTemplate& t = kConfigTemplate;
    // Each caption with its X. The blank at the end of "SY " is part of the text and must match
    // too.
    const std::pair<std::string_view, int> want[] = {{"ADR", 26},  {"SY ", 56},   {"ACT", 83},
                                                     {"NOM", 113}, {"UTOL", 143}, {"LTOL", 176},
                                                     {"DEV", 209}, {"EXC", 242}};
    // Index of the caption looked for next. The loop passes over controls with other texts, so the
    // captions need not be neighbours, but they must come in this order.
    std::size_t next = 0;
    for (const TControlTemplate& c : t.Controls) {
        // The bound is tested first, because next equals the size of want once all captions are
        // found.
        if (next < std::size(want) && c.Text == want[next].first) {
            EXPECT_EQ(c.Rect.X, want[next].second) << c.Text;
            // All captions share one line, 12 units above the list, which starts at 156.
            EXPECT_EQ(c.Rect.Y, 144) << c.Text;
            ++next;
        }
    }
    // Catches a caption that is missing or out of order. With NOM before ACT the loop would pass
    // NOM while waiting for ACT, then find ACT and stay at 3 instead of 8.
    EXPECT_EQ(next, std::size(want));
}

// Used for two tables: Want is the accessible name in kNames and the accessible description in
// kDescriptions.
struct TNameCase {
    const char* Name;
    const TDialogTemplate* Template;
    int Id;
    std::string_view Want;
};

// Expected names as they are spoken. Fields take theirs from a label, the check box from its own
// text. The entry list has no text in its template but still needs a name.
constexpr TNameCase kNames[] = {
    {"ProcessConfigField", &kProcessTemplate, kProcessConfigFile, "Config File"},
    {"ProcessDataFiles", &kProcessTemplate, kProcessDataFiles, "Files to Process"},
    {"AdjustAmount", &kAdjustTemplate, kAdjustAmount, "Amount to Adjust"},
    {"ConfigAddress", &kConfigTemplate, kConfigAddress, "Address Record"},
    {"ConfigSY", &kConfigTemplate, kConfigSY, "SY Value"},
    {"ConfigDescription", &kConfigTemplate, kConfigDescription, "Description"},
    {"ConfigCheckBox", &kConfigTemplate, kConfigNominal, "Nominal"},
    {"ConfigList", &kConfigTemplate, kConfigList, "Entry list"},
    // A label's mnemonic marker is not part of the name.
    {"ImportFilter", &kImportTemplate, kImportFilter, "Filter:"},
    {"ImportTable", &kImportTemplate, kImportTable, "Features"},
};

// A single & marks the next letter and disappears, a double one stands for one real &, and one at
// the very end is dropped with nothing after it to mark.
TEST(Mnemonics, AreNotShownNorSpoken) {
    EXPECT_EQ(WithoutMnemonic("&Filter:"), "Filter:");
    EXPECT_EQ(WithoutMnemonic("Save &As..."), "Save As...");
    EXPECT_EQ(WithoutMnemonic("Fish && Chips"), "Fish & Chips");
    EXPECT_EQ(WithoutMnemonic("Ends in &"), "Ends in ");
    // With kNoPrefix the & is ordinary text, so "A&B" stays whole; ShownTextOf has to look at the
    // style before it strips anything.
    EXPECT_EQ(ShownTextOf({TControlKind::Static, -1, "A&B", {}, kNoPrefix}), "A&B");
}

// The statics the program fills in: named by their text, described by the
// label beside them.
constexpr TNameCase kDescriptions[] = {
    {"ProcessStatusLine", &kProcessTemplate, kProcessStatus, "Status"},
    {"ProcessDescription", &kProcessTemplate, kProcessDescription, "Description"},
    {"AdjustStatusLine", &kAdjustTemplate, kAdjustStatus, "Status"},
    {"AdjustDescription", &kAdjustTemplate, kAdjustDescription, "Description"},
    {"ConfigFileName", &kConfigTemplate, kConfigFileName, "Config File :"},
    {"AboutVersion", &kAboutTemplate, kAboutVersion, "Version"},
};

// Turns an id into the position that the accessibility functions take. It returns a value, so it
// cannot use the ASSERT macros, which leave with a plain return; it records the failure and gives
// 0, and the caller goes on with the first control in a test that has already failed.
std::size_t IndexOf(const TDialogTemplate& t, int id) {
    for (std::size_t i = 0; i < t.Controls.size(); ++i)
        if (t.Controls[i].Id == id) return i;
    ADD_FAILURE() << "no control " << id;
    return 0;
}

class AccessibleNames : public testing::TestWithParam<TNameCase> {};

// A control with a name must have no description, so that the same label is not given twice.
TEST_P(AccessibleNames, NameTheField) {
    const TDialogTemplate& t = *GetParam().Template;
    const std::size_t i = IndexOf(t, GetParam().Id);
    EXPECT_EQ(AccessibleNameOf(t, i), GetParam().Want);
    EXPECT_EQ(AccessibleDescriptionOf(t, i), "");
}

class AccessibleDescriptions : public testing::TestWithParam<TNameCase> {};

// The reverse of NameTheField: the name is empty, as the static's own text is, and the words
// beside it become the description.
TEST_P(AccessibleDescriptions, DescribeTheStatic) {
    const TDialogTemplate& t = *GetParam().Template;
    const std::size_t i = IndexOf(t, GetParam().Id);
    EXPECT_EQ(AccessibleNameOf(t, i), "");
    EXPECT_EQ(AccessibleDescriptionOf(t, i), GetParam().Want);
    // The neighbouring text is reported as a description only; LabelOf must still say that the
    // static has no label, as LabelsStandForFieldsOnly requires.
    EXPECT_EQ(LabelOf(t, i), kNoLabel);
}

INSTANTIATE_TEST_SUITE_P(Templates, AccessibleDescriptions, testing::ValuesIn(kDescriptions),
                         quelt::testing_support::CaseName);

INSTANTIATE_TEST_SUITE_P(Templates, AccessibleNames, testing::ValuesIn(kNames),
                         quelt::testing_support::CaseName);

// The commands are written as plain numbers, so a changed value behind a command's constant fails
// here as well as a changed order or text.
TEST(Menus, MainMenuHasFunctionsThenHelp) {
    const TMenuTemplate* m = &kMainMenuTemplate;
    EXPECT_EQ(m->Number, kMainMenu);
    // Must hold before the two popups are indexed.
    ASSERT_EQ(m->Popups.size(), 2u);
    EXPECT_EQ(m->Popups[0].Text, "&Functions");
    EXPECT_EQ(m->Popups[1].Text, "&Help");
    // In the order shown, which is not the order of the numbers: 104 stands before 103. An entry
    // with command 0 and no text is a separator, and what follows a TAB is the accelerator.
    const std::pair<int, std::string_view> functions[] = {
        {101, "&Config"},     {102, "&Process"}, {104, "&Results\tCtrl+R"}, {103, "&Adjust"},
        {105, "&Options..."}, {0, ""},           {24310, "E&xit"}};
    const std::pair<int, std::string_view> help[] = {
        {2001, "&Contents"}, {0, ""}, {2009, "&About..."}};
    // Equal sizes keep the loop, and the look at Items[2] after it, within both lists.
    ASSERT_EQ(m->Popups[0].Items.size(), std::size(functions));
    for (std::size_t i = 0; i < std::size(functions); ++i) {
        EXPECT_EQ(m->Popups[0].Items[i].Command, functions[i].first);
        EXPECT_EQ(m->Popups[0].Items[i].Text, functions[i].second);
    }
    // Item 2 is Results, command 104; it is the only item of this menu whose hint is checked.
    EXPECT_EQ(m->Popups[0].Items[2].Hint,
              "Shows a result file's tolerances, statistics and charts");
    ASSERT_EQ(m->Popups[1].Items.size(), std::size(help));
    for (std::size_t i = 0; i < std::size(help); ++i) {
        EXPECT_EQ(m->Popups[1].Items[i].Command, help[i].first);
        EXPECT_EQ(m->Popups[1].Items[i].Text, help[i].second);
    }
}

TEST(Menus, ConfigurationFileMenuWithHints) {
    const TMenuTemplate* m = &kConfigMenuTemplate;
    EXPECT_EQ(m->Number, kConfigMenu);
    ASSERT_EQ(m->Popups.size(), 1u);
    EXPECT_EQ(m->Popups[0].Text, "&File");
    // Adds the hint and the submenu mark to what the main menu test compares; a row that gives no
    // mark expects an item without a submenu.
    struct Item {
        int Command;
        std::string_view Text, Hint;
        bool Submenu = false;
    };
    // Import Features follows Open; Recent Files is added before the
    // separator; the items before keep their order and Exit stays last.
    const Item want[] = {
        {24331, "&New", "Create a new Config File"},
        {24332, "&Open...", "Opens a config file"},
        {2220, "&Import Features...", "Adds features of a data file to this config"},
        {24333, "&Save", "Saves this Config"},
        {24334, "Save &As...", "Saves this config with a new name"},
        {24335, "&Recent Files", "Opens a recently used config file", true},
        {0, "", ""},
        {2207, "E&xit", ""}};
    // Ends the test on a different count, before the loop indexes the items by the positions in
    // want.
    ASSERT_EQ(m->Popups[0].Items.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(m->Popups[0].Items[i].Command, want[i].Command);
        EXPECT_EQ(m->Popups[0].Items[i].Text, want[i].Text);
        EXPECT_EQ(m->Popups[0].Items[i].Hint, want[i].Hint);
        EXPECT_EQ(m->Popups[0].Items[i].Submenu, want[i].Submenu);
    }
}

// The Results window's menu: every item in its place with its accelerator
// (after the TAB), its hint and, for the summary's order, its check mark.
TEST(Menus, ResultsWindowMenuWithAcceleratorsAndHints) {
    const TMenuTemplate* m = &kResultsMenuTemplate;
    EXPECT_EQ(m->Number, kResultsMenu);
    // Like the item of the test above, but with a check mark in place of the submenu mark, because
    // no item in this window's menu opens a submenu.
    struct Item {
        int Command;
        std::string_view Text, Hint;
        bool Checkable = false;
    };
    const Item file[] = {
        {kCmResultsOpen, "&Open...\tCtrl+O", "Opens a result file"},
        {kCmResultsReload, "&Reload\tF5", "Reads the result file again"},
        {kCmResultsSpreadsheet, "Open in &Spreadsheet",
         "Opens the result file in the desktop's spreadsheet"},
        {kCmResultsSaveChart, "Save &Chart As...",
         "Saves the charts of the selected column as a PNG picture"},
        {0, "", ""},
        {kCmResultsWatch, "&Watch...",
         "Adds a row to a result file for each new data file and shows the file"},
        {kCmResultsStopWatch, "S&top Watch", "Ends the watch; every row written is whole"},
        {0, "", ""},
        {kCmFrameExit, "&Close\tCtrl+W", "Closes this window"}};
    // The last item alone is checkable; the three page items above it expect no check mark and an
    // empty hint.
    const Item view[] = {{kCmResultsViewTable, "&Table\tCtrl+1", ""},
                         {kCmResultsViewSummary, "S&ummary\tCtrl+2", ""},
                         {kCmResultsViewCharts, "C&harts\tCtrl+3", ""},
                         {0, "", ""},
                         {kCmResultsOutFirst, "&Out-of-Tolerance Features First",
                          "Lists the features out of tolerance first in the summary", true}};
    const Item help[] = {
        {kCmResultsHelp, "&Results Window Help\tF1", "Opens the help on this window"},
        {kCmResultsHelpContents, "&Contents", "Opens the help's contents"}};
    // Spans let lists of different length, 9, 5 and 2 items, go through one loop. They only point
    // at the arrays above, which live until the test ends.
    const std::pair<std::string_view, std::span<const Item>> popups[] = {
        {"&File", file}, {"&View", view}, {"&Help", help}};
    ASSERT_EQ(m->Popups.size(), std::size(popups));
    for (std::size_t p = 0; p < std::size(popups); ++p) {
        EXPECT_EQ(m->Popups[p].Text, popups[p].first);
        // A popup with another number of items ends the whole test, so the popups after it are not
        // compared in that run.
        ASSERT_EQ(m->Popups[p].Items.size(), popups[p].second.size()) << p;
        for (std::size_t i = 0; i < popups[p].second.size(); ++i) {
            const TMenuItem& got = m->Popups[p].Items[i];
            const Item& want = popups[p].second[i];
            // The text is added to the message because the command number alone is hard to place;
            // for a separator it is empty.
            EXPECT_EQ(got.Command, want.Command) << want.Text;
            EXPECT_EQ(got.Text, want.Text);
            EXPECT_EQ(got.Hint, want.Hint) << want.Text;
            EXPECT_EQ(got.Checkable, want.Checkable) << want.Text;
            // Checked for each item without a column in the tables, since the answer is the same
            // for all of them.
            EXPECT_FALSE(got.Submenu) << want.Text;
        }
    }
}

// The lists hold each template and menu once, in number order.
TEST(Lists, HoldEveryTemplateAndMenuOnce) {
    // Comparing whole vectors checks membership, single entry and order at once. A new template
    // needs its number in the list below, at the place where AllDialogTemplates() gives it.
    std::vector<int> templates;
    for (const TDialogTemplate* t : AllDialogTemplates()) templates.push_back(t->Number);
    EXPECT_EQ(templates,
              (std::vector<int>{kSplashDialog, kConfigDialog, kImportDialog, kProcessDialog,
                                kAdjustDialog, kOptionsDialog, kWatchDialog, kResultsTablePage,
                                kResultsSummaryPage, kResultsChartsPage, kAboutDialog}));
    std::vector<int> menus;
    for (const TMenuTemplate* m : AllMenus()) menus.push_back(m->Number);
    EXPECT_EQ(menus, (std::vector<int>{kMainMenu, kConfigMenu, kResultsMenu}));
}

}  // namespace
}  // namespace quelt::res
