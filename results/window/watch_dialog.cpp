/*
 * Runs the dialog that collects three file fields and an interval and turns them into the settings
 * of a folder watch. The members texts_ and seconds_ hold the values while no window exists: they
 * fill the controls on setup and take their contents back on cleanup. Text and IntervalSeconds
 * read the controls while the dialog is open and the members otherwise, so Settings works after
 * the dialog has ended. The tables of edits, browse dialogs and messages share one index, the
 * field number.
 */
#include "results/window/watch_dialog.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "extract/batch_run.h"
#include "extract/file_list.h"
#include "io/os.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"

namespace quelt {

namespace {

constexpr unsigned kOpenOptions = kHideReadOnly | kPathMustExist | kFileMustExist;

// The Process form's Browse dialogs, one per field.
struct TBrowse {
    TFileDialogKind Kind;
    const char* Title;
    const char* Filter;
    const char* DefaultExt;
    unsigned Options;
};

// Indexed by TField, so the order must stay config, result, data. Only the data field lets several
// files be chosen, and only the result field asks before overwriting.
constexpr TBrowse kBrowses[] = {
    {TFileDialogKind::Open, "Select Config File",
     "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||", "cfg", kOpenOptions},
    {TFileDialogKind::Save, "Select Result File", "Test Files (*.txt)|*.txt|All Files (*.*)|*.*||",
     "", kHideReadOnly | kPathMustExist | kOverwritePrompt},
    {TFileDialogKind::Open, "Select Files to Process",
     "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||", "dat", kOpenOptions | kMultiSelect},
};

// The check of each field, in the Process form's order.
constexpr TBatchMessage kEmpty[] = {TBatchMessage::NoConfigFile, TBatchMessage::NoResultFile,
                                    TBatchMessage::NoDataFiles};

// The interval's range, in seconds, that of quelt-extract --interval.
constexpr double kLeastInterval = 0.01;
constexpr double kMostInterval = 3600;

constexpr int kDecimals = 2;
constexpr double kStep = 0.5;

// Also indexed by TField. Browse moves the focus to the next entry, so this order is the order in
// which the fields are filled in.
constexpr int kEdits[] = {res::kWatchConfig, res::kWatchResult, res::kWatchData};

// A value as the field keeps it: within its range, at its decimals.
double FieldValue(double seconds) {
    // Rounding comes before clamping, so a value that rounds to zero is still lifted to the
    // minimum: 0.004 gives 0.01, 2.346 gives 2.35 and 5000 gives 3600. The factor 100 has to match
    // kDecimals.
    return std::clamp(std::round(seconds * 100.0) / 100.0, kLeastInterval, kMostInterval);
}

}  // namespace

// An absolute path, or any path when `base` is empty, comes back byte for byte, without a round
// trip through the path type.
std::string WholePath(const std::string& path, const std::filesystem::path& base) {
    const std::filesystem::path p = os::PathFromBytes(path);
    if (p.is_absolute() || base.empty()) return path;
    return os::BytesFromPath(base / p);
}

int TWatchDialog::EditOf(TField field) {
    return kEdits[field];
}

TWatchDialog::TWatchDialog(TServices& services, TWindowHandle parent)
    : TDialog(services, parent, res::kWatchTemplate),
      seconds_(FieldValue(static_cast<double>(TWatchSettings{}.Interval.count()) / 1000.0)) {
    Bind(res::kWatchBrowseConfig, [this] { Browse(kConfigField); });
    Bind(res::kWatchBrowseResult, [this] { Browse(kResultField); });
    Bind(res::kWatchBrowseData, [this] { Browse(kDataField); });
    Bind(kIdOk, &TWatchDialog::CmOk);
    Bind(res::kWatchHelp, &TWatchDialog::CmHelp);
}

void TWatchDialog::SetupWindow() {
    SetNumberRange(res::kWatchInterval, kLeastInterval, kMostInterval, kDecimals, kStep, " s");
    SetNumber(res::kWatchInterval, seconds_);
    for (int f = kConfigField; f <= kDataField; ++f) SetPathText(kEdits[f], texts_[f]);
}

// Saves the fields while their controls can still be read; Text and Settings depend on these
// copies once the dialog is closed.
void TWatchDialog::CleanupWindow() {
    for (int f = kConfigField; f <= kDataField; ++f) texts_[f] = GetPathText(kEdits[f]);
    seconds_ = FieldValue(GetNumber(res::kWatchInterval));
}

void TWatchDialog::SetResultFile(const std::string& path) {
    texts_[kResultField] = path;
    SetPathText(res::kWatchResult, path);
}

void TWatchDialog::SetInterval(std::chrono::milliseconds interval) {
    seconds_ = FieldValue(static_cast<double>(interval.count()) / 1000.0);
    SetNumber(res::kWatchInterval, seconds_);
}

// The number in the open field is rounded and clamped again, so callers get the same range
// whichever source is used.
double TWatchDialog::IntervalSeconds() const {
    return IsOpen() ? FieldValue(GetNumber(res::kWatchInterval)) : seconds_;
}

void TWatchDialog::Browse(TField field) {
    const TBrowse& browse = kBrowses[field];
    const TFileRequest request{browse.Title, browse.Filter, browse.DefaultExt, browse.Options};
    const std::optional<std::string> chosen = browse.Kind == TFileDialogKind::Save
                                                  ? Services().FileSave(Window(), request)
                                                  : Services().FileOpen(Window(), request);
    // No value means that no file was chosen: the text stays and the focus returns to this field.
    // After a choice the focus moves on, except from the data field, which has no successor in
    // kEdits.
    if (chosen) {
        SetPathText(kEdits[field], *chosen);
        if (field < kDataField) SetFocus(kEdits[field + 1]);
    } else {
        SetFocus(kEdits[field]);
    }
}

void TWatchDialog::CmOk() {
    // Only emptiness is tested, as in the Process form: a field of blanks passes.
    for (int f = kConfigField; f <= kDataField; ++f) {
        // The loop stops at the first empty field, so one message shows at a time and the dialog
        // stays open.
        if (!Text(static_cast<TField>(f)).empty()) continue;
        SetText(res::kWatchStatus, BatchMessageText(kEmpty[f]));
        SetFocus(kEdits[f]);
        return;
    }
    SetText(res::kWatchStatus, "");
    EndDialog(kIdOk);
}

void TWatchDialog::CmHelp() {
    Services().Help(Window(), Services().ReadSetting("Application", "HelpDir", ""),
                    THelpCommand::Context, res::kHelpContextResults);
}

std::string TWatchDialog::Text(TField field) const {
    return IsOpen() ? GetPathText(kEdits[field]) : texts_[field];
}

// Expects fields that passed CmOk, as an empty config or result path would turn into the base
// folder itself.
TWatchSettings TWatchDialog::Settings(const std::filesystem::path& base) const {
    TWatchSettings settings;
    settings.ConfigPath = WholePath(Text(kConfigField), base);
    settings.ResultPath = WholePath(Text(kResultField), base);
    TFileList list = ParseFileList(Text(kDataField));
    // The folder of the list is its text up to the last separator; a list
    // without folder is in `base` too.
    if (!base.empty() && !os::PathFromBytes(list.Directory).is_absolute()) {
        // With base /work and a list folder of in/, the prefix /work/ makes it /work/in/. Outside
        // list mode Pattern gets the same prefix, so that both name the same place.
        const std::string prefix = os::BytesFromPath(base) + os::kPreferredSeparator;
        list.Directory.insert(0, prefix);
        if (!list.ListMode) list.Pattern.insert(0, prefix);
    }
    settings.Sources.push_back(std::move(list));
    // Rounds instead of truncating, because a product such as seconds times 1000 can land just
    // below the whole millisecond. The least interval, 0.01 s, gives 10 ms, so the result is never
    // zero.
    settings.Interval = std::chrono::milliseconds(std::llround(IntervalSeconds() * 1000.0));
    return settings;
}

}  // namespace quelt
