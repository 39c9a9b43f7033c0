// The real services on Qt's own file dialog and message box, driven from
// inside their event loops.

#include <filesystem>
#include <ostream>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/qt/qt_services.h"
#include "platform/testing/gui_test.h"
#include "tests/support/print_case.h"
#include "tests/support/test_files.h"

namespace quelt {
namespace {

// Parameters show as their case names in test listings.
using testing_support::PrintTo;

namespace fs = std::filesystem;
using testing::WhenModalOpens;

// A temporary folder made current for one test, with a few files.
class QtFileDialog : public ::testing::Test {
  protected:
    // Every test starts with the same four files in a fresh folder, which is also the current one.
    // The old current folder is saved before the change so that TearDown can go back to it.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        saved_ = QDir::currentPath();
        // The canonical form resolves symbolic links in the temporary path, so that it can be
        // compared with the paths the dialog gives.
        folder_ = QDir(dir_.path()).canonicalPath();
        for (const char* name : {"a b.dat", "c.dat", "part.cfg", "noext"})
            testing_support::WriteBytes(fs::path(folder_.toStdString()) / name, "x");
        ASSERT_TRUE(QDir::setCurrent(folder_));
    }
    // Leaves the folder before dir_ is destroyed and removes it, since members outlive TearDown.
    void TearDown() override { QDir::setCurrent(saved_); }

    // Types `name` into the open file dialog and accepts it.
    static void Choose(QFileDialog* dialog, const QString& name) {
        // Finds the name field by the object name Qt gives it in its own dialog; a native dialog
        // has no such child.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        // QFileDialog makes accept protected, so it is called by name through the meta-object. The
        // direct connection runs it before Choose returns, and the caller can check the dialog
        // straight after.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    }

    QTemporaryDir dir_;
    QString saved_;
    QString folder_;
    TQtServices services_;
};

TEST_F(QtFileDialog, OpenStartsInTheCurrentFolderWithTheFilters) {
    const TFileRequest request{"Select Config File",
                               "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||", "cfg",
                               kHideReadOnly | kPathMustExist | kFileMustExist};
    // The callback is set before FileOpen, because that call does not return until the dialog is
    // closed.
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Select Config File");
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), folder_);
        // Each label and pattern pair becomes one Qt filter, the label followed by the pattern in
        // parentheses. The pattern *.* turns into *, which in Qt also matches names without a dot,
        // such as noext.
        EXPECT_EQ(dialog->nameFilters(),
                  QStringList({"Config Files (*.cfg) (*.cfg)", "All Files (*.*) (*)"}));
        // The dialog shows the filter texts as the program wrote them.
        EXPECT_EQ(dialog->selectedNameFilter(), "Config Files (*.cfg)");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        Choose(dialog, "part.cfg");
    });
    EXPECT_EQ(services_.FileOpen(nullptr, request), folder_.toStdString() + "/part.cfg");
}

// The folder the field's dialog was last left in; one that is gone leaves
// the dialog in the current folder.
TEST_F(QtFileDialog, OpensInTheRequestsFolderWhileItExists) {
    ASSERT_TRUE(QDir(folder_).mkdir("sub dir"));
    TFileRequest request{"Select Config File", "Config Files (*.cfg)|*.cfg||", "cfg",
                         kHideReadOnly | kPathMustExist | kFileMustExist,
                         folder_.toStdString() + "/sub dir"};
    // The first round uses the existing subfolder. The request is then pointed at a missing one,
    // so the second round expects the current folder.
    for (const QString& want : {folder_ + "/sub dir", folder_}) {
        WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), want);
            dialog->reject();
        });
        // Rejecting the dialog gives no value, not an empty path.
        EXPECT_EQ(services_.FileOpen(nullptr, request), std::nullopt);
        request.Folder = folder_.toStdString() + "/gone";
    }
}

TEST_F(QtFileDialog, MultipleSelectionGivesFolderAndQuotedNames) {
    const TFileRequest request{"Select Files to Process",
                               "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||", "dat",
                               kHideReadOnly | kPathMustExist | kFileMustExist | kMultiSelect};
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        // Qt's name field takes several files as quoted names separated by spaces.
        Choose(dialog, "\"a b.dat\" \"c.dat\"");
    });
    // The result is the folder, then the names, separated by spaces. Only a name containing a
    // space keeps its quotes: "a b.dat" does, c.dat does not.
    EXPECT_EQ(services_.FileOpen(nullptr, request), folder_.toStdString() + " \"a b.dat\" c.dat");
}

TEST_F(QtFileDialog, SaveAddsTheDefaultExtensionAndCancelGivesNothing) {
    const TFileRequest request{"Save As", "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||", "cfg",
                               kHideReadOnly | kPathMustExist | kOverwritePrompt};
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The overwrite flag in the request leaves Qt's own confirmation switched on.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // The name is typed without an extension, so "cfg" from the request is added and the
        // result ends in new.cfg.
        Choose(dialog, "new");
    });
    EXPECT_EQ(services_.FileSave(nullptr, request), folder_.toStdString() + "/new.cfg");

    WhenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(services_.FileSave(nullptr, request), std::nullopt);
}

TEST_F(QtFileDialog, FolderThatDoesNotExistIsRefused) {
    const TFileRequest request{"Select Result File",
                               "Test Files (*.txt)|*.txt|All Files (*.*)|*.*||", "",
                               kHideReadOnly | kPathMustExist | kOverwritePrompt};
    bool warned = false;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The inner callback must be in place before the bad name is entered, because accepting it
        // opens the warning and waits there until that is closed.
        WhenModalOpens([&](QWidget* warning) {
            warned = qobject_cast<QMessageBox*>(warning) != nullptr;
            qobject_cast<QDialog*>(warning)->done(0);
        });
        Choose(dialog, "nowhere/result.txt");
        // The refused name leaves the file dialog open, so a second name can be entered in the
        // same call, and that one is returned.
        EXPECT_TRUE(dialog->isVisible());
        Choose(dialog, "result.txt");
    });
    EXPECT_EQ(services_.FileSave(nullptr, request), folder_.toStdString() + "/result.txt");
    EXPECT_TRUE(warned);
}

// One message box case: what the caller asks for, the button the test presses, and the answer,
// icon and default button expected.
struct TBoxCase {
    const char* Name;
    TButtons Buttons;
    TIcon Icon;
    QMessageBox::StandardButton Press;
    TAnswer Want;
    QMessageBox::Icon WantIcon;
    QMessageBox::StandardButton WantDefault;
};

// The default is OK or Yes in each row, even where No or Cancel is pressed, so the answer must
// come from the click and not from the default.
constexpr TBoxCase kBoxes[] = {
    {"OkNoIcon", TButtons::Ok, TIcon::None, QMessageBox::Ok, TAnswer::Ok, QMessageBox::NoIcon,
     QMessageBox::Ok},
    {"YesNoQuestionNo", TButtons::YesNo, TIcon::Question, QMessageBox::No, TAnswer::No,
     QMessageBox::Question, QMessageBox::Yes},
    {"YesNoCancelCancel", TButtons::YesNoCancel, TIcon::Question, QMessageBox::Cancel,
     TAnswer::Cancel, QMessageBox::Question, QMessageBox::Yes},
    {"ExclamationYes", TButtons::YesNo, TIcon::Exclamation, QMessageBox::Yes, TAnswer::Yes,
     QMessageBox::Warning, QMessageBox::Yes},
};

// A style that puts its icons on the standard buttons of dialogs, as some
// desktops' styles do (a tick on Yes, a cross on No).
class TButtonIconStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Only this hint is overridden; every other one goes on to the wrapped style.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Each box runs under that style; the program's own style comes back after.
class QtMessageBox : public ::testing::TestWithParam<TBoxCase> {
  protected:
    void SetUp() override {
        // The name is kept, not the pointer, because QApplication deletes the old style when a new
        // one is set.
        saved_ = QApplication::style()->name();
        // The proxy owns the style it wraps, and the application owns the proxy, so nothing here
        // is deleted by hand.
        QApplication::setStyle(new TButtonIconStyle(QStyleFactory::create(saved_)));
    }
    void TearDown() override { QApplication::setStyle(QStyleFactory::create(saved_)); }

  private:
    QString saved_;
};

TEST_P(QtMessageBox, ShowsButtonsAndIconAndReturnsThePress) {
    const TBoxCase& c = GetParam();
    TQtServices services;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "File has Changed.\n Do you want to save your changes?");
        // Plain text keeps Qt from guessing at markup in the message, and the line break in it
        // stays a line break.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->windowTitle(), "Information");
        EXPECT_EQ(box->icon(), c.WantIcon);
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.WantDefault);
        // Buttons carry their text only, whatever the style offers.
        for (QAbstractButton* button : box->buttons())
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
        // The click closes the box, which lets the MessageBox call below return the matching
        // answer.
        QTest::mouseClick(box->button(c.Press), Qt::LeftButton);
    });
    EXPECT_EQ(services.MessageBox(nullptr, "File has Changed.\n Do you want to save your changes?",
                                  "Information", c.Buttons, c.Icon),
              c.Want);
}

// Runs the test once for each row of kBoxes, with CaseName supplying the name of each run.
INSTANTIATE_TEST_SUITE_P(Services, QtMessageBox, ::testing::ValuesIn(kBoxes),
                         quelt::testing_support::CaseName);

}  // namespace
}  // namespace quelt
