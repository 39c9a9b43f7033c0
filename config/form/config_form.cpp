#include "config/form/config_form.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include <QByteArray>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStringDecoder>

#include "config/config_file.h"
#include "extract/extract.h"
#include "io/os.h"
#include "platform/dialog_window.h"
#include "platform/text.h"
#include "platform/user_settings.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"

namespace quelt {
namespace {

// Texts of the form.
constexpr const char* kNoAddress = "No Address Item Entered";
constexpr const char* kNoSY = "No SY Value Entered";
constexpr const char* kNoValue = "At Least one Value item must be checked";
constexpr const char* kReplace = "Entry Already Exists.\n Do you want to replace it?";
constexpr const char* kNoSelection = "No Item Selected";
constexpr const char* kConfirmDelete = "Are you sure you want to delete this item?";
constexpr const char* kChanged = "File has Changed.\n Do you want to save your changes?";
constexpr const char* kNoRecords = "No Records to Save ";
constexpr const char* kOpenError = "File open error";
constexpr const char* kError = "Error";
constexpr const char* kInformation = "Information";
constexpr const char* kMessage = "Message";
constexpr const char* kConfirm = "Confirm";

constexpr const char* kConfigFilter = "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||";
constexpr const char* kConfigExt = "cfg";

// User settings: the folders the open and save dialogs were last left in,
// the files last opened or saved.
constexpr const char* kOpenFolderKey = "ConfigurationForm/OpenFolder";
constexpr const char* kSaveFolderKey = "ConfigurationForm/SaveFolder";
constexpr const char* kRecentFilesKey = "ConfigurationForm/RecentFiles";

constexpr std::size_t kAddressLength = 4;
constexpr std::size_t kSYLength = 2;

// The value boxes by value kind, in the order of an entry line's flags
// (ACT, NOM, UTOL, LTOL, DEV, EXC); the boxes stand in another order.
constexpr int kBoxOfKind[kValueKinds] = {
    res::kConfigActual,   res::kConfigNominal,   res::kConfigUpperTol,
    res::kConfigLowerTol, res::kConfigDeviation, res::kConfigException,
};

// Column captions over the list, from the second field on; each field of a
// line is drawn from the left edge of its caption.
constexpr std::string_view kColumnCaptions[] = {"SY ", "ACT", "NOM", "UTOL", "LTOL", "DEV", "EXC"};

bool IsUtf8(std::string_view bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text =
        decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

QByteArray ToByteArray(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ItemBytes(const QListWidgetItem* item) {
    return item->data(Qt::UserRole).toByteArray().toStdString();
}

}  // namespace

TConfig::TConfig(TServices& services, QWidget* parent)
    : TDialog(services, parent, res::kConfigTemplate), CurrentFileName(kUntitled) {
    Bind(res::kConfigEnter, &TConfig::CmEnter);
    Bind(res::kConfigDelete, &TConfig::CmDelete);
    Bind(res::kConfigClear, &TConfig::CmClear);
    Bind(res::kConfigHelp, &TConfig::CmHelp);
    BindNotify(res::kConfigList, TNotify::SelChange, &TConfig::CmSelChange);
    BindNotify(res::kConfigList, TNotify::DoubleClick, &TConfig::CmLoadLine);
    Bind(res::kCmFileNew, &TConfig::CmFileNew);
    Bind(res::kCmFileOpen, &TConfig::CmFileOpen);
    Bind(res::kCmFileSave, &TConfig::CmFileSave);
    Bind(res::kCmFileSaveAs, &TConfig::CmFileSaveAs);
    Bind(res::kCmConfigExit, &TConfig::CmExit);
    for (int i = 0; i < res::kRecentFileCount; ++i)
        Bind(res::kCmFileRecentFirst + i, [this, i] { CmFileRecent(static_cast<std::size_t>(i)); });
}

TConfig::~TConfig() = default;

std::vector<std::string> TConfig::EntryLines() const {
    std::vector<std::string> lines;
    if (QListWidget* list = List())
        for (int i = 0; i < list->count(); ++i) lines.push_back(ItemBytes(list->item(i)));
    return lines;
}

// ---- Set-up and closing ----------------------------------------------------

void TConfig::SetupWindow() {
    CurrentFileName = kUntitled;
    ChangedFlag = 0;
    Charset = TCharset::Utf8;
    DescriptionRead.clear();
    DescriptionShown.clear();
    if (auto* name = ControlAs<QLabel>(res::kConfigFileName)) name->setWordWrap(false);
    ShowFileName();
    ShowRecentFiles();

    // Tab stops under the column captions.
    if (QListWidget* list = List()) {
        std::vector<int> stops;
        const TDialogTemplate& t = *Template();
        for (std::size_t i = 0; i < t.Controls.size(); ++i) {
            const TControlTemplate& c = t.Controls[i];
            if (c.Kind != TControlKind::Static || c.Id != -1) continue;
            if (std::find(std::begin(kColumnCaptions), std::end(kColumnCaptions), c.Text) ==
                std::end(kColumnCaptions))
                continue;
            if (QWidget* caption = ControlAt(i)) stops.push_back(caption->x() - list->x());
        }
        std::sort(stops.begin(), stops.end());
        if (auto* tabs = qobject_cast<TTabDelegate*>(list->itemDelegate()))
            tabs->SetStops(std::move(stops));
        // Entry lines end under the last caption: nothing to scroll sideways.
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

bool TConfig::CanClose() {
    if (ChangedFlag == 0) return true;
    return ChangePrompt();
}

void TConfig::CmExit() {
    CloseWindow();
}

// ---- Entry form and list ---------------------------------------------------

void TConfig::CmEnter() {
    ChangedFlag = 1;

    std::string taken = FieldBytes(res::kConfigAddress, kAddressLength);
    if (taken.empty()) {
        MessageBox(kNoAddress, kError);
        SetFocus(res::kConfigAddress);
        return;
    }
    char address[kAddressLength + 1] = {};
    std::memcpy(address, taken.data(), taken.size());
    {
        TExtract extract;
        extract.RightJustify(address, kAddressLength, taken.size());
    }

    const std::string sy = FieldBytes(res::kConfigSY, kSYLength);
    if (sy.empty()) {
        MessageBox(kNoSY, kError);
        SetFocus(res::kConfigSY);
        return;
    }
    if (std::none_of(std::begin(kBoxOfKind), std::end(kBoxOfKind),
                     [this](int box) { return IsChecked(box); })) {
        MessageBox(kNoValue, kError);
        SetFocus(res::kConfigActual);
        return;
    }

    // The same entry: the same address and SY as whole fields, letters
    // without regard to case; the flags play no part.
    const std::string key = std::string(address) + '\t' + sy + '\t';
    std::string line = key;
    for (int kind = 0; kind < kValueKinds; ++kind) {
        line += IsChecked(kBoxOfKind[kind]) ? 'X' : ' ';
        if (kind + 1 < kValueKinds) line += '\t';
    }

    QListWidget* list = List();
    QListWidgetItem* found = nullptr;
    for (int i = 0; i < list->count() && !found; ++i) {
        const std::string other = ItemBytes(list->item(i));
        if (other.size() >= key.size() &&
            CompareEntryLines(std::string_view(other).substr(0, key.size()), key) == 0)
            found = list->item(i);
    }
    if (found) {
        if (MessageBox(kReplace, kInformation, TButtons::YesNo, TIcon::Question) != TAnswer::Yes)
            return;
        delete list->takeItem(list->row(found));
    }
    AddLine(std::move(line));
    ClearForm();
}

void TConfig::ClearForm() {
    SetText(res::kConfigAddress, "");
    SetText(res::kConfigSY, "");
    for (int box : kBoxOfKind) SetCheck(box, false);
    if (QListWidget* list = List()) {
        list->clearSelection();
        list->setCurrentRow(-1);
    }
    Enable(res::kConfigDelete, false);
    SetFocus(res::kConfigAddress);
}

void TConfig::CmClear() {
    ClearForm();
    SetButtonStyle(res::kConfigClear, TButtonStyle::Push);
    SetButtonStyle(res::kConfigEnter, TButtonStyle::DefPush);
}

void TConfig::CmSelChange() {
    Enable(res::kConfigDelete);
}

void TConfig::CmLoadLine() {
    ChangedFlag = 1;
    QListWidgetItem* item = SelectedItem();
    if (!item) {
        MessageBox(kNoSelection, kMessage);
        SetFocus(res::kConfigAddress);
        return;
    }
    // The line's fields by position. A hand-made line may be shorter than the
    // layout or hold no TAB; what it lacks loads as empty and unchecked.
    const std::string line = ItemBytes(item);
    const std::size_t tab = std::min(line.find('\t'), line.size());

    char address[kEntryLineLength + 1] = {};
    line.copy(address, std::min(tab, kEntryLineLength));
    {
        TExtract extract;
        extract.StripBlanks(address, 5);
    }

    const std::size_t syAt = std::min(tab + 1, line.size());
    const std::size_t syLength = syAt + 1 < line.size() && line[syAt + 1] == '\t' ? 1 : kSYLength;
    const std::string sy = line.substr(syAt, syLength);

    // Counting from the TAB after the SY value, the 1st, 3rd, ... 11th
    // characters are the flags.
    const std::size_t flagTab = syAt + syLength;
    for (int kind = 0; kind < kValueKinds; ++kind) {
        const std::size_t at = flagTab + 1 + 2 * static_cast<std::size_t>(kind);
        SetCheck(kBoxOfKind[kind], at < line.size() && line[at] == 'X');
    }
    if (auto* edit = ControlAs<QLineEdit>(res::kConfigAddress)) edit->setText(Decode(address));
    if (auto* edit = ControlAs<QLineEdit>(res::kConfigSY)) edit->setText(Decode(sy));
    SetFocus(res::kConfigAddress);
}

void TConfig::CmDelete() {
    ChangedFlag = 1;
    if (QListWidgetItem* item = SelectedItem()) {
        if (MessageBox(kConfirmDelete, kConfirm, TButtons::YesNo, TIcon::Question) ==
            TAnswer::Yes) {
            QListWidget* list = List();
            delete list->takeItem(list->row(item));
            list->clearSelection();
            list->setCurrentRow(-1);
            Enable(res::kConfigDelete, false);
        }
    } else {
        MessageBox(kNoSelection, kMessage);
    }
    SetButtonStyle(res::kConfigDelete, TButtonStyle::Push);
    SetButtonStyle(res::kConfigEnter, TButtonStyle::DefPush);
    SetFocus(res::kConfigAddress);
}

void TConfig::CmHelp() {
    ShowHelp(res::kHelpContextConfig, res::kConfigHelp, res::kConfigEnter);
}

// ---- File menu -------------------------------------------------------------

bool TConfig::ChangePrompt() {
    if (ChangedFlag == 0) return true;
    switch (MessageBox(kChanged, kInformation, TButtons::YesNoCancel, TIcon::Question)) {
        case TAnswer::Yes:
            // The entries are given up only once they are in a file: a save
            // dialog cancelled or a failed write stops the command.
            return CurrentFileName == kUntitled ? SaveAs() : Save();
        case TAnswer::No:
            return true;
        default:
            return false;
    }
}

void TConfig::NewForm() {
    ClearForm();
    ChangedFlag = 0;
    List()->clear();
    CurrentFileName = kUntitled;
    ShowFileName();
    Charset = TCharset::Utf8;
    SetDescription(" ");
}

void TConfig::CmFileNew() {
    if (!ChangePrompt()) return;
    NewForm();
}

void TConfig::CmFileOpen() {
    // A No at the prompt discards the entries only when a file is chosen.
    if (!ChangePrompt()) return;
    TUserSettings& settings = Services().UserSettings();
    const std::optional<std::string> path = Services().FileOpen(
        Window(), {"", kConfigFilter, kConfigExt, kFileMustExist | kPathMustExist | kHideReadOnly,
                   LastFolder(settings, kOpenFolderKey)});
    if (!path) return;
    RememberFolderOf(settings, kOpenFolderKey, *path);
    OpenChosen(*path);
}

// A file of the list that is gone says so and leaves the list; the others
// open as File / Open opens them, through the change prompt.
void TConfig::CmFileRecent(std::size_t index) {
    const std::vector<std::string> recent = Services().UserSettings().ReadList(kRecentFilesKey);
    if (index >= recent.size()) return;
    const std::string path = recent[index];
    std::error_code ec;
    if (!std::filesystem::exists(os::PathFromBytes(path), ec)) {
        ForgetValue(Services().UserSettings(), kRecentFilesKey, path);
        ShowRecentFiles();
        MessageBox(kOpenError, kError);
        return;
    }
    OpenFile(path);
}

bool TConfig::CanDrop(const std::vector<std::string>& paths) const {
    return IsOneConfigFile(paths);
}

void TConfig::Drop(const std::vector<std::string>& paths) {
    OpenFile(paths.front());
}

void TConfig::OpenFile(const std::string& path) {
    if (!IsOpen() || !ChangePrompt()) return;
    OpenChosen(path);
}

void TConfig::OpenChosen(const std::string& path) {
    NewForm();
    CurrentFileName = path;
    ShowFileName();
    ReadFile();
    ChangedFlag = 0;
}

void TConfig::CmFileSave() {
    Save();
}

void TConfig::CmFileSaveAs() {
    SaveAs();
}

bool TConfig::Save() {
    if (CurrentFileName == kUntitled) return SaveAs();
    return SaveLines();
}

bool TConfig::SaveAs() {
    if (List()->count() == 0) {
        MessageBox(kNoRecords, kError);
        return false;
    }
    TUserSettings& settings = Services().UserSettings();
    const std::optional<std::string> path = Services().FileSave(
        Window(), {"", kConfigFilter, kConfigExt, kOverwritePrompt | kPathMustExist | kHideReadOnly,
                   LastFolder(settings, kSaveFolderKey)});
    if (!path) return false;
    RememberFolderOf(settings, kSaveFolderKey, *path);
    CurrentFileName = *path;
    ShowFileName();
    return SaveLines();
}

bool TConfig::SaveLines() {
    if (List()->count() == 0) {
        MessageBox(kNoRecords, kError);
        SetFocus(res::kConfigAddress);
        return false;
    }
    const bool written = WriteFile();
    // The flag stays set when the file could not be written.
    if (written) {
        ChangedFlag = 0;
        RememberRecentFile();
    }
    SetFocus(res::kConfigAddress);
    return written;
}

bool TConfig::WriteFile() {
    bool written = false;
    {
        TWaitCursor wait(Services());
        written = WriteConfigFile(CurrentFileName, DescriptionBytes(), EntryLines());
    }
    if (!written) MessageBox(kOpenError, kError);
    return written;
}

void TConfig::ReadFile() {
    TConfigFile file;
    bool read = false;
    {
        TWaitCursor wait(Services());
        read = ReadConfigFile(CurrentFileName, file);
        if (read) {
            const bool utf8 = IsUtf8(file.Description) &&
                              std::all_of(file.Lines.begin(), file.Lines.end(),
                                          [](const std::string& l) { return IsUtf8(l); });
            Charset = utf8 ? TCharset::Utf8 : TCharset::Latin1;
            SetDescription(std::move(file.Description));
            // Sorting stably is inserting each line after the equal lines
            // already listed, as the list does line by line.
            std::stable_sort(file.Lines.begin(), file.Lines.end(), EntryLineLess);
            QListWidget* list = List();
            for (std::string& line : file.Lines) {
                auto* item = new QListWidgetItem(Decode(line));
                item->setData(Qt::UserRole, ToByteArray(line));
                list->addItem(item);
            }
        }
    }
    if (read)
        RememberRecentFile();
    else
        MessageBox(kOpenError, kError);
}

void TConfig::ShowFileName() {
    auto* label = ControlAs<QLabel>(res::kConfigFileName);
    if (!label) return;
    const QString name = QStringFromPath(CurrentFileName);
    // A long path loses its middle on the form; the tooltip shows it whole.
    SetControlText(label, label->fontMetrics().elidedText(name, Qt::ElideMiddle, label->width()));
    const bool titled = CurrentFileName != kUntitled;
    label->setToolTip(titled ? name : QString());
    label->setAccessibleDescription(titled ? name : QString());
}

// ---- Recent files ----------------------------------------------------------

void TConfig::RememberRecentFile() {
    // Kept whole, so that the entry still names the file from another folder.
    std::error_code ec;
    const std::filesystem::path whole =
        std::filesystem::absolute(os::PathFromBytes(CurrentFileName), ec);
    if (ec) return;
    RememberValue(Services().UserSettings(), kRecentFilesKey, os::BytesFromPath(whole),
                  res::kRecentFileCount);
    ShowRecentFiles();
}

// "&1 /data/part.cfg", ...: the number is the entry's mnemonic.
void TConfig::ShowRecentFiles() {
    const std::vector<std::string> recent = Services().UserSettings().ReadList(kRecentFilesKey);
    std::vector<TMenuEntry> entries;
    for (std::size_t i = 0; i < recent.size() && i < res::kRecentFileCount; ++i) {
        QString text = QStringFromPath(recent[i]);
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        entries.push_back({res::kCmFileRecentFirst + static_cast<int>(i),
                           Utf8FromQString(QStringLiteral("&%1 %2").arg(i + 1).arg(text))});
    }
    SetSubmenu(res::kCmFileRecent, entries);
}

// ---- Helpers ---------------------------------------------------------------

QListWidget* TConfig::List() const {
    return ControlAs<QListWidget>(res::kConfigList);
}

QListWidgetItem* TConfig::SelectedItem() const {
    QListWidget* list = List();
    if (!list) return nullptr;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

// Puts `line` after every line that sorts before it or equal to it.
void TConfig::AddLine(std::string line) {
    QListWidget* list = List();
    int low = 0;
    int high = list->count();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (CompareEntryLines(ItemBytes(list->item(mid)), line) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    auto* item = new QListWidgetItem(Decode(line));
    item->setData(Qt::UserRole, ToByteArray(line));
    list->insertItem(low, item);
}

std::string TConfig::DescriptionBytes() const {
    auto* edit = ControlAs<QLineEdit>(res::kConfigDescription);
    if (!edit || edit->text() == DescriptionShown) return DescriptionRead;
    return FieldBytes(res::kConfigDescription, kDescriptionLength);
}

void TConfig::SetDescription(std::string bytes) {
    DescriptionRead = std::move(bytes);
    if (auto* edit = ControlAs<QLineEdit>(res::kConfigDescription)) {
        edit->setText(Decode(DescriptionRead));
        edit->setCursorPosition(0);
        DescriptionShown = edit->text();
    }
}

// The field's text as bytes of the form's character set: as many whole
// characters as fit in `limit` bytes. Latin-1 shows a character it lacks as '?'.
std::string TConfig::FieldBytes(int id, std::size_t limit) const {
    auto* edit = ControlAs<QLineEdit>(id);
    if (!edit) return {};
    const QString text = edit->text();
    std::string bytes;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        std::string piece;
        if (Charset == TCharset::Utf8) {
            piece = text.mid(i, length).toUtf8().toStdString();
        } else {
            const char16_t c = text[i].unicode();
            piece.assign(1, length == 1 && c <= 0xFF ? static_cast<char>(c) : '?');
        }
        if (bytes.size() + piece.size() > limit) break;
        bytes += piece;
        i += length;
    }
    return bytes;
}

QString TConfig::Decode(std::string_view bytes) const {
    if (Charset == TCharset::Latin1)
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QStringFromContent(bytes);
}

}  // namespace quelt
