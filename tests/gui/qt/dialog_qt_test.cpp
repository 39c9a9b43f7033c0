// What only the Qt backend shows of TDialog: the widget each control kind
// makes, its place in dialog units, its focus policy and TAB chain, what a
// screen reader hears, how a list box and a suggestion list draw, Qt's real
// message box in a nested loop, and drags that are not local files.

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

#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/qt/controls.h"
#include "platform/qt/dlu.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/suggestion_list.h"
#include "platform/qt/testing/qt_test.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"
#include "tests/gui/platform/recording_dialog.h"
#include "tests/support/print_case.h"

namespace quelt::dialog_test {
namespace {

// Parameters show as their case names in test listings.
using testing_support::PrintTo;

using testing::ExecuteWith;
using testing::TScriptedServices;

// A template of the program's; shows as its number in test listings.
struct TTemplateCase {
    const TDialogTemplate* Template;
};

// gtest finds this overload through the namespace of the type and uses it in place of its dump of
// the raw bytes, which for a pointer would differ from run to run.
void PrintTo(const TTemplateCase& c, std::ostream* os) {
    *os << c.Template->Number;
}

// The cases hold pointers and copy nothing, so the templates have to outlive the tests that are
// registered from them.
std::vector<TTemplateCase> EveryTemplate() {
    std::vector<TTemplateCase> cases;
    for (const TDialogTemplate* t : res::AllDialogTemplates()) cases.push_back({t});
    return cases;
}

class EveryTemplateBuilds : public ::testing::TestWithParam<TTemplateCase> {};

// Every expected size and place is worked out from the template through the same font the window
// uses, so the test holds whatever font the machine supplies.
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
        // The client widget is measured rather than the window, because a menu bar takes room of
        // its own on top of the template's height.
        EXPECT_EQ(client->size(), QSize(dlu.X(t.Rect.W), dlu.Y(t.Rect.H)));
        for (std::size_t i = 0; i < t.Controls.size(); ++i) {
            const TControlTemplate& c = t.Controls[i];
            QWidget* w = dialog.ControlAt(i);
            ASSERT_NE(w, nullptr);
            // An Id of -1 is shared by controls without a number of their own, so they can be
            // found by their index alone; any other Id has to lead to the same widget as the
            // index.
            if (c.Id != -1) {
                EXPECT_EQ(dialog.Control(c.Id), w);
            }
            EXPECT_EQ(w->geometry(), dlu.Rect(c.Rect)) << "control " << c.Id;
            // Statics are left out here because EveryTemplateSpeaks checks what they say through
            // their accessibility interface, where the name follows the text shown.
            if (c.Kind != TControlKind::Static) {
                EXPECT_EQ(w->accessibleName().toStdString(), AccessibleNameOf(t, i));
            }
            EXPECT_EQ(w->isEnabled(), !(c.Style & kDisabled));
        }
        // Both sides are reduced to yes or no: a menu bar exists exactly when the template names a
        // menu.
        EXPECT_EQ(window->findChild<QMenuBar*>() != nullptr, t.Menu != nullptr);
    });
}

// The template's number becomes the test's name, and gtest wants names unique within a suite, so
// two templates may not share a number.
INSTANTIATE_TEST_SUITE_P(Templates, EveryTemplateBuilds, ::testing::ValuesIn(EveryTemplate()),
                         [](const auto& i) { return std::to_string(i.param.Template->Number); });

// The name-change events sent while it lives, by object.
class TNameChanges {
  public:
    TNameChanges() {
        // The watcher keeps `this`, so the object must stay at its address until the destructor
        // has taken the watcher out again. The one that was set before is kept meanwhile and gets
        // no events through this one.
        previous_ = WatchAccessibleEvents([this](const QAccessibleEvent& event) {
            if (event.type() == QAccessible::NameChanged) changed_.push_back(event.object());
        });
    }
    // Puts the earlier watcher back. Where several of these objects are nested, they have to end
    // in the reverse order of their making, or a watcher of a dead object would be set again.
    ~TNameChanges() { WatchAccessibleEvents(std::move(previous_)); }
    // Only addresses are compared, so asking about a widget is fine even when other recorded
    // objects are gone by then.
    int For(const QObject* object) const {
        return static_cast<int>(std::count(changed_.begin(), changed_.end(), object));
    }

  private:
    std::vector<const QObject*> changed_;
    TAccessibleEventWatcher previous_;
};

// A missing interface gives a text that no control shows, so the comparison fails with a readable
// message instead of a crash on null.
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
    // Watching starts before the dialog opens, so a name change sent for a static during the
    // opening would count too and upset the exact counts expected below.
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
                // A static without an Id cannot be addressed by SetText, so only its initial name,
                // role and description are checked.
                if (c.Id == -1) continue;
                dialog.SetText(c.Id, "Processing Complete");
                EXPECT_EQ(Read(a, QAccessible::Name), "Processing Complete") << c.Id;
                // The count for one static runs 0, then 1 after the new text, still 1 after the
                // same text is set again as a path, and 2 after the text is emptied. A second
                // event for any one change would show here.
                EXPECT_EQ(changes.For(w), 1) << c.Id;
                dialog.SetPathText(c.Id, "Processing Complete");  // no change: no event
                dialog.SetText(c.Id, "");
                EXPECT_EQ(Read(a, QAccessible::Name), "") << c.Id;
                EXPECT_EQ(changes.For(w), 2) << c.Id;
                continue;
            }
            const std::size_t label = LabelOf(t, i);
            // A control that no label stands for has no label text to compare with and no relation
            // to look up.
            if (label == kNoLabel) continue;
            EXPECT_EQ(Read(a, QAccessible::Name), ShownTextOf(t.Controls[label]))
                << "control " << c.Id;
            // Each relation is a pair of an interface and the kind of relation. Exactly one is
            // expected, and the object behind it must be the label's own widget, not merely one
            // with the same text.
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
    // The base width is an average over characters and need not equal the width of an "x", so the
    // tolerance is as wide as the font is high.
    EXPECT_NEAR(dlu.BaseX(), fm.horizontalAdvance("x") * 1.0, fm.height());
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height, so 4 and 8 units give back the bases without any rounding.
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
        // The expected order comes from the template, so a control added there is covered without
        // a change here.
        const std::vector<int> want = TabOrderOf(*dialog.Template());
        QWidget* w = dialog.Control(want.front());
        for (std::size_t i = 1; i < want.size(); ++i) {
            // Qt's focus chain is a ring through all widgets of the window, including labels and
            // frames. Those that TAB does not stop at are stepped over, and the next stop must be
            // the one the template gives; a surplus stop in between fails as well.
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
        // ClickFocus lacks the TabFocus bit, so the list can still be focused with the mouse while
        // TAB passes it by.
        EXPECT_FALSE(dialog.Control(res::kConfigList)->focusPolicy() & Qt::TabFocus);
        EXPECT_NE(dialog.ControlAs<QListWidget>(res::kConfigList), nullptr);
        EXPECT_NE(dialog.ControlAs<QLineEdit>(res::kConfigSY), nullptr);
    });
}

struct TKindCase {
    const char* Name;
    int Id;
    const char* ClassName;  // the Qt class the widget is, or derives from
    Qt::FocusPolicy Focus;  // tab stops take TAB and clicks, the rest clicks or nothing
};

// The ids are those of the controls in kEveryKind. The ComboBox kind is made as a line edit, and
// only DropDownList becomes a real QComboBox.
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
        // inherits() accepts the named class and anything derived from it, so a backend may use
        // its own subclass of the Qt widget. The focus policy, by contrast, has to match exactly.
        EXPECT_TRUE(w->inherits(c.ClassName)) << w->metaObject()->className();
        EXPECT_EQ(w->focusPolicy(), c.Focus);
        EXPECT_EQ(w->objectName().toStdString(), "control" + std::to_string(c.Id));
        // Control 14 is the DefPushButton. The other cases make sure that no further control,
        // button or not, reports itself as the default.
        EXPECT_EQ(dialog.IsDefaultButton(c.Id), c.Id == 14);
    });
}

INSTANTIATE_TEST_SUITE_P(Controls, EveryKind, ::testing::ValuesIn(kKinds),
                         quelt::testing_support::CaseName);

TEST(Controls, StaticsShowPlainText) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    ExecuteWith(dialog, [&] {
        dialog.SetText(res::kProcessDescription, "<b>not bold</b>");
        auto* label = dialog.ControlAs<QLabel>(res::kProcessDescription);
        ASSERT_NE(label, nullptr);
        // A QLabel left at its default, AutoText, would take the tags for markup and show bold
        // text in place of what the file holds.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    });
}

// The list of offered values shows each whole where the screen has room,
// never narrower than its field, never past the screen's edges.
TEST(Controls, SuggestionListIsAsWideAsItsLongestValueWithinTheScreen) {
    struct TCase {
        const char* Name;
        int Length;  // of the longest value
    };
    // A slash is put before the letters, so the longest values are 5, 71 and 901 characters long.
    // Each case builds a dialog of its own, so no open list is carried over.
    for (const TCase c :
         {TCase{"Short", 4}, TCase{"WiderThanTheField", 70}, TCase{"WiderThanTheScreen", 900}}) {
        SCOPED_TRACE(c.Name);
        TScriptedServices services;
        TRecordingDialog dialog(services, res::kProcessTemplate);
        const std::string longest = "/" + std::string(c.Length, 'w');
        dialog.OnSetup = [&] { dialog.SetCompletions(res::kProcessConfigFile, {"/a", longest}); };
        ExecuteWith(dialog, [&] {
            auto* edit = dialog.ControlAs<QLineEdit>(res::kProcessConfigFile);
            // The key goes to the window and Qt hands it to the widget with the focus, which is
            // the config field when this form opens. Both offered values begin with the slash
            // typed.
            QTest::keyClick(dialog.Window()->windowHandle(), '/');
            const TSuggestionList* list = SuggestionsOf(edit);
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(list->IsOpen());
            const QRect shown = list->Popup()->geometry();
            const QRect screen = edit->screen()->availableGeometry();
            const int needed =
                QFontMetrics(edit->font()).horizontalAdvance(QString::fromStdString(longest));
            // On a screen 1920 pixels wide, a value needing 9000 asks for at least 1920. Since the
            // list must also lie inside the screen, its width is then exactly the screen's.
            EXPECT_GE(shown.width(), std::min(needed, screen.width()));
            EXPECT_GE(shown.width(), edit->width());
            EXPECT_TRUE(screen.contains(shown))
                << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
            // The point at the field's full height is the first pixel row below it, so the list
            // touches the field without covering it.
            EXPECT_EQ(shown.top(), edit->mapToGlobal(QPoint(0, edit->height())).y());
        });
    }
}

// The first column from `from` on where row `y` of `image` holds ink.
int FirstInk(const QImage& image, int y0, int y1, int from) {
    // Scanning column by column makes the first hit the leftmost one. A gray value under 128
    // counts as ink, which supposes dark text on a light ground; `y1` itself is not scanned, and a
    // blank strip gives -1.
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
        // The three items have none, one and two tabs before a single letter, so each letter's
        // left edge shows where that number of stops leads.
        list->addItem("A");
        list->addItem("\tB");
        list->addItem("\t\tC");
        const TDluConverter dlu(dialog.Window()->font());
        const int stop = dlu.X(32);
        testing::PumpEvents(20);  // lets the list lay out its items
        // The viewport is grabbed, not the whole list, because visualItemRect counts in viewport
        // coordinates.
        const QImage image = list->viewport()->grab().toImage();
        const QRect rows[] = {list->visualItemRect(list->item(0)),
                              list->visualItemRect(list->item(1)),
                              list->visualItemRect(list->item(2))};
        // The untabbed item gives the list's own left margin, which the checks below subtract.
        const int textLeft = FirstInk(image, rows[0].top(), rows[0].bottom(), 0);
        ASSERT_GE(textLeft, 0);
        const int b = FirstInk(image, rows[1].top(), rows[1].bottom(), 0);
        const int c = FirstInk(image, rows[2].top(), rows[2].bottom(), 0);
        // With stops 64 pixels apart and "A" starting at 3, "B" belongs near 67 and "C" near 131.
        // The letters leave different blank space at their left, hence a tolerance of one base
        // width.
        EXPECT_NEAR(b - textLeft, stop, dlu.BaseX());
        EXPECT_NEAR(c - textLeft, 2 * stop, dlu.BaseX());
    });
}

// The real message box, answered from a timer, while posted commands go on.
TEST(NestedLoops, RealMessageBoxDeliversPostedCommands) {
    TQtServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    int steps = 0;
    // The command posts itself again while the count is under 5: the first post leads to four
    // more, and the fifth run ends the chain.
    dialog.Bind(503, [&] {
        if (++steps < 5) dialog.PostCommand(503);
    });
    TAnswer answer = TAnswer::Cancel;
    std::string seenText;
    ExecuteWith(dialog, [&] {
        dialog.PostCommand(503);
        // This has to be set up before MessageBox is called, because that call does not return
        // until the box is answered.
        testing::WhenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            seenText = box->text().toStdString();
            EXPECT_EQ(box->windowTitle(), "Error");
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_EQ(box->parentWidget(), dialog.Window());
            // The box stays open until all five commands have run or 3 seconds have passed, so the
            // count can only be reached through the box's own event loop. The click on Yes
            // afterwards is what lets MessageBox return.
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

// What is not local files never reaches the form; text still goes into an edit.
TEST(Drops, OnlyLocalFilesReachTheForm) {
    TScriptedServices services;
    TDropDialog dialog(services, res::kProcessTemplate);
    // The form would take anything it is asked about, so a refusal below must come from the layer
    // before it; the empty `Asked` confirms that it was never consulted.
    dialog.Takes = [](const std::vector<std::string>&) { return true; };
    ExecuteWith(dialog, [&] {
        QMimeData remote;
        // One local file beside a remote one is refused as a whole; the local one is not passed on
        // alone.
        remote.setUrls({QUrl::fromLocalFile("/data/a.dat"), QUrl("https://example.org/b.dat")});
        QMimeData text;
        text.setText("typed.cfg");
        EXPECT_FALSE(testing::DragOnto(dialog.Window(), remote));
        EXPECT_FALSE(testing::DropOnto(dialog.Window(), remote));
        EXPECT_FALSE(testing::DragOnto(dialog.Window(), text));
        EXPECT_TRUE(dialog.Asked.empty());
        EXPECT_TRUE(dialog.Dropped.empty());

        QWidget* edit = dialog.Control(res::kProcessConfigFile);
        // The same text that the window refused is taken by the edit itself, so it ends up in the
        // field while the form's `Dropped` stays empty.
        EXPECT_TRUE(testing::DragOnto(edit, text));
        EXPECT_TRUE(testing::DropOnto(edit, text));
        EXPECT_EQ(dialog.GetText(res::kProcessConfigFile), "typed.cfg");
        EXPECT_TRUE(dialog.Dropped.empty());
    });
}

// The elided path stays on one line; the description is the screen reader's.
TEST(Controls, ElidedPathIsOneLineAndDescribed) {
    TScriptedServices services;
    TRecordingDialog dialog(services, kEveryKind);
    ExecuteWith(dialog, [&] {
        // The folder name of 200 letters makes a path far too long for an ordinary label, the case
        // where a wrapping label would break into several lines.
        dialog.SetElidedPathText(11, "/data/" + std::string(200, 'x') + "/part.cfg");
        auto* label = dialog.ControlAs<QLabel>(11);
        EXPECT_FALSE(label->wordWrap());
        dialog.SetAccessibleDescription(11, "Current file");
        EXPECT_EQ(label->accessibleDescription(), "Current file");
    });
}

TEST(Geometry, WindowIsTheTemplatesSizeInDialogUnits) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kSplashTemplate);
    ExecuteWith(dialog, [&] {
        const TRect window = dialog.WindowRect();
        const TDluConverter dlu(dialog.Window()->font());
        // The numbers 186 and 111 are the splash template's width and height in dialog units and
        // have to follow it if it is resized. Right and Bottom lie just past the window, so the
        // plain difference is the size, with no 1 to add as for QRect's edges.
        EXPECT_EQ(window.Right - window.Left, dlu.X(186));
        EXPECT_EQ(window.Bottom - window.Top, dlu.Y(111));
    });
}

}  // namespace
}  // namespace quelt::dialog_test
