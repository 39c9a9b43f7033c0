/*
 * Carries out the program's requests for message boxes, file dialogs, settings, help, the wait
 * cursor and opening documents by means of Qt. FileOpen and FileSave share RunFileDialog, which
 * sets up a dialog from the request, runs it and turns the choice back into a string, or into
 * nullopt when the user cancels. Message boxes and file dialogs block in exec until they are
 * answered. Text and paths are converted on the way into Qt, and paths again on the way out.
 */
#include "platform/qt/qt_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "platform/file_dialog.h"
#include "platform/qt/file_filter.h"
#include "platform/qt/text.h"
#include "platform/settings.h"

namespace quelt {

namespace {

// The file dialog with the folder check the old dialogs made: with
// kPathMustExist a name in a folder that does not exist is refused and the
// dialog stays open.
class TFileDialog : public QFileDialog {
  public:
    TFileDialog(QWidget* parent, const QString& caption, bool pathMustExist)
        : QFileDialog(parent, caption), pathMustExist_(pathMustExist) {}

    void accept() override {
        if (pathMustExist_) {
            const QStringList files = selectedFiles();
            // The first name alone is tested, by its folder: for /a/b/c.txt that is /a/b.
            // Returning before the base accept is what keeps the dialog open, with the entry there
            // to correct.
            if (!files.isEmpty() && !QFileInfo(files.front()).absoluteDir().exists()) {
                QMessageBox::warning(this, windowTitle(),
                                     tr("The folder of \"%1\" does not exist.").arg(files.front()));
                return;
            }
        }
        QFileDialog::accept();
    }

  private:
    bool pathMustExist_;
};

}  // namespace

TQtServices::TQtServices(std::string settingsFile) : settingsFile_(std::move(settingsFile)) {}

TAnswer TQtServices::MessageBox(TWindowHandle owner, const std::string& text,
                                const std::string& caption, TButtons buttons, TIcon icon) {
    QMessageBox box(owner);
    // Left to itself, Qt guesses whether a text is rich text; a message holding something like <b>
    // would then lose it as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringFromUtf8(text));
    box.setWindowTitle(QStringFromUtf8(caption));
    switch (icon) {
        case TIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case TIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case TIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case TIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case TIcon::Stop:
            box.setIcon(QMessageBox::Critical);
            break;
    }
    QPushButton* first = nullptr;
    switch (buttons) {
        case TButtons::Ok:
            first = box.addButton(QMessageBox::Ok);
            // With this, Escape and the window's close button answer Ok.
            box.setEscapeButton(first);
            break;
        // No escape button is named here: Qt takes the only button with the No role, so Escape
        // answers No.
        case TButtons::YesNo:
            first = box.addButton(QMessageBox::Yes);
            box.addButton(QMessageBox::No);
            break;
        case TButtons::YesNoCancel:
            first = box.addButton(QMessageBox::Yes);
            box.addButton(QMessageBox::No);
            box.setEscapeButton(box.addButton(QMessageBox::Cancel));
            break;
    }
    // The first button added is Ok or Yes, so Enter gives the affirmative answer.
    box.setDefaultButton(first);
    // The style may draw icons on standard buttons (a green tick on Yes, a
    // red cross on No); no other button of the program has one.
    for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok:
            return TAnswer::Ok;
        case QMessageBox::Yes:
            return TAnswer::Yes;
        case QMessageBox::No:
            return TAnswer::No;
        case QMessageBox::Cancel:
            return TAnswer::Cancel;
        default:
            break;
    }
    // Closed without a button (only the watchdog of the tests does that).
    return buttons == TButtons::Ok ? TAnswer::Ok
                                   : (buttons == TButtons::YesNo ? TAnswer::No : TAnswer::Cancel);
}

std::optional<std::string> TQtServices::RunFileDialog(TWindowHandle owner,
                                                      const TFileRequest& request,
                                                      TFileDialogKind kind) {
    TFileDialog dialog(owner, QStringFromUtf8(request.Title), request.Options & kPathMustExist);
    // Qt's own dialog calls accept before it closes, which lets TFileDialog refuse a name.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QString folder = QStringFromPath(request.Folder);
    // An empty folder, a missing one or a path that names a file falls back to the current
    // directory.
    dialog.setDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder
                                                                       : QDir::currentPath());
    const QStringList filters = NameFiltersFromFilter(request.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
    }
    // The suffix is added to a name typed without one: with "txt", "notes" becomes "notes.txt".
    if (!request.DefaultExt.empty()) dialog.setDefaultSuffix(QStringFromUtf8(request.DefaultExt));
    if (kind == TFileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The two flags have opposite senses, hence the negation: with kOverwritePrompt set, Qt
        // asks before an existing file is chosen.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.Options & kOverwritePrompt));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // The order decides: kMultiSelect wins over kFileMustExist, and ExistingFiles asks for
        // existing names even when kFileMustExist is not set.
        if (request.Options & kMultiSelect)
            dialog.setFileMode(QFileDialog::ExistingFiles);
        else if (request.Options & kFileMustExist)
            dialog.setFileMode(QFileDialog::ExistingFile);
        else
            dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<std::string> paths;
    for (const QString& file : dialog.selectedFiles())
        paths.push_back(PathFromQString(QDir::toNativeSeparators(file)));
    if (paths.empty()) return std::nullopt;
    // The flag, not the number of files, decides the form of the result: a single file picked
    // under kMultiSelect still goes through FormatFileSelection. The caller has to read the string
    // by the options it passed.
    if (request.Options & kMultiSelect) return FormatFileSelection(paths);
    return paths.front();
}

std::optional<std::string> TQtServices::FileOpen(TWindowHandle owner, const TFileRequest& request) {
    return RunFileDialog(owner, request, TFileDialogKind::Open);
}

std::optional<std::string> TQtServices::FileSave(TWindowHandle owner, const TFileRequest& request) {
    return RunFileDialog(owner, request, TFileDialogKind::Save);
}

std::string TQtServices::ReadSetting(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) {
    // The qualified name reaches the free function; the plain name would find this class's own
    // three-argument member.
    return quelt::ReadSetting(section, key, defaultValue, settingsFile_);
}

void TQtServices::Help(QWidget*, const std::string& helpFile, THelpCommand command, int context) {
    help_.Show(helpFile, command, context);
}

void TQtServices::BeginWaitCursor() {
    // Qt keeps override cursors on a stack, so each call needs its own EndWaitCursor: after two
    // begins and one end the wait cursor still shows.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TQtServices::EndWaitCursor() {
    QApplication::restoreOverrideCursor();
}

std::unique_ptr<TServices> MakeDesktopServices() {
    return std::make_unique<TQtServices>();
}

bool TQtServices::OpenDocument(const std::string& path) {
    // fromLocalFile keeps characters such as # as part of the file name, where a parsed URL would
    // cut the path there. True means that the request was handed on, not that a program has shown
    // the document.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QStringFromPath(path)));
}

}  // namespace quelt
