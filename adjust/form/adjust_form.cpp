/*
 * Drives an adjust run from the dialog's fields. CmProcess checks the texts, keeps the outcome in
 * Validated and posts a command; CmAdjust handles that command and works from Validated, not from
 * the edits. Browse and drop both end in Fill, which shows the file's description and path. A path
 * that is filled in or passes the checks goes through Remember, which updates the stored history
 * and the field's completions together.
 */
#include "adjust/form/adjust_form.h"

#include <optional>
#include <string_view>

#include "config/config_file.h"
#include "io/os.h"
#include "platform/user_settings.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"

namespace quelt {

namespace {

constexpr const char* kBrowseTitle = "Select Config File";
constexpr const char* kConfigFilter = "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||";

// User settings: the folder Browse was last left in, the config files last
// used in the field.
constexpr const char* kFolderKey = "AdjustForm/ConfigFolder";
constexpr const char* kHistoryKey = "AdjustForm/ConfigHistory";

// ConfigFile leaves the switch for the return below it, so a value outside the enumerators also
// ends at the config file edit.
int EditOf(TAdjustField field) {
    switch (field) {
        case TAdjustField::Start:
            return res::kAdjustStart;
        case TAdjustField::End:
            return res::kAdjustEnd;
        case TAdjustField::Amount:
            return res::kAdjustAmount;
        case TAdjustField::ConfigFile:
            break;
    }
    return res::kAdjustConfigFile;
}

}  // namespace

TAdjust::TAdjust(TServices& services, TWindowHandle parent)
    : TDialog(services, parent, res::kAdjustTemplate) {
    Bind(res::kAdjustProcess, &TAdjust::CmProcess);
    Bind(res::kCmAdjust, &TAdjust::CmAdjust);
    // CmProcess posts this command; without the binding a checked request would never reach the
    // run.
    Bind(res::kAdjustBrowse, &TAdjust::CmBrowse);
    Bind(res::kAdjustHelp, &TAdjust::CmHelp);
}

void TAdjust::SetupWindow() {
    SetCompletions(res::kAdjustConfigFile, Services().UserSettings().ReadList(kHistoryKey));
}

void TAdjust::Remember(const std::string& path) {
    TUserSettings& settings = Services().UserSettings();
    RememberValue(settings, kHistoryKey, path, kFieldHistoryLength);
    // The list is read back from the settings, so the completions match what is stored.
    SetCompletions(res::kAdjustConfigFile, settings.ReadList(kHistoryKey));
}

void TAdjust::CmProcess() {
    const std::string path = GetPathText(res::kAdjustConfigFile);
    const std::string start = GetText(res::kAdjustStart);
    const std::string end = GetText(res::kAdjustEnd);
    const std::string amount = GetText(res::kAdjustAmount);
    // The braces hold only views of the four strings above, which therefore have to be named
    // locals that outlive the call.
    const TAdjustCheck check = CheckAdjustFields({path, start, end, amount}, Validated);
    // The run gets the whole path: a path cut short would name another file.
    Validated.ConfigPath = path;
    if (!check.Passed) MessageBox(std::string(check.Message), "Error");
    // When every check passed, this is the config file edit.
    SetFocus(EditOf(check.Focus));
    // A refused request stops here: its path does not enter the history and no run is posted.
    if (!check.Passed) return;
    Remember(path);
    PostCommand(res::kCmAdjust);
}

void TAdjust::CmAdjust() {
    // Both outlets are called before AdjustConfigFile returns. No wait is passed, so the call may
    // block for up to kSaveLockWait while another holder has the file's save lock.
    const TAdjustEnd way = AdjustConfigFile(
        Validated.ConfigPath, Validated.Start, Validated.End, Validated.Amount,
        [this](std::string_view text) { SetText(res::kAdjustStatus, text); },
        [this](std::string_view text, std::string_view reason) {
            // The system's reason, when there is one, after the message.
            std::string shown(text);
            if (!reason.empty()) shown += ": " + std::string(reason);
            MessageBox(shown, "Error");
        });
    // The name itself has to be edited in this case, so the focus goes to its field; other endings
    // leave the focus alone.
    if (way == TAdjustEnd::NoPeriod) SetFocus(res::kAdjustConfigFile);
}

void TAdjust::CmBrowse() {
    TUserSettings& settings = Services().UserSettings();
    const TFileRequest request{kBrowseTitle, kConfigFilter, "cfg",
                               kHideReadOnly | kPathMustExist | kFileMustExist,
                               LastFolder(settings, kFolderKey)};
    if (const std::optional<std::string> chosen = Services().FileOpen(Window(), request)) {
        RememberFolderOf(settings, kFolderKey, *chosen);
        Fill(*chosen);
    } else {
        // Nothing was chosen: the fields, the history and the remembered folder stay as they were.
        SetFocus(res::kAdjustConfigFile);
    }
    SetButtonStyle(res::kAdjustBrowse, TButtonStyle::Push);
    // Process becomes the default button again whether or not a file was chosen.
    SetButtonStyle(res::kAdjustProcess, TButtonStyle::DefPush);
}

bool TAdjust::CanDrop(const std::vector<std::string>& paths) const {
    return IsOneConfigFile(paths);
}

void TAdjust::Drop(const std::vector<std::string>& paths) {
    // Needs at least one path, since front() of an empty vector is undefined.
    Fill(paths.front());
}

void TAdjust::Fill(const std::string& path) {
    // A file that cannot be read shows an empty description, without a message.
    ReadConfigDescription(os::PathFromBytes(path), DescriptionText);
    SetText(res::kAdjustDescription, DescriptionText);
    SetPathText(res::kAdjustConfigFile, path);
    // A picked or dropped path enters the history at once, even if Process is never pressed.
    Remember(path);
    SetFocus(res::kAdjustStart);
}

void TAdjust::CmHelp() {
    ShowHelp(res::kHelpContextAdjust, res::kAdjustHelp, res::kAdjustProcess);
}

}  // namespace quelt
