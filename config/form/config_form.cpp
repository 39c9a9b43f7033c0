#include "config/form/config_form.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStringDecoder>

#include "config/config_file.h"
#include "config/entry_list.h"
#include "config/features.h"
#include "config/form/import_dialog.h"
#include "io/os.h"
#include "platform/qt/control_cast.h"
#include "platform/qt/controls.h"
#include "platform/qt/dialog_window.h"
#include "platform/qt/text.h"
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
constexpr const char* kChangedOnDisk =
    "The Config File has changed since it was opened. Replace it?";
constexpr const char* kError = "Error";
constexpr const char* kInformation = "Information";
constexpr const char* kMessage = "Message";
constexpr const char* kConfirm = "Confirm";
constexpr const char* kTooManyEntries = "Too Many Entries: a Config File holds at most 9999";
static_assert(kMaxConfigEntries == 9999, "the text names the limit");

constexpr const char* kConfigFilter = "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||";
constexpr const char* kConfigExt = "cfg";
constexpr const char* kDataFilter = "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||";
constexpr const char* kDataExt = "dat";
constexpr const char* kImportTitle = "Import Features from Data File";

// User settings: the folders the open and save dialogs were last left in,
// the files last opened or saved.
constexpr const char* kOpenFolderKey = "ConfigurationForm/OpenFolder";
constexpr const char* kSaveFolderKey = "ConfigurationForm/SaveFolder";
constexpr const char* kRecentFilesKey = "ConfigurationForm/RecentFiles";

// Column captions over the list, from the second field on: the SY's, then
// each value kind's name. Each field of a line is drawn from the left edge
// of its caption.
constexpr std::string_view kSYCaption = "SY ";

bool IsColumnCaption(std::string_view text) {
    if (text == kSYCaption) return true;
    for (int kind = 0; kind < kValueKinds; ++kind)
        if (KindInfo(kind).Name == text) return true;
    return false;
}

// Each value kind's box: the template's check box with the kind's label.
std::array<int, kValueKinds> KindBoxesOf(const TDialogTemplate& t) {
    std::array<int, kValueKinds> boxes{};
    for (int kind = 0; kind < kValueKinds; ++kind)
        for (const TControlTemplate& c : t.Controls)
            if (c.Kind == TControlKind::CheckBox && c.Text == KindInfo(kind).Label)
                boxes[static_cast<std::size_t>(kind)] = c.Id;
    return boxes;
}

bool IsUtf8(std::string_view bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text =
        decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

}  // namespace

TConfig::TConfig(TServices& services, TWindowHandle parent)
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
    Bind(res::kCmFileImportFeatures, &TConfig::CmFileImportFeatures);
    for (int i = 0; i < res::kRecentFileCount; ++i)
        Bind(res::kCmFileRecentFirst + i, [this, i] { CmFileRecent(static_cast<std::size_t>(i)); });
}

TConfig::~TConfig() = default;

std::vector<std::string> TConfig::EntryLines() const {
    if (!List()) return {};
    return Entries.Lines();
}

// ---- Set-up and closing ----------------------------------------------------

void TConfig::SetupWindow() {
    CurrentFileName = kUntitled;
    ChangedFlag = 0;
    Charset = TCharset::Utf8;
    DescriptionRead.clear();
    DescriptionShown.clear();
    Entries.Clear();
    ImportedNames.clear();
    if (auto* name = ControlAs<QLabel>(res::kConfigFileName)) name->setWordWrap(false);
    ShowFileName();
    ShowRecentFiles();

    const TDialogTemplate& t = *Template();
    KindBoxes = KindBoxesOf(t);

    // Tab stops under the column captions.
    if (QListWidget* list = List()) {
        std::vector<int> stops;
        for (std::size_t i = 0; i < t.Controls.size(); ++i) {
            const TControlTemplate& c = t.Controls[i];
            if (c.Kind != TControlKind::Static || c.Id != -1 || !IsColumnCaption(c.Text)) continue;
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

    TEntryFields fields;
    fields.Address = FieldBytes(res::kConfigAddress, kEntryAddressLength);
    if (fields.Address.empty()) {
        MessageBox(kNoAddress, kError);
        SetFocus(res::kConfigAddress);
        return;
    }
    fields.SY = FieldBytes(res::kConfigSY, kEntrySYLength);
    if (fields.SY.empty()) {
        MessageBox(kNoSY, kError);
        SetFocus(res::kConfigSY);
        return;
    }
    for (int kind = 0; kind < kValueKinds; ++kind)
        fields.Wanted[static_cast<std::size_t>(kind)] = IsChecked(BoxOf(kind));
    if (!fields.AnyWanted()) {
        MessageBox(kNoValue, kError);
        SetFocus(res::kConfigActual);
        return;
    }

    const std::size_t found = Entries.Find(fields.Address, fields.SY);
    if (found != TEntryList::npos) {
        if (MessageBox(kReplace, kInformation, TButtons::YesNo, TIcon::Question) != TAnswer::Yes)
            return;
        RemoveLine(found);
    }
    AddLine(FormatEntryLine(fields));
    ClearForm();
}

void TConfig::ClearForm() {
    SetText(res::kConfigAddress, "");
    SetText(res::kConfigSY, "");
    for (int box : KindBoxes) SetCheck(box, false);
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
    const TEntryFields fields = ParseEntryLine(Entries.Line(RowOf(item)));
    for (int kind = 0; kind < kValueKinds; ++kind)
        SetCheck(BoxOf(kind), fields.Wanted[static_cast<std::size_t>(kind)]);
    if (auto* edit = ControlAs<QLineEdit>(res::kConfigAddress))
        edit->setText(Decode(fields.Address));
    if (auto* edit = ControlAs<QLineEdit>(res::kConfigSY)) edit->setText(Decode(fields.SY));
    SetFocus(res::kConfigAddress);
}

void TConfig::CmDelete() {
    ChangedFlag = 1;
    if (QListWidgetItem* item = SelectedItem()) {
        if (MessageBox(kConfirmDelete, kConfirm, TButtons::YesNo, TIcon::Question) ==
            TAnswer::Yes) {
            RemoveLine(RowOf(item));
            QListWidget* list = List();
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
    Entries.Clear();
    CurrentFileName = kUntitled;
    FileState = TFileState{};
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

// One config file opens; one other file is taken for a data file whose
// features are imported.
bool TConfig::CanDrop(const std::vector<std::string>& paths) const {
    if (paths.size() != 1) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(os::PathFromBytes(paths.front()), ec);
}

void TConfig::Drop(const std::vector<std::string>& paths) {
    if (IsOneConfigFile(paths))
        OpenFile(paths.front());
    else
        ImportFeaturesFrom(paths.front());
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
    return SaveLines(true);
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
    // The file dialog has asked before a file is replaced.
    return SaveLines(false);
}

bool TConfig::SaveLines(bool checkFile) {
    if (List()->count() == 0) {
        MessageBox(kNoRecords, kError);
        SetFocus(res::kConfigAddress);
        return false;
    }
    const bool written = WriteFile(checkFile);
    // The flag stays set when the file could not be written.
    if (written) {
        ChangedFlag = 0;
        RememberRecentFile();
    }
    SetFocus(res::kConfigAddress);
    return written;
}

bool TConfig::WriteFile(bool checkFile) {
    const std::string description = DescriptionBytes();
    const std::vector<std::string> lines = EntryLines();
    std::optional<TFileState> expected;
    if (checkFile) expected = FileState;
    for (;;) {
        TFileState found;
        std::string reason;
        TConfigSave saved = TConfigSave::Failed;
        {
            TWaitCursor wait(Services());
            saved = SaveConfigFile(CurrentFileName, description, lines,
                                   expected ? &*expected : nullptr, found, reason);
        }
        if (saved == TConfigSave::Saved) {
            FileState = std::move(found);
            return true;
        }
        if (saved == TConfigSave::Failed) {
            MessageBox(reason.empty() ? kOpenError : std::string(kOpenError) + "\n" + reason,
                       kError);
            return false;
        }
        // Changed on disk since it was read or saved here: replace it only
        // when the user says so, and ask again should it change once more.
        if (MessageBox(kChangedOnDisk, kInformation, TButtons::YesNo, TIcon::Question) !=
            TAnswer::Yes)
            return false;
        expected = std::move(found);
    }
}

void TConfig::ReadFile() {
    TConfigFile file;
    bool read = false;
    {
        TWaitCursor wait(Services());
        read = ReadConfigFile(CurrentFileName, file, FileState);
        if (read) {
            const bool utf8 = IsUtf8(file.Description) &&
                              std::all_of(file.Lines.begin(), file.Lines.end(),
                                          [](const std::string& l) { return IsUtf8(l); });
            Charset = utf8 ? TCharset::Utf8 : TCharset::Latin1;
            SetDescription(std::move(file.Description));
            Entries.Assign(std::move(file.Lines));
            QListWidget* list = List();
            for (const std::string& line : Entries.Lines()) list->addItem(NewItem(line));
        }
    }
    if (read)
        RememberRecentFile();
    else
        MessageBox(kOpenError, kError);
}

// ---- Import Features -------------------------------------------------------

void TConfig::CmFileImportFeatures() {
    // Named, unlike File / Open's, since it opens a data file, not a config.
    const std::optional<std::string> path = Services().FileOpen(
        Window(),
        {kImportTitle, kDataFilter, kDataExt, kFileMustExist | kPathMustExist | kHideReadOnly});
    if (!path) return;
    ImportFeaturesFrom(*path);
}

void TConfig::ImportFeaturesFrom(const std::string& path) {
    if (!IsOpen()) return;
    const std::filesystem::path file = os::PathFromBytes(path);
    const std::string dataName = os::BytesFromPath(file.filename());
    const std::string shownName = Utf8FromQString(QStringFromPath(dataName));
    TFeatureList features;
    TFeaturesRead read = TFeaturesRead::Ok;
    {
        TWaitCursor wait(Services());
        read = ReadFeatures(file, features);
    }
    switch (read) {
        case TFeaturesRead::OpenFailed:
            MessageBox(kOpenError, kError);
            return;
        case TFeaturesRead::NoHeader:
            MessageBox(NoHeaderMessage(shownName), kError);
            return;
        case TFeaturesRead::Ok:
            break;
    }
    TImportDialog dialog(Services(), features, shownName, Window());
    if (dialog.Execute() != kIdOk) return;
    AddFeatures(dialog.Picks(), features, dataName);
}

// The picks merged into the entry list: a feature listed already gets the
// kinds added to its line. The list then shows the names of this file's
// features; an empty description becomes "Features of NAME".
void TConfig::AddFeatures(const std::vector<TFeaturePick>& picks, const TFeatureList& features,
                          const std::string& dataName) {
    std::vector<std::string> lines = Entries.Lines();
    const TMergeCount count = MergeFeatures(lines, picks);
    if (lines.size() > kMaxConfigEntries) {
        MessageBox(kTooManyEntries, kError);
        return;
    }
    ImportedNames.clear();
    for (const TFeature& feature : features.Features)
        ImportedNames.emplace(FeatureKey(feature), feature.Name);
    if (count.Added + count.Extended == 0) {
        ShowNames();
        return;
    }
    Entries.Assign(std::move(lines));
    ShowEntries();
    ChangedFlag = 1;
    auto* description = ControlAs<QLineEdit>(res::kConfigDescription);
    if (description && description->text().trimmed().isEmpty()) {
        description->setText(QStringFromPath(FeaturesDescription(dataName)));
        description->setCursorPosition(0);
    }
}

void TConfig::ShowEntries() {
    QListWidget* list = List();
    list->clear();
    for (const std::string& line : Entries.Lines()) list->addItem(NewItem(line));
    list->setCurrentRow(-1);
    Enable(res::kConfigDelete, false);
}

void TConfig::ShowNames() {
    QListWidget* list = List();
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setToolTip(NameOf(Entries.Line(static_cast<std::size_t>(row))));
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

std::size_t TConfig::RowOf(QListWidgetItem* item) const {
    return static_cast<std::size_t>(List()->row(item));
}

int TConfig::BoxOf(int kind) const {
    return KindBoxes[static_cast<std::size_t>(kind)];
}

QListWidgetItem* TConfig::NewItem(const std::string& line) const {
    auto* item = new QListWidgetItem(Decode(line));
    item->setToolTip(NameOf(line));
    return item;
}

QString TConfig::NameOf(const std::string& line) const {
    if (ImportedNames.empty()) return {};
    const std::optional<std::string> key = EntryLineKey(line);
    if (!key) return {};
    const auto found = ImportedNames.find(*key);
    return found == ImportedNames.end() ? QString() : QStringFromContent(found->second);
}

// The entry list takes the line at its place; the list shows it there.
void TConfig::AddLine(std::string line) {
    QListWidgetItem* item = NewItem(line);
    const std::size_t row = Entries.Insert(std::move(line));
    List()->insertItem(static_cast<int>(row), item);
}

void TConfig::RemoveLine(std::size_t row) {
    Entries.Erase(row);
    delete List()->takeItem(static_cast<int>(row));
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
