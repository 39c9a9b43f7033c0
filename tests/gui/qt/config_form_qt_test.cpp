// The Configuration form on Qt alone: where its list draws the fields of a
// line, and what a screen reader hears of the file name.

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/controls.h"
#include "platform/qt/testing/qt_test.h"
#include "platform/qt/text.h"
#include "tests/gui/config/config_form_fixture.h"

namespace quelt::config_test {
namespace {

class EntryFormTest : public ConfigFormFixture {
  protected:
    QListWidget* List() const { return form.ControlAs<QListWidget>(res::kConfigList); }
    // Opens a file of `lines`, so the form starts with them.
    void OpenLines(const std::vector<std::string>& lines) {
        Open(Put("seed.cfg", FileText("seed", lines)));
        ASSERT_EQ(form.EntryLines(), lines);
    }
};

// Each field of a listed line starts under the left edge of its caption.
TEST_F(EntryFormTest, FieldsStandUnderTheirColumnCaptions) {
    RunForm([&] {
        OpenLines({"9999\tAB\tX\tX\tX\tX\tX\tX"});
        List()->clearSelection();
        testing::PumpEvents(50);  // lets the list lay out its items
        const QImage image = List()->viewport()->grab().toImage();
        const QRect row = List()->visualItemRect(List()->item(0));
        // Columns of the row with dark pixels, grouped where at least 4 blank
        // columns lie between them.
        std::vector<int> starts;
        int lastInk = -100;
        for (int x = 0; x < image.width(); ++x) {
            bool ink = false;
            for (int y = row.top(); y <= row.bottom() && !ink; ++y)
                ink = qGray(image.pixel(x, y)) < 128;
            if (!ink) continue;
            if (x - lastInk > 4) starts.push_back(x);
            lastInk = x;
        }
        std::vector<int> captions;
        const TDialogTemplate& t = *form.Template();
        for (std::size_t i = 0; i < t.Controls.size(); ++i) {
            const TControlTemplate& c = t.Controls[i];
            if (c.Kind == TControlKind::Static && c.Rect.Y == 144 && c.Text != "ADR") {
                QWidget* caption = form.ControlAt(i);
                captions.push_back(
                    List()->viewport()->mapFrom(caption->parentWidget(), caption->pos()).x());
            }
        }
        ASSERT_EQ(captions.size(), 7u);
        ASSERT_EQ(starts.size(), 8u);  // the address, then one field per caption
        for (std::size_t i = 0; i < captions.size(); ++i)
            EXPECT_NEAR(starts[i + 1], captions[i], 3) << "field " << i + 1;
    });
}

class FileCommandTest : public ConfigFormFixture {
  protected:
    QLabel* NameLabel() const { return form.ControlAs<QLabel>(res::kConfigFileName); }
};

// A screen reader reads the name shown and hears when it changes.
TEST_F(FileCommandTest, FileNameIsReadAndAnnouncedAsItChanges) {
    int announced = 0;
    const TAccessibleEventWatcher before =
        WatchAccessibleEvents([&](const QAccessibleEvent& event) {
            if (event.type() == QAccessible::NameChanged && event.object() == NameLabel())
                ++announced;
        });
    RunForm([&] {
        QAccessibleInterface* name = QAccessible::queryAccessibleInterface(NameLabel());
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(QAccessible::Name), "Untitled");
        EnterEntry("12", "Z", {kActual});
        services.ExpectFileSave(kSaveRequest, {Path("part.cfg")});
        form.Dispatch(res::kCmFileSaveAs);
        EXPECT_EQ(name->text(QAccessible::Name), NameLabel()->text());
        EXPECT_EQ(name->text(QAccessible::Description), QStringFromPath(Path("part.cfg")));
        EXPECT_EQ(announced, 2);  // "Untitled" at the opening, then the name
    });
    WatchAccessibleEvents(before);
}

}  // namespace
}  // namespace quelt::config_test
