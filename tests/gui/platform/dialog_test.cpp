// TDialog over the real templates: controls by id, dialog units, names and
// TAB order, the command table, posted commands, closing and default buttons.

#include <algorithm>
#include <ostream>

#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/command_table.h"
#include "platform/dialog.h"
#include "platform/qt/controls.h"
#include "platform/qt/dlu.h"
#include "platform/qt/menu.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/suggestion_list.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"
#include "tests/support/print_case.h"

namespace quelt {
namespace {

// Parameters show as their case names in test listings.
using testing_support::PrintTo;

using testing::ExecuteWith;
using testing::TScriptedServices;

// A dialog that records the commands it receives.
class TRecordingDialog : public TDialog {
  public:
    TRecordingDialog(TServices& s, const TDialogTemplate& t) : TDialog(s, nullptr, t) {}
    std::vector<int> Received;
    int Setups = 0;
    bool AllowClose = true;
    int CanCloseAsked = 0;
    std::function<void()> OnSetup;

    void Record(int command) {
        Bind(command, [this, command] { Received.push_back(command); });
    }

  protected:
    void SetupWindow() override {
        ++Setups;
        if (OnSetup) OnSetup();
    }
    bool CanClose() override {
        ++CanCloseAsked;
        return AllowClose;
    }
};

// A template of the program's; shows as its number in test listings.
struct TTemplateCase {
    const TDialogTemplate* Template;
};

void PrintTo(const TTemplateCase& c, std::ostream* os) {
    *os << c.Template->Number;
}

std::vector<TTemplateCase> EveryTemplate() {
    std::vector<TTemplateCase> cases;
    for (const TDialogTemplate* t : res::AllDialogTemplates()) cases.push_back({t});
    return cases;
}

class EveryTemplateBuilds : public ::testing::TestWithParam<TTemplateCase> {};

TEST_P(EveryTemplateBuilds, ControlsByIdInDialogUnits) {
    TScriptedServices services;
    const TDialogTemplate& t = *GetParam().Template;
    TRecordingDialog dialog(services, t);
    ExecuteWith(dialog, [&] {
        auto* window = qobject_cast<QDialog*>(dialog.Window());
        ASSERT_NE(window, nullptr);
        const TDluConverter dlu(window->font());
        EXPECT_EQ(window->windowTitle().toStdString(), t.Caption);
        QWidget* client = window->findChild<QWidget*>("client");
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->size(), QSize(dlu.X(t.Rect.W), dlu.Y(t.Rect.H)));
        for (std::size_t i = 0; i < t.Controls.size(); ++i) {
            const TControlTemplate& c = t.Controls[i];
            QWidget* w = dialog.ControlAt(i);
            ASSERT_NE(w, nullptr);
            if (c.Id != -1) {
                EXPECT_EQ(dialog.Control(c.Id), w);
            }
            EXPECT_EQ(w->geometry(), dlu.Rect(c.Rect)) << "control " << c.Id;
            if (c.Kind != TControlKind::Static) {
                EXPECT_EQ(w->accessibleName().toStdString(), AccessibleNameOf(t, i));
            }
            EXPECT_EQ(w->isEnabled(), !(c.Style & kDisabled));
        }
        EXPECT_EQ(window->findChild<QMenuBar*>() != nullptr, t.Menu != nullptr);
    });
}

INSTANTIATE_TEST_SUITE_P(Templates, EveryTemplateBuilds, ::testing::ValuesIn(EveryTemplate()),
                         [](const auto& i) { return std::to_string(i.param.Template->Number); });

// The name-change events sent while it lives, by object.
class TNameChanges {
  public:
    TNameChanges() {
        previous_ = WatchAccessibleEvents([this](const QAccessibleEvent& event) {
            if (event.type() == QAccessible::NameChanged) changed_.push_back(event.object());
        });
    }
    ~TNameChanges() { WatchAccessibleEvents(std::move(previous_)); }
    int For(const QObject* object) const {
        return static_cast<int>(std::count(changed_.begin(), changed_.end(), object));
    }

  private:
    std::vector<const QObject*> changed_;
    TAccessibleEventWatcher previous_;
};

std::string Read(QAccessibleInterface* a, QAccessible::Text what) {
    return a ? a->text(what).toStdString() : std::string("<no interface>");
}

// What a screen reader reads of every control, through QAccessible: a static
// its own text, and its new text, announced, once it is set; a field the text
// of the label that stands for it, which is its label relation.
class EveryTemplateSpeaks : public ::testing::TestWithParam<TTemplateCase> {};

TEST_P(EveryTemplateSpeaks, StaticsByTheirTextFieldsByTheirLabel) {
    TScriptedServices services;
    const TDialogTemplate& t = *GetParam().Template;
    TRecordingDialog dialog(services, t);
    TNameChanges changes;
    ExecuteWith(dialog, [&] {
        for (std::size_t i = 0; i < t.Controls.size(); ++i) {
            const TControlTemplate& c = t.Controls[i];
            QWidget* w = dialog.ControlAt(i);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr) << "control " << i;
            if (c.Kind == TControlKind::Static) {
                EXPECT_EQ(a->role(), QAccessible::StaticText);
                EXPECT_EQ(Read(a, QAccessible::Name), ShownTextOf(c)) << "control " << i;
                EXPECT_EQ(Read(a, QAccessible::Description), AccessibleDescriptionOf(t, i));
                if (c.Id == -1) continue;
                dialog.SetText(c.Id, "Processing Complete");
                EXPECT_EQ(Read(a, QAccessible::Name), "Processing Complete") << c.Id;
                EXPECT_EQ(changes.For(w), 1) << c.Id;
                dialog.SetPathText(c.Id, "Processing Complete");  // no change: no event
                dialog.SetText(c.Id, "");
                EXPECT_EQ(Read(a, QAccessible::Name), "") << c.Id;
                EXPECT_EQ(changes.For(w), 2) << c.Id;
                continue;
            }
            const std::size_t label = LabelOf(t, i);
            if (label == kNoLabel) continue;
            EXPECT_EQ(Read(a, QAccessible::Name), ShownTextOf(t.Controls[label]))
                << "control " << c.Id;
            const auto labels = a->relations(QAccessible::Label);
            ASSERT_EQ(labels.size(), 1) << "control " << c.Id;
            EXPECT_EQ(labels.front().first->object(), dialog.ControlAt(label));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Templates, EveryTemplateSpeaks, ::testing::ValuesIn(EveryTemplate()),
                         [](const auto& i) { return std::to_string(i.param.Template->Number); });

TEST(DialogUnits, FollowTheFontMetrics) {
    const QFont font = TDluConverter::DialogFont(8);
    const TDluConverter dlu(font);
    const QFontMetrics fm(font);
    EXPECT_EQ(dlu.BaseY(), fm.height());
    EXPECT_NEAR(dlu.BaseX(), fm.horizontalAdvance("x") * 1.0, fm.height());
    EXPECT_EQ(dlu.X(4), dlu.BaseX());
    EXPECT_EQ(dlu.Y(8), dlu.BaseY());
    EXPECT_EQ(dlu.X(0), 0);
    // A bigger font makes a bigger dialog.
    const TDluConverter big(TDluConverter::DialogFont(16));
    EXPECT_GT(big.X(100), dlu.X(100));
    EXPECT_GT(big.Y(100), dlu.Y(100));
}

TEST(TabOrder, ProcessFormTabsThroughItsStopsAndStartsOnTheConfigField) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    ExecuteWith(dialog, [&] {
        EXPECT_EQ(dialog.FocusedId(), res::kProcessConfigFile);
        const std::vector<int> want = TabOrderOf(*dialog.Template());
        QWidget* w = dialog.Control(want.front());
        for (std::size_t i = 1; i < want.size(); ++i) {
            w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
            EXPECT_EQ(w, dialog.Control(want[i])) << "after " << want[i - 1];
        }
    });
}

TEST(TabOrder, ConfigurationListIsNoTabStop) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kConfigTemplate);
    ExecuteWith(dialog, [&] {
        EXPECT_EQ(dialog.FocusedId(), res::kConfigAddress);
        EXPECT_FALSE(dialog.Control(res::kConfigList)->focusPolicy() & Qt::TabFocus);
        EXPECT_NE(dialog.ControlAs<QListWidget>(res::kConfigList), nullptr);
        EXPECT_NE(dialog.ControlAs<QLineEdit>(res::kConfigSY), nullptr);
    });
}

// ---- Command table ----------------------------------------------------------

TEST(Commands, ButtonsMenuItemsAndDispatchReachTheirHandlers) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kConfigTemplate);
    dialog.Record(res::kConfigEnter);
    dialog.Record(res::kConfigClear);
    dialog.Record(res::kCmFileNew);
    dialog.Record(res::kConfigActual);
    ExecuteWith(dialog, [&] {
        QTest::mouseClick(dialog.ControlAs<QPushButton>(res::kConfigClear), Qt::LeftButton);
        QTest::mouseClick(dialog.ControlAs<QPushButton>(res::kConfigEnter), Qt::LeftButton);
        auto* box = dialog.ControlAs<QCheckBox>(res::kConfigActual);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        EXPECT_TRUE(dialog.IsChecked(res::kConfigActual));
        QMenuBar* bar = dialog.Window()->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QAction* newItem = FindMenuAction(*bar, res::kCmFileNew);
        ASSERT_NE(newItem, nullptr);
        EXPECT_EQ(newItem->text(), "&New");
        EXPECT_EQ(newItem->statusTip(), "Create a new Config File");
        newItem->trigger();
        EXPECT_TRUE(dialog.Dispatch(res::kConfigEnter));
        EXPECT_FALSE(dialog.Dispatch(4242));  // unbound: nothing runs
    });
    const std::vector<int> want = {res::kConfigClear, res::kConfigEnter, res::kConfigActual,
                                   res::kCmFileNew, res::kConfigEnter};
    EXPECT_EQ(dialog.Received, want);
}

TEST(Commands, DisabledButtonSendsNothing) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kConfigTemplate);
    dialog.Record(res::kConfigDelete);
    ExecuteWith(dialog, [&] {
        EXPECT_FALSE(dialog.IsEnabled(res::kConfigDelete));
        QTest::mouseClick(dialog.ControlAs<QPushButton>(res::kConfigDelete), Qt::LeftButton);
        EXPECT_TRUE(dialog.Received.empty());
        dialog.Enable(res::kConfigDelete);
        QTest::mouseClick(dialog.ControlAs<QPushButton>(res::kConfigDelete), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.Received, std::vector<int>{res::kConfigDelete});
}

TEST(Commands, PostedCommandsArriveInOrderAfterTheHandler) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    for (int c : {500, 501, 502, 503}) dialog.Record(c);
    dialog.Bind(res::kProcessButton, [&] {
        dialog.PostCommand(501);
        dialog.PostCommand(503);
        dialog.PostCommand(500);
        dialog.Received.push_back(res::kProcessButton);
    });
    ExecuteWith(dialog, [&] {
        QTest::mouseClick(dialog.ControlAs<QPushButton>(res::kProcessButton), Qt::LeftButton);
        EXPECT_EQ(dialog.Received, std::vector<int>{res::kProcessButton});
        testing::PumpUntil([&] { return dialog.Received.size() == 4; });
    });
    const std::vector<int> want = {res::kProcessButton, 501, 503, 500};
    EXPECT_EQ(dialog.Received, want);
}

TEST(Commands, NothingPostedRunsAfterTheDialogClosed) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    dialog.Record(503);
    dialog.Bind(501, [&] {
        dialog.PostCommand(503);
        dialog.CloseWindow(kIdCancel);
    });
    ExecuteWith(dialog, [&] {
        dialog.PostCommand(501);
        testing::PumpUntil([&] { return !dialog.IsOpen(); }, 1000);
    });
    dialog.PostCommand(503);  // no window: dropped
    testing::PumpEvents(50);
    EXPECT_TRUE(dialog.Received.empty());
    // The next opening does not see the old run's commands either.
    ExecuteWith(dialog, [&] { testing::PumpEvents(50); });
    EXPECT_TRUE(dialog.Received.empty());
}

// The table on its own: a handler that rebinds its own command while it runs
// still runs to its end, and an empty handler unbinds.
TEST(Commands, TableRebindsAndUnbinds) {
    TCommandTable table;
    std::vector<std::string> ran;
    EXPECT_FALSE(table.Dispatch(7));
    table.Bind(7, [&] {
        table.Bind(7, [&] { ran.push_back("second"); });
        ran.push_back("first, after rebinding");
    });
    EXPECT_TRUE(table.Dispatch(7));
    EXPECT_TRUE(table.Dispatch(7));
    table.Bind(7, {});
    EXPECT_FALSE(table.Dispatch(7));
    EXPECT_EQ(ran, (std::vector<std::string>{"first, after rebinding", "second"}));
}

// One control of each kind, on a template of the test's own.
constexpr TControlTemplate kEveryKindControls[] = {
    {TControlKind::Static, 11, "Static", {4, 4, 40, 8}, 0},
    {TControlKind::Edit, 12, "", {4, 16, 40, 12}, kBorder | kTabStop},
    {TControlKind::PushButton, 13, "Push", {4, 32, 40, 14}, kTabStop},
    {TControlKind::DefPushButton, 14, "Default", {4, 50, 40, 14}, kTabStop},
    {TControlKind::CheckBox, 15, "Check", {4, 68, 40, 10}, kTabStop},
    {TControlKind::GroupBox, 16, "Group", {50, 4, 60, 40}, 0},
    {TControlKind::BlackFrame, 17, "", {50, 50, 60, 20}, 0},
    {TControlKind::ListBox, 18, "", {120, 4, 60, 40}, kBorder | kNotify, "List"},
    {TControlKind::ComboBox, 19, "", {120, 50, 60, 12}, 0, "Combo"},
    {TControlKind::RadioButton, 20, "&One", {4, 80, 40, 10}, kTabStop, "One"},
    {TControlKind::RadioButton, 21, "&Two", {50, 80, 40, 10}, kTabStop, "Two"},
    {TControlKind::DropDownList, 22, "", {120, 66, 60, 12}, kTabStop, "Choice", {}, "Pick one"},
};

constexpr TDialogTemplate kEveryKind = {
    .Number = 9000,
    .Caption = "Every kind",
    .Rect = {0, 0, 200, 94},
    .FontName = "MS Sans Serif",
    .PointSize = 8,
    .Style = kWsPopup | kWsCaption,
    .Menu = nullptr,
    .Controls = kEveryKindControls,
};

struct TKindCase {
    const char* Name;
    int Id;
    const char* ClassName;  // the Qt class the widget is, or derives from
    Qt::FocusPolicy Focus;  // tab stops take TAB and clicks, the rest clicks or nothing
};

constexpr TKindCase kKinds[] = {
    {"Static", 11, "QLabel", Qt::NoFocus},
    {"Edit", 12, "QLineEdit", Qt::StrongFocus},
    {"PushButton", 13, "QPushButton", Qt::StrongFocus},
    {"DefPushButton", 14, "QPushButton", Qt::StrongFocus},
    {"CheckBox", 15, "QCheckBox", Qt::StrongFocus},
    {"GroupBox", 16, "QGroupBox", Qt::NoFocus},
    {"BlackFrame", 17, "QFrame", Qt::NoFocus},
    {"ListBox", 18, "QListWidget", Qt::ClickFocus},
    {"ComboBox", 19, "QLineEdit", Qt::ClickFocus},
    {"RadioButton", 20, "QRadioButton", Qt::StrongFocus},
    {"DropDownList", 22, "QComboBox", Qt::StrongFocus},
};

class EveryKind : public ::testing::TestWithParam<TKindCase> {};

TEST_P(EveryKind, MakesItsWidget) {
    const TKindCase& c = GetParam();
    TScriptedServices services;
    TRecordingDialog dialog(services, kEveryKind);
    ExecuteWith(dialog, [&] {
        QWidget* w = dialog.Control(c.Id);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->inherits(c.ClassName)) << w->metaObject()->className();
        EXPECT_EQ(w->focusPolicy(), c.Focus);
        EXPECT_EQ(w->objectName().toStdString(), "control" + std::to_string(c.Id));
        EXPECT_EQ(dialog.IsDefaultButton(c.Id), c.Id == 14);
    });
}

INSTANTIATE_TEST_SUITE_P(Controls, EveryKind, ::testing::ValuesIn(kKinds),
                         quelt::testing_support::CaseName);

// Radio buttons exclude each other; a drop-down list offers the items it is
// given and dispatches its id when the user picks one; a tooltip comes from
// the template or from SetToolTip.
TEST(Controls, RadioButtonsDropDownListsAndTooltips) {
    TScriptedServices services;
    TRecordingDialog dialog(services, kEveryKind);
    dialog.Record(20);
    dialog.Record(22);
    ExecuteWith(dialog, [&] {
        EXPECT_FALSE(dialog.IsChecked(20));
        testing::Click(dialog, 20);
        EXPECT_TRUE(dialog.IsChecked(20));
        dialog.SetCheck(21, true);
        EXPECT_FALSE(dialog.IsChecked(20));
        EXPECT_TRUE(dialog.IsChecked(21));
        EXPECT_EQ(dialog.GetText(20), "&One");

        EXPECT_EQ(dialog.GetSelIndex(22), -1);
        dialog.SetItems(22, {"csv", "Gr\xC3\xBC\xC3\x9F"});
        EXPECT_EQ(dialog.GetSelIndex(22), 0);  // the first item, as a combo box starts
        dialog.SetSelIndex(22, 1);
        EXPECT_EQ(dialog.GetText(22), "Gr\xC3\xBC\xC3\x9F");
        testing::PressKey(dialog, 22, testing::TKey::Up);  // the user's choice
        EXPECT_EQ(dialog.GetSelIndex(22), 0);
        EXPECT_EQ(dialog.Received, (std::vector<int>{20, 22}));
        EXPECT_EQ(dialog.IsChecked(22), false);

        EXPECT_EQ(dialog.Control(22)->toolTip(), "Pick one");
        EXPECT_TRUE(dialog.Control(12)->toolTip().isEmpty());
        dialog.SetToolTip(12, "Type here");
        EXPECT_EQ(dialog.Control(12)->toolTip(), "Type here");
        dialog.SetToolTip(12, "");
        EXPECT_TRUE(dialog.Control(12)->toolTip().isEmpty());
    });
}

// The list box's lines, its selection and the tooltips of its lines.
TEST(Controls, ListBoxLinesSelectionAndTooltips) {
    TScriptedServices services;
    TRecordingDialog dialog(services, kEveryKind);
    ExecuteWith(dialog, [&] {
        auto* list = dialog.ControlAs<QListWidget>(18);
        ASSERT_NE(list, nullptr);
        dialog.AddString(18, "b");
        dialog.AddString(18, "d");
        dialog.InsertString(18, 0, "a");
        dialog.InsertString(18, 2, "c\xE9");  // not UTF-8: shown as Latin-1
        ASSERT_EQ(dialog.GetCount(18), 4);
        EXPECT_EQ(list->item(2)->text(), QString::fromUtf8("c\xC3\xA9"));
        EXPECT_EQ(list->item(3)->text(), "d");
        dialog.DeleteString(18, 1);
        EXPECT_EQ(dialog.GetCount(18), 3);
        EXPECT_EQ(list->item(1)->text(), QString::fromUtf8("c\xC3\xA9"));

        EXPECT_EQ(dialog.GetSelIndex(18), -1);
        dialog.SetSelIndex(18, 2);
        EXPECT_EQ(dialog.GetSelIndex(18), 2);
        dialog.SetSelIndex(18, -1);
        EXPECT_EQ(dialog.GetSelIndex(18), -1);
        EXPECT_EQ(list->currentRow(), -1);

        dialog.SetItemToolTip(18, 0, "Bore");
        EXPECT_EQ(list->item(0)->toolTip(), "Bore");
        dialog.SetItemToolTip(18, 7, "past the end");  // nothing there, nothing happens
        dialog.ClearList(18);
        EXPECT_EQ(dialog.GetCount(18), 0);
    });
}

// An edit's cursor goes to the start of new text unless told otherwise; a
// static given a path shows it on one line with its middle left out.
TEST(Controls, CaretAndElidedPath) {
    TScriptedServices services;
    TRecordingDialog dialog(services, kEveryKind);
    ExecuteWith(dialog, [&] {
        auto* edit = dialog.ControlAs<QLineEdit>(12);
        dialog.SetText(12, "12 X");
        EXPECT_EQ(edit->cursorPosition(), 0);
        dialog.SetText(12, "12 X", TCaret::End);
        EXPECT_EQ(edit->cursorPosition(), 4);

        const std::string path = "/data/" + std::string(200, 'x') + "/part.cfg";
        dialog.SetElidedPathText(11, path);
        auto* label = dialog.ControlAs<QLabel>(11);
        EXPECT_FALSE(label->wordWrap());
        const std::string shown = dialog.GetText(11);
        EXPECT_LT(shown.size(), path.size());
        EXPECT_EQ(shown.substr(0, 1), "/");
        EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos);  // the ellipsis
        dialog.SetElidedPathText(11, "a.cfg");
        EXPECT_EQ(dialog.GetText(11), "a.cfg");

        dialog.SetAccessibleDescription(11, "Current file");
        EXPECT_EQ(label->accessibleDescription(), "Current file");
    });
}

// ---- Opening twice -------------------------------------------------------------

TEST(Reopen, EachRunGetsFreshControls) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    QPointer<QWidget> firstField;
    ExecuteWith(dialog, [&] {
        firstField = dialog.Control(res::kProcessConfigFile);
        dialog.SetText(res::kProcessConfigFile, "/data/a.cfg");
        dialog.SetText(res::kProcessStatus, "Processing Complete");
        dialog.SetFocus(res::kProcessButton);
    });
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.Window(), nullptr);
    EXPECT_EQ(dialog.Control(res::kProcessConfigFile), nullptr);
    EXPECT_TRUE(firstField.isNull());
    EXPECT_EQ(dialog.GetText(res::kProcessConfigFile), "");
    ExecuteWith(dialog, [&] {
        EXPECT_NE(dialog.Control(res::kProcessConfigFile), nullptr);
        EXPECT_EQ(dialog.GetText(res::kProcessConfigFile), "");
        EXPECT_EQ(dialog.GetText(res::kProcessStatus), "");
        EXPECT_EQ(dialog.FocusedId(), res::kProcessConfigFile);
    });
    EXPECT_EQ(dialog.Setups, 2);
}

TEST(Reopen, ExecuteWhileOpenIsRefused) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kAboutTemplate);
    ExecuteWith(dialog, [&] { EXPECT_EQ(dialog.Execute(), -1); });
}

// ---- Default button and Enter ----------------------------------------------------

TEST(DefaultButton, EnterPressesTheCurrentDefault) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    dialog.Record(res::kProcessButton);
    dialog.Record(res::kProcessBrowseConfig);
    ExecuteWith(dialog, [&] {
        QWidget* field = dialog.Control(res::kProcessConfigFile);
        EXPECT_TRUE(dialog.IsDefaultButton(res::kProcessButton));
        QTest::keyClick(field, Qt::Key_Return);

        dialog.SetButtonStyle(res::kProcessButton, TButtonStyle::Push);
        dialog.SetButtonStyle(res::kProcessBrowseConfig, TButtonStyle::DefPush);
        EXPECT_FALSE(dialog.IsDefaultButton(res::kProcessButton));
        QTest::keyClick(field, Qt::Key_Return);

        // The restyle after a Browse: Process is the default again.
        dialog.SetButtonStyle(res::kProcessBrowseConfig, TButtonStyle::Push);
        dialog.SetButtonStyle(res::kProcessButton, TButtonStyle::DefPush);
        QTest::keyClick(dialog.Control(res::kProcessDataFiles), Qt::Key_Enter, Qt::KeypadModifier);
        // A focused push button takes Enter itself, and stays no default.
        QWidget* browse = dialog.Control(res::kProcessBrowseConfig);
        browse->setFocus();
        QTest::keyClick(browse, Qt::Key_Return);
        EXPECT_TRUE(dialog.IsDefaultButton(res::kProcessButton));
        QTest::keyClick(dialog.Control(res::kProcessConfigFile), Qt::Key_Return);
    });
    const std::vector<int> want = {res::kProcessButton, res::kProcessBrowseConfig,
                                   res::kProcessButton, res::kProcessBrowseConfig,
                                   res::kProcessButton};
    EXPECT_EQ(dialog.Received, want);
}

TEST(DefaultButton, FocusDoesNotMakeAButtonTheDefault) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    ExecuteWith(dialog, [&] {
        dialog.SetFocus(res::kProcessHelp);
        EXPECT_EQ(dialog.FocusedId(), res::kProcessHelp);
        EXPECT_FALSE(dialog.IsDefaultButton(res::kProcessHelp));
        EXPECT_TRUE(dialog.IsDefaultButton(res::kProcessButton));
    });
}

// ---- Closing -----------------------------------------------------------------------

struct TCloseCase {
    const char* Name;
    void (*Close)(TDialog&);
};

const TCloseCase kCloseWays[] = {
    {"Escape",
     [](TDialog& d) { QTest::keyClick(d.Control(res::kProcessConfigFile), Qt::Key_Escape); }},
    {"CloseButton", [](TDialog& d) { d.Window()->close(); }},
    {"CancelButton",
     [](TDialog& d) { QTest::mouseClick(d.ControlAs<QPushButton>(kIdCancel), Qt::LeftButton); }},
    {"PostClose",
     [](TDialog& d) {
         d.PostClose();
         testing::PumpEvents(30);
     }},
};

class CloseWays : public ::testing::TestWithParam<TCloseCase> {};

TEST_P(CloseWays, AskCanCloseAndHonourTheAnswer) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    dialog.AllowClose = false;
    const int result = ExecuteWith(dialog, [&] {
        GetParam().Close(dialog);
        EXPECT_EQ(dialog.CanCloseAsked, 1);
        EXPECT_TRUE(dialog.IsOpen());
        EXPECT_TRUE(dialog.Window()->isVisible());
        dialog.AllowClose = true;
        GetParam().Close(dialog);
        EXPECT_EQ(dialog.CanCloseAsked, 2);
        EXPECT_FALSE(dialog.Window()->isVisible());
    });
    EXPECT_EQ(result, kIdCancel);
}

INSTANTIATE_TEST_SUITE_P(Dialog, CloseWays, ::testing::ValuesIn(kCloseWays),
                         quelt::testing_support::CaseName);

TEST(Closing, OkButtonEndsWithOk) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kAboutTemplate);
    const int result =
        ExecuteWith(dialog, [&] { QTest::keyClick(dialog.Control(kIdOk), Qt::Key_Return); });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(dialog.CanCloseAsked, 1);
}

TEST(Closing, FormMayHandleCancelItself) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    dialog.Record(kIdCancel);
    ExecuteWith(dialog, [&] {
        QTest::keyClick(dialog.Control(res::kProcessConfigFile), Qt::Key_Escape);
        EXPECT_TRUE(dialog.IsOpen());
        dialog.EndDialog(7);
    });
    EXPECT_EQ(dialog.Received, std::vector<int>{kIdCancel});
    EXPECT_EQ(dialog.CanCloseAsked, 0);
}

// ---- Controls ------------------------------------------------------------------------

TEST(Controls, TextEnableCheckAndFocus) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kConfigTemplate);
    ExecuteWith(dialog, [&] {
        dialog.SetText(res::kConfigFileName, "Untitled");
        EXPECT_EQ(dialog.GetText(res::kConfigFileName), "Untitled");
        dialog.SetText(res::kConfigDescription, "Caf\xE9");  // Latin-1 from a file
        EXPECT_EQ(dialog.GetText(res::kConfigDescription), "Caf\xC3\xA9");
        dialog.SetPathText(res::kConfigDescription, "/my data/a.cfg");
        EXPECT_EQ(dialog.GetPathText(res::kConfigDescription), "/my data/a.cfg");
        EXPECT_EQ(dialog.GetText(res::kConfigEnter), "Enter");
        EXPECT_EQ(dialog.GetText(res::kConfigValues), "Values");
        dialog.SetCheck(res::kConfigDeviation, true);
        EXPECT_TRUE(dialog.IsChecked(res::kConfigDeviation));
        EXPECT_FALSE(dialog.IsChecked(res::kConfigActual));
        dialog.SetFocus(res::kConfigSY);
        EXPECT_EQ(dialog.FocusedId(), res::kConfigSY);
        // Unknown ids and -1 are ignored.
        dialog.SetText(-1, "x");
        dialog.SetText(9999, "x");
        EXPECT_EQ(dialog.GetText(9999), "");
        EXPECT_EQ(dialog.Control(-1), nullptr);
    });
}

TEST(Controls, StaticsShowPlainText) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    ExecuteWith(dialog, [&] {
        dialog.SetText(res::kProcessDescription, "<b>not bold</b>");
        auto* label = dialog.ControlAs<QLabel>(res::kProcessDescription);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    });
}

TEST(Controls, EditWithoutScrollingTakesOnlyWhatItShows) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kAdjustTemplate);
    const std::string typed(60, '9');
    ExecuteWith(dialog, [&] {
        QTest::keyClicks(dialog.Control(res::kAdjustStart), QString::fromStdString(typed));
        QTest::keyClicks(dialog.Control(res::kAdjustConfigFile), QString::fromStdString(typed));
        const std::string start = dialog.GetText(res::kAdjustStart);
        EXPECT_GE(start.size(), 5u);
        EXPECT_LT(start.size(), typed.size());
        EXPECT_EQ(dialog.GetText(res::kAdjustConfigFile), typed);
    });
}

// The list of offered values shows each whole where the screen has room,
// never narrower than its field, never past the screen's edges.
TEST(Controls, SuggestionListIsAsWideAsItsLongestValueWithinTheScreen) {
    struct TCase {
        const char* Name;
        int Length;  // of the longest value
    };
    for (const TCase c :
         {TCase{"Short", 4}, TCase{"WiderThanTheField", 70}, TCase{"WiderThanTheScreen", 900}}) {
        SCOPED_TRACE(c.Name);
        TScriptedServices services;
        TRecordingDialog dialog(services, res::kProcessTemplate);
        const std::string longest = "/" + std::string(c.Length, 'w');
        dialog.OnSetup = [&] { dialog.SetCompletions(res::kProcessConfigFile, {"/a", longest}); };
        ExecuteWith(dialog, [&] {
            auto* edit = dialog.ControlAs<QLineEdit>(res::kProcessConfigFile);
            QTest::keyClick(dialog.Window()->windowHandle(), '/');
            const TSuggestionList* list = SuggestionsOf(edit);
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(list->IsOpen());
            const QRect shown = list->Popup()->geometry();
            const QRect screen = edit->screen()->availableGeometry();
            const int needed =
                QFontMetrics(edit->font()).horizontalAdvance(QString::fromStdString(longest));
            EXPECT_GE(shown.width(), std::min(needed, screen.width()));
            EXPECT_GE(shown.width(), edit->width());
            EXPECT_TRUE(screen.contains(shown))
                << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
            EXPECT_EQ(shown.top(), edit->mapToGlobal(QPoint(0, edit->height())).y());
        });
    }
}

TEST(Controls, ListBoxNotifiesUserSelectionAndDoubleClick) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kConfigTemplate);
    std::vector<std::string> events;
    dialog.BindNotify(res::kConfigList, TNotify::SelChange, [&] { events.push_back("sel"); });
    dialog.BindNotify(res::kConfigList, TNotify::DoubleClick, [&] { events.push_back("dbl"); });
    ExecuteWith(dialog, [&] {
        auto* list = dialog.ControlAs<QListWidget>(res::kConfigList);
        ASSERT_NE(list, nullptr);
        list->addItem("  12\tZ\tX\t \t \t \tX\t ");
        list->addItem("  13\tZ\tX\t \t \t \tX\t ");
        list->setCurrentRow(0);  // the program's own change: no notification
        EXPECT_TRUE(events.empty());
        const QPoint second = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
        EXPECT_EQ(events, std::vector<std::string>{"sel"});
        EXPECT_EQ(list->currentRow(), 1);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
        EXPECT_EQ(events.back(), "dbl");
        events.clear();
        list->clearSelection();
        QTest::keyClick(list, Qt::Key_Up);
        EXPECT_EQ(events, std::vector<std::string>{"sel"});
        // Below the last line still counts as a double-click.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           QPoint(5, list->viewport()->height() - 3));
        EXPECT_EQ(events.back(), "dbl");
    });
}

// The first column from `from` on where row `y` of `image` holds ink.
int FirstInk(const QImage& image, int y0, int y1, int from) {
    for (int x = from; x < image.width(); ++x)
        for (int y = y0; y < y1; ++y)
            if (qGray(image.pixel(x, y)) < 128) return x;
    return -1;
}

TEST(Controls, ListBoxDrawsTabsAtItsTabStops) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kConfigTemplate);
    ExecuteWith(dialog, [&] {
        auto* list = dialog.ControlAs<QListWidget>(res::kConfigList);
        ASSERT_NE(list, nullptr);
        list->addItem("A");
        list->addItem("\tB");
        list->addItem("\t\tC");
        const TDluConverter dlu(dialog.Window()->font());
        const int stop = dlu.X(32);
        testing::PumpEvents(20);  // lets the list lay out its items
        const QImage image = list->viewport()->grab().toImage();
        const QRect rows[] = {list->visualItemRect(list->item(0)),
                              list->visualItemRect(list->item(1)),
                              list->visualItemRect(list->item(2))};
        const int textLeft = FirstInk(image, rows[0].top(), rows[0].bottom(), 0);
        ASSERT_GE(textLeft, 0);
        const int b = FirstInk(image, rows[1].top(), rows[1].bottom(), 0);
        const int c = FirstInk(image, rows[2].top(), rows[2].bottom(), 0);
        EXPECT_NEAR(b - textLeft, stop, dlu.BaseX());
        EXPECT_NEAR(c - textLeft, 2 * stop, dlu.BaseX());
    });
}

// ---- Timers and geometry ---------------------------------------------------------------

class TTimedDialog : public TRecordingDialog {
  public:
    using TRecordingDialog::TRecordingDialog;
    std::vector<int> Timers;

  protected:
    void SetupWindow() override { SetTimer(1, 20); }
    void EvTimer(int id) override {
        Timers.push_back(id);
        KillTimer(1);
        PostClose();
    }
};

TEST(Timers, TimerFiresOnceAfterKillAndClosesTheDialog) {
    TScriptedServices services;
    TTimedDialog dialog(services, res::kSplashTemplate);
    EXPECT_EQ(dialog.Execute(), kIdCancel);
    testing::PumpEvents(60);
    EXPECT_EQ(dialog.Timers, std::vector<int>{1});
}

TEST(Geometry, SetupMayPlaceTheWindowBeforeItShows) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kSplashTemplate);
    TRect atSetup;
    dialog.OnSetup = [&] {
        atSetup = dialog.WindowRect();
        dialog.MoveWindow(33, 44);
    };
    ExecuteWith(dialog, [&] {
        const TRect shown = dialog.WindowRect();
        EXPECT_EQ(shown.Left, 33);
        EXPECT_EQ(shown.Top, 44);
        EXPECT_EQ(shown.Right - shown.Left, atSetup.Right - atSetup.Left);
        EXPECT_EQ(shown.Bottom - shown.Top, atSetup.Bottom - atSetup.Top);
    });
}

TEST(Geometry, WindowRectMovesAndDesktopHoldsIt) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kSplashTemplate);
    ExecuteWith(dialog, [&] {
        const TRect window = dialog.WindowRect();
        const TDluConverter dlu(dialog.Window()->font());
        EXPECT_EQ(window.Right - window.Left, dlu.X(186));
        EXPECT_EQ(window.Bottom - window.Top, dlu.Y(111));
        const TRect desktop = dialog.DesktopRect();
        EXPECT_GT(desktop.Right - desktop.Left, 0);
        dialog.MoveWindow(40, 30);
        const TRect moved = dialog.WindowRect();
        EXPECT_EQ(moved.Left, 40);
        EXPECT_EQ(moved.Top, 30);
        EXPECT_EQ(moved.Right - moved.Left, window.Right - window.Left);
    });
}

// ---- Nested event loops --------------------------------------------------------------

// The real message box, answered from a timer, while posted commands go on.
TEST(NestedLoops, RealMessageBoxDeliversPostedCommands) {
    TQtServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    int steps = 0;
    dialog.Bind(503, [&] {
        if (++steps < 5) dialog.PostCommand(503);
    });
    TAnswer answer = TAnswer::Cancel;
    std::string seenText;
    ExecuteWith(dialog, [&] {
        dialog.PostCommand(503);
        testing::WhenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            seenText = box->text().toStdString();
            EXPECT_EQ(box->windowTitle(), "Error");
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_EQ(box->parentWidget(), dialog.Window());
            testing::PumpUntil([&] { return steps == 5; }, 3000);
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        answer = dialog.MessageBox("Data file has no header.\n Continue?", "Error", TButtons::YesNo,
                                   TIcon::Exclamation);
    });
    EXPECT_EQ(answer, TAnswer::Yes);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(seenText, "Data file has no header.\n Continue?");
}

TEST(NestedLoops, WatchdogClosesABoxNobodyAnswers) {
    TQtServices services;
    testing::TModalWatchdog watchdog(200);
    watchdog.Start();
    TAnswer answer = TAnswer::Yes;
    EXPECT_NONFATAL_FAILURE(answer = services.MessageBox(nullptr, "Nobody answers", "Confirm",
                                                         TButtons::YesNo, TIcon::Question),
                            "Nobody answers");
    watchdog.Stop();
    EXPECT_EQ(answer, TAnswer::No);
}

// ---- Dropped files ----------------------------------------------------------

// A form that takes what `Takes` says, recording what it was asked and given.
class TDropDialog : public TRecordingDialog {
  public:
    using TRecordingDialog::TRecordingDialog;
    std::function<bool(const std::vector<std::string>&)> Takes;
    mutable std::vector<std::vector<std::string>> Asked;
    std::vector<std::vector<std::string>> Dropped;

  protected:
    bool CanDrop(const std::vector<std::string>& paths) const override {
        Asked.push_back(paths);
        return Takes && Takes(paths);
    }
    void Drop(const std::vector<std::string>& paths) override { Dropped.push_back(paths); }
};

// Files dragged anywhere over the form are the form's to take or refuse,
// also over an edit, which never takes them as text.
TEST(Drops, FilesAnywhereOverTheFormAreTheFormsToTake) {
    TScriptedServices services;
    TDropDialog dialog(services, res::kProcessTemplate);
    dialog.Takes = [](const std::vector<std::string>& paths) { return paths.size() == 1; };
    ExecuteWith(dialog, [&] {
        const std::vector<std::string> one = {"/data/line 3/a.dat"};
        const auto drag = testing::FileDrag(one);
        for (QWidget* target :
             {static_cast<QWidget*>(dialog.Window()), dialog.Control(res::kProcessConfigFile),
              dialog.Control(res::kProcessStatus)}) {
            EXPECT_TRUE(testing::DragOnto(target, *drag)) << target->objectName().toStdString();
            EXPECT_TRUE(testing::DropOnto(target, *drag));
        }
        EXPECT_EQ(dialog.Dropped, (std::vector<std::vector<std::string>>(3, one)));
        EXPECT_EQ(dialog.GetText(res::kProcessConfigFile), "");

        // Refused by the form: the cursor says so, and a drop all the same
        // is not handed on.
        const auto two = testing::FileDrag({"/data/a.dat", "/data/b.dat"});
        EXPECT_FALSE(testing::DragOnto(dialog.Control(res::kProcessDataFiles), *two));
        EXPECT_FALSE(testing::DropOnto(dialog.Control(res::kProcessDataFiles), *two));
        EXPECT_EQ(dialog.Dropped.size(), 3u);
        EXPECT_EQ(dialog.GetText(res::kProcessDataFiles), "");
    });
}

// What is not local files never reaches the form; text still goes into an edit.
TEST(Drops, OnlyLocalFilesReachTheForm) {
    TScriptedServices services;
    TDropDialog dialog(services, res::kProcessTemplate);
    dialog.Takes = [](const std::vector<std::string>&) { return true; };
    ExecuteWith(dialog, [&] {
        QMimeData remote;
        remote.setUrls({QUrl::fromLocalFile("/data/a.dat"), QUrl("https://example.org/b.dat")});
        QMimeData text;
        text.setText("typed.cfg");
        EXPECT_FALSE(testing::DragOnto(dialog.Window(), remote));
        EXPECT_FALSE(testing::DropOnto(dialog.Window(), remote));
        EXPECT_FALSE(testing::DragOnto(dialog.Window(), text));
        EXPECT_TRUE(dialog.Asked.empty());
        EXPECT_TRUE(dialog.Dropped.empty());

        QWidget* edit = dialog.Control(res::kProcessConfigFile);
        EXPECT_TRUE(testing::DragOnto(edit, text));
        EXPECT_TRUE(testing::DropOnto(edit, text));
        EXPECT_EQ(dialog.GetText(res::kProcessConfigFile), "typed.cfg");
        EXPECT_TRUE(dialog.Dropped.empty());
    });
}

// A form that takes no drops refuses them all.
TEST(Drops, FormsRefuseDropsUnlessTheyTakeThem) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kAboutTemplate);
    ExecuteWith(dialog, [&] {
        const auto drag = testing::FileDrag({"/data/a.cfg"});
        EXPECT_FALSE(testing::DragOnto(dialog.Window(), *drag));
        EXPECT_FALSE(testing::DropOnto(dialog.Window(), *drag));
    });
}

}  // namespace
}  // namespace quelt
