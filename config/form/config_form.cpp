#include "config/form/config_form.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "config/config_file.h"
#include "config/entry_list.h"
#include "config/features.h"
#include "config/form/import_features.h"
#include "io/os.h"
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

// The comparison is exact, so the blank at the end of "SY " counts: a template text "SY" without
// it gives no tab stop.
bool IsColumnCaption(std::string_view text) {
    if (text == kSYCaption) return true;
    for (int kind = 0; kind < kValueKinds; ++kind)
        if (KindInfo(kind).Name == text) return true;
    return false;
}

// Each value kind's box: the template's check box with the kind's label.
std::array<int, kValueKinds> KindBoxesOf(const TDialogTemplate& t) {
    // A kind whose label no check box carries keeps the id 0. Should two boxes carry the same
    // label, the later one in the template is taken.
    std::array<int, kValueKinds> boxes{};
    for (int kind = 0; kind < kValueKinds; ++kind)
        for (const TControlTemplate& c : t.Controls)
            if (c.Kind == TControlKind::CheckBox && c.Text == KindInfo(kind).Label)
                boxes[static_cast<std::size_t>(kind)] = c.Id;
    return boxes;
}

// The length of the UTF-8 sequence that `lead` begins (the text is valid).
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// Latin-1 bytes as UTF-8.
std::string Utf8FromLatin1(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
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
    if (!IsOpen()) return {};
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
    ShowFileName();
    ShowRecentFiles();

    const TDialogTemplate& t = *Template();
    KindBoxes = KindBoxesOf(t);

    // Tab stops under the column captions; entry lines end under the last
    // one, so the list has nothing to scroll sideways.
    std::vector<int> stops;
    for (const TControlTemplate& c : t.Controls)
        if (c.Kind == TControlKind::Static && c.Id == -1 && IsColumnCaption(c.Text))
            stops.push_back(c.Rect.X);
    SetTabStops(res::kConfigList, std::move(stops));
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
    // The checks run in the order address, SY, values. The first that fails puts the focus on its
    // field and returns with the list untouched and the typed text still in place.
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

    // One address and SY pair has one line here, so a match is replaced, not doubled. On No the
    // fields stay filled and can be changed.
    const std::size_t found = Entries.Find(fields.Address, fields.SY);
    if (found != TEntryList::npos) {
        if (MessageBox(kReplace, kInformation, TButtons::YesNo, TIcon::Question) != TAnswer::Yes)
            return;
        // The old line goes before the new one is added, so that Insert finds the place in a list
        // without it; `found` is no longer a valid row for it afterwards.
        RemoveLine(found);
    }
    AddLine(FormatEntryLine(fields));
    ClearForm();
}

void TConfig::ClearForm() {
    SetText(res::kConfigAddress, "");
    SetText(res::kConfigSY, "");
    for (int box : KindBoxes) SetCheck(box, false);
    SetSelIndex(res::kConfigList, -1);
    Enable(res::kConfigDelete, false);
    SetFocus(res::kConfigAddress);
}

void TConfig::CmClear() {
    ClearForm();
    // The button just pressed gives up the default style and Enter takes it back, so the Return
    // key enters the next entry.
    SetButtonStyle(res::kConfigClear, TButtonStyle::Push);
    SetButtonStyle(res::kConfigEnter, TButtonStyle::DefPush);
}

void TConfig::CmSelChange() {
    Enable(res::kConfigDelete);
}

void TConfig::CmLoadLine() {
    ChangedFlag = 1;
    const int row = SelectedRow();
    if (row < 0) {
        MessageBox(kNoSelection, kMessage);
        SetFocus(res::kConfigAddress);
        return;
    }
    const TEntryFields fields = ParseEntryLine(Entries.Line(static_cast<std::size_t>(row)));
    for (int kind = 0; kind < kValueKinds; ++kind)
        SetCheck(BoxOf(kind), fields.Wanted[static_cast<std::size_t>(kind)]);
    SetText(res::kConfigAddress, Decode(fields.Address), TCaret::End);
    SetText(res::kConfigSY, Decode(fields.SY), TCaret::End);
    SetFocus(res::kConfigAddress);
}

void TConfig::CmDelete() {
    ChangedFlag = 1;
    if (const int row = SelectedRow(); row >= 0) {
        if (MessageBox(kConfirmDelete, kConfirm, TButtons::YesNo, TIcon::Question) ==
            TAnswer::Yes) {
            RemoveLine(static_cast<std::size_t>(row));
            SetSelIndex(res::kConfigList, -1);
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
        // No lets the command go on without saving; ChangedFlag is left as it is, and the command
        // itself resets it once it replaces the entries.
        case TAnswer::No:
            return true;
        // Cancel, like an answer other than Yes or No, stops the command.
        default:
            return false;
    }
}

void TConfig::NewForm() {
    ClearForm();
    ChangedFlag = 0;
    ClearList(res::kConfigList);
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
    // Goes to OpenChosen, not to OpenFile, because the change prompt has been answered already and
    // OpenFile would ask it again.
    OpenChosen(*path);
}

// A file of the list that is gone says so and leaves the list; the others
// open as File / Open opens them, through the change prompt.
void TConfig::CmFileRecent(std::size_t index) {
    const std::vector<std::string> recent = Services().UserSettings().ReadList(kRecentFilesKey);
    if (index >= recent.size()) return;
    const std::string path = recent[index];
    std::error_code ec;
    // With the error code given, a path that cannot be examined does not throw; exists() then
    // returns false and the entry is treated as gone. This is settled before the change prompt, so
    // a missing file costs the user no question.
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
    // Directories and other non-regular files are refused, and a failed lookup gives false instead
    // of an exception.
    return std::filesystem::is_regular_file(os::PathFromBytes(paths.front()), ec);
}

// Takes the first path without a check, so it relies on CanDrop having accepted exactly one file.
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
    // Has to come first: ReadFile appends rows to the list control and does not empty it.
    NewForm();
    CurrentFileName = path;
    ShowFileName();
    ReadFile();
    // Reset last, after the fields and the list have been filled, so that a form just opened
    // counts as unchanged.
    ChangedFlag = 0;
}

void TConfig::CmFileSave() {
    Save();
}

void TConfig::CmFileSaveAs() {
    SaveAs();
}

// False means the entries are not in a file; ChangePrompt then stops the command that asked for
// the save.
bool TConfig::Save() {
    if (CurrentFileName == kUntitled) return SaveAs();
    return SaveLines(true);
}

bool TConfig::SaveAs() {
    if (GetCount(res::kConfigList) == 0) {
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
    if (GetCount(res::kConfigList) == 0) {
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
    // Left empty when no check is wanted, as after Save As, where FileState describes the file
    // read or saved before and not the one chosen now. SaveConfigFile then gets a null pointer.
    if (checkFile) expected = FileState;
    for (;;) {
        TFileState found;
        std::string reason;
        TConfigSave saved = TConfigSave::Failed;
        {
            // The block ends the wait cursor before one of the message boxes below opens.
            TWaitCursor wait(Services());
            saved = SaveConfigFile(CurrentFileName, description, lines,
                                   expected ? &*expected : nullptr, found, reason);
        }
        if (saved == TConfigSave::Saved) {
            // The state of the file as now written becomes the one the next Save compares with.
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
        // The state just found becomes the expected one, so the user's Yes covers this version of
        // the file only. If the file changes again before the next attempt, the comparison fails
        // and the question returns.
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
            const bool utf8 = IsValidUtf8(file.Description) &&
                              std::all_of(file.Lines.begin(), file.Lines.end(),
                                          [](const std::string& l) { return IsValidUtf8(l); });
            Charset = utf8 ? TCharset::Utf8 : TCharset::Latin1;
            SetDescription(std::move(file.Description));
            Entries.Assign(std::move(file.Lines));
            for (const std::string& line : Entries.Lines())
                InsertRow(GetCount(res::kConfigList), line);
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
    const std::string shownName = Utf8FromPathText(dataName);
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
    const std::optional<std::vector<TFeaturePick>> picks =
        PickFeatures(Services(), features, shownName, Window());
    if (!picks) return;
    AddFeatures(*picks, features, dataName);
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
    if (IsBlank(GetText(res::kConfigDescription)))
        SetPathText(res::kConfigDescription, FeaturesDescription(dataName));
}

void TConfig::ShowEntries() {
    ClearList(res::kConfigList);
    for (const std::string& line : Entries.Lines()) InsertRow(GetCount(res::kConfigList), line);
    SetSelIndex(res::kConfigList, -1);
    Enable(res::kConfigDelete, false);
}

void TConfig::ShowNames() {
    for (int row = 0; row < GetCount(res::kConfigList); ++row)
        SetItemToolTip(res::kConfigList, row, NameOf(Entries.Line(static_cast<std::size_t>(row))));
}

void TConfig::ShowFileName() {
    if (!IsOpen()) return;
    // A long path loses its middle on the form; the tooltip shows it whole.
    SetElidedPathText(res::kConfigFileName, CurrentFileName);
    const bool titled = CurrentFileName != kUntitled;
    const std::string whole = titled ? Utf8FromPathText(CurrentFileName) : std::string();
    SetToolTip(res::kConfigFileName, whole);
    SetAccessibleDescription(res::kConfigFileName, whole);
}

// ---- Recent files ----------------------------------------------------------

void TConfig::RememberRecentFile() {
    // Kept whole, so that the entry still names the file from another folder.
    std::error_code ec;
    const std::filesystem::path whole =
        std::filesystem::absolute(os::PathFromBytes(CurrentFileName), ec);
    // When no absolute path can be formed the file is not listed, as a relative one would depend
    // on the current folder.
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
        std::string text = "&" + std::to_string(i + 1) + " ";
        for (const char c : Utf8FromPathText(recent[i])) {
            if (c == '&') text += '&';
            text += c;
        }
        entries.push_back({res::kCmFileRecentFirst + static_cast<int>(i), std::move(text)});
    }
    SetSubmenu(res::kCmFileRecent, entries);
}

// ---- Helpers ---------------------------------------------------------------

int TConfig::SelectedRow() const {
    return GetSelIndex(res::kConfigList);
}

int TConfig::BoxOf(int kind) const {
    // Valid for kinds from 0 to kValueKinds - 1, once SetupWindow has filled the table.
    return KindBoxes[static_cast<std::size_t>(kind)];
}

void TConfig::InsertRow(int row, const std::string& line) {
    InsertString(res::kConfigList, row, Decode(line));
    SetItemToolTip(res::kConfigList, row, NameOf(line));
}

// The name as the data file holds it: UTF-8, else Latin-1.
std::string TConfig::NameOf(const std::string& line) const {
    if (ImportedNames.empty()) return {};
    const std::optional<std::string> key = EntryLineKey(line);
    if (!key) return {};
    const auto found = ImportedNames.find(*key);
    if (found == ImportedNames.end()) return {};
    return IsValidUtf8(found->second) ? found->second : Utf8FromLatin1(found->second);
}

// The entry list takes the line at its place; the list shows it there.
void TConfig::AddLine(std::string line) {
    const std::string shown = line;
    const std::size_t row = Entries.Insert(std::move(line));
    InsertRow(static_cast<int>(row), shown);
}

void TConfig::RemoveLine(std::size_t row) {
    Entries.Erase(row);
    DeleteString(res::kConfigList, static_cast<int>(row));
}

std::string TConfig::DescriptionBytes() const {
    if (!IsOpen() || GetText(res::kConfigDescription) == DescriptionShown) return DescriptionRead;
    return FieldBytes(res::kConfigDescription, kDescriptionLength);
}

void TConfig::SetDescription(std::string bytes) {
    DescriptionRead = std::move(bytes);
    if (!IsOpen()) return;
    SetText(res::kConfigDescription, Decode(DescriptionRead));
    DescriptionShown = GetText(res::kConfigDescription);
}

// The field's text as bytes of the form's character set: as many whole
// characters as fit in `limit` bytes. Latin-1 shows a character it lacks as '?'.
std::string TConfig::FieldBytes(int id, std::size_t limit) const {
    if (!IsOpen()) return {};
    const std::string text = GetText(id);  // UTF-8
    std::string bytes;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = std::min(SequenceLength(lead), text.size() - i);
        std::string piece;
        if (Charset == TCharset::Utf8) {
            piece = text.substr(i, length);
        } else if (length == 1) {
            piece.assign(1, text[i]);
        } else if (length == 2 && lead <= 0xC3) {
            // U+0080 to U+00FF: its Latin-1 byte.
            const auto next = static_cast<unsigned char>(text[i + 1]);
            piece.assign(1, static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F)));
        } else {
            piece.assign(1, '?');
        }
        if (bytes.size() + piece.size() > limit) break;
        bytes += piece;
        i += length;
    }
    return bytes;
}

// SetText shows bytes that are not valid UTF-8 as Latin-1 by itself.
std::string TConfig::Decode(std::string_view bytes) const {
    if (Charset == TCharset::Latin1) return Utf8FromLatin1(bytes);
    return std::string(bytes);
}

}  // namespace quelt
