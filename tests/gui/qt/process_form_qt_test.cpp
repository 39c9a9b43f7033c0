// The Process form on Qt alone: what a screen reader hears of its status
// line, and a run against Qt's real message boxes and file dialogs.

#include <QAccessible>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/process.h"
#include "platform/qt/controls.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/testing/qt_test.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "tests/gui/app/app_test_support.h"

namespace quelt {

namespace {

using testing::ExecuteWith;
using testing::PumpUntil;
using testing::TScratch;
using testing::TScriptedServices;

// The form over scripted services, as the Process form's own tests have it.
class ProcessForm : public ::testing::Test {
  protected:
    ProcessForm() {
        scratch.Write("cfg/test.cfg", testing::kConfig);
        scratch.Write("data/a.dat", testing::DataFile("12.345", "0.005"));
        std::filesystem::create_directories(scratch.Path("out"));
    }
    // Takes the data files as the field holds them: one full path, or a folder followed by file
    // names, as in "data a.dat b.dat".
    void FillDefaults(const std::string& files) {
        form.SetPathText(res::kProcessConfigFile, scratch.Text("cfg/test.cfg"));
        form.SetPathText(res::kProcessResultFile, scratch.Text("out/result.txt"));
        form.SetPathText(res::kProcessDataFiles, files);
    }
    void Click(int id) { testing::Click(form, id); }
    // A run goes on after the click that started it and needs events to be handled, so a test
    // pumps them here before it looks at the outcome.
    bool RunEnds() {
        return PumpUntil([&] { return !form.RunInProgress(); });
    }

    TScratch scratch;
    // Declared before the form, which is built on it, so that it is also destroyed after the form.
    TScriptedServices services;
    TProcess form{services, nullptr};
};

// A screen reader reads the status line's own text and hears it change.
TEST_F(ProcessForm, StatusLineIsReadAndAnnouncedAsItChanges) {
    std::vector<QString> heard;
    const TAccessibleEventWatcher before =
        WatchAccessibleEvents([&](const QAccessibleEvent& event) {
            // Other controls and other kinds of event are passed over. The label's text is copied
            // at the moment of the event, so the list keeps the successive texts and not just the
            // last.
            if (event.type() == QAccessible::NameChanged &&
                event.object() == form.Control(res::kProcessStatus))
                heard.push_back(qobject_cast<QLabel*>(event.object())->text());
        });
    ExecuteWith(form, [&] {
        QAccessibleInterface* status =
            QAccessible::queryAccessibleInterface(form.Control(res::kProcessStatus));
        ASSERT_NE(status, nullptr);
        // The fixed label goes into the description, which leaves the name free to carry the
        // changing text.
        EXPECT_EQ(status->text(QAccessible::Description), "Status");
        // The fields are still empty, so this click is refused at once and there is no run to wait
        // for.
        Click(res::kProcessButton);
        EXPECT_EQ(status->text(QAccessible::Name), "No Config File Entered");
        FillDefaults(scratch.Text("data/a.dat"));
        Click(res::kProcessButton);
        ASSERT_TRUE(RunEnds());
        EXPECT_EQ(status->text(QAccessible::Name), "Processing Complete");
    });
    // The watcher refers to the local list, so the former one is put back before the list goes. A
    // failed ASSERT in the lambda above leaves only that lambda, so this line is still reached.
    WatchAccessibleEvents(before);
    ASSERT_FALSE(heard.empty());
    // This comes from the first, refused click: the form announces the check before it reports the
    // missing config file.
    EXPECT_EQ(heard.front(), "Verifying Infomation");
    EXPECT_EQ(heard.back(), "Processing Complete");
}

// ---- The real services ----------------------------------------------------------

class ProcessFormOnQt : public ::testing::Test {
  protected:
    ProcessFormOnQt() {
        scratch.Write("cfg/test.cfg", testing::kConfig);
        scratch.Write("data/a.dat", testing::DataFile("12.345", "0.005"));
        // The file without a header makes a run stop and ask; named between two good files, it
        // shows what happens to those before and after it.
        scratch.Write("data/nohead.dat", testing::DataWithoutHeader());
        scratch.Write("data/b.dat", testing::DataFile("12.1", "-0.2"));
        std::filesystem::create_directories(scratch.Path("out"));
    }
    TScratch scratch;
    TQtServices services;
    TProcess form{services, nullptr};
};

TEST_F(ProcessFormOnQt, QuestionIsARealBoxOwnedByTheForm) {
    ExecuteWith(form, [&] {
        form.SetPathText(res::kProcessConfigFile, scratch.Text("cfg/test.cfg"));
        form.SetPathText(res::kProcessResultFile, scratch.Text("out/result.txt"));
        form.SetPathText(res::kProcessDataFiles, scratch.Text("data") + " a.dat nohead.dat b.dat");
        // Set up before the click, because the box opens during the run and the run waits for its
        // answer.
        testing::WhenModalOpens([&](TWindowHandle modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), "Error In Processing header for nohead.dat\nContinue?");
            EXPECT_EQ(box->windowTitle(), "Error");
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_EQ(box->parentWidget(), form.Window());
            EXPECT_NE(box->button(QMessageBox::Yes), nullptr);
            // The status line names the file the question is about.
            EXPECT_EQ(form.GetText(res::kProcessStatus), "Processing nohead.dat . . .");
            // No ends the run at this file, so b.dat is not processed, yet the status still reads
            // "Processing Complete". The result keeps the header row and the row of a.dat, written
            // before the question.
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        QTest::mouseClick(form.ControlAs<QPushButton>(res::kProcessButton), Qt::LeftButton);
        ASSERT_TRUE(PumpUntil([&] { return !form.RunInProgress(); }));
        EXPECT_EQ(form.GetText(res::kProcessStatus), "Processing Complete");
    });
    EXPECT_EQ(scratch.Read("out/result.txt"),
              std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\n");
}

TEST_F(ProcessFormOnQt, RunGoesOnWhileTheRealFileDialogIsOpen) {
    // Stored before the dialog opens, since this is the folder it is expected to start in.
    services.UserSettings().WriteList("ProcessForm/DataFolder", {scratch.Text("data")});
    std::string statusWhileOpen;
    ExecuteWith(form, [&] {
        form.SetPathText(res::kProcessConfigFile, scratch.Text("cfg/test.cfg"));
        form.SetPathText(res::kProcessResultFile, scratch.Text("out/result.txt"));
        form.SetPathText(res::kProcessDataFiles, scratch.Text("data") + " a.dat b.dat");
        QTest::mouseClick(form.ControlAs<QPushButton>(res::kProcessButton), Qt::LeftButton);
        testing::WhenModalOpens([&](TWindowHandle modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Select Files to Process");
            // This wait runs inside the dialog's own modal loop, so the run can finish only if it
            // does not depend on the dialog being closed. The status saved next is compared after
            // the form has ended.
            PumpUntil([&] { return !form.RunInProgress(); });
            statusWhileOpen = form.GetText(res::kProcessStatus);
            // Where the field's dialog was last left, as the user's own
            // settings file remembers it.
            EXPECT_EQ(QDir(dialog->directory()).canonicalPath().toStdString(),
                      std::filesystem::canonical(scratch.Path("data")).string());
            // Typed as a user would type it into the name field.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText("b.dat");
            // QFileDialog makes accept() protected, while QDialog has it public; the call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        // The click returns once the dialog has closed, so the field can be checked right after
        // it. The chosen path replaces the folder and two names that stood there, and the focus
        // moves on to the Process button.
        QTest::mouseClick(form.ControlAs<QPushButton>(res::kProcessBrowseFiles), Qt::LeftButton);
        EXPECT_EQ(form.GetPathText(res::kProcessDataFiles), scratch.Text("data/b.dat"));
        EXPECT_EQ(form.FocusedId(), res::kProcessButton);
    });
    EXPECT_EQ(statusWhileOpen, "Processing Complete");
    // Both rows are there although the field now names b.dat alone: the run began with the earlier
    // list and was over before the choice was accepted.
    EXPECT_EQ(scratch.Read("out/result.txt"),
              std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\nb.dat,12.1,-0.2\r\n");
}

}  // namespace
}  // namespace quelt
