/*
 * Drives the Configuration form through its controls and menu commands, with scripted services
 * answering in place of the user. A test enters entries or opens a file through ConfigFormFixture,
 * then reads the result back from the list and the boxes. The answer to a file dialog has to be
 * queued in services before the command that brings the dialog up. TFormServices sits between the
 * form and the scripted services, noting wait cursor use and passing the calls on.
 */
#pragma once
// The Configuration form under test: the shared form fixture with services
// that record the wait cursor, and helpers for the value boxes and the list.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "config/form/config_form.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "tests/support/form_fixture.h"
#include "tests/support/test_files.h"

namespace quelt::config_test {

namespace res = quelt::res;

inline constexpr const char* kFilter = "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||";
inline const TFileRequest kOpenRequest{"", kFilter, "cfg",
                                       kFileMustExist | kPathMustExist | kHideReadOnly};
// Saving may name a new file, so the overwrite prompt stands here in place of the demand that the
// file exists.
inline const TFileRequest kSaveRequest{"", kFilter, "cfg",
                                       kOverwritePrompt | kPathMustExist | kHideReadOnly};
inline const TFileRequest kImportRequest{"Import Features from Data File",
                                         "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||", "dat",
                                         kFileMustExist | kPathMustExist | kHideReadOnly};
inline constexpr const char* kChangedText = "File has Changed.\n Do you want to save your changes?";

// The value boxes in the order of an entry line's flags.
inline constexpr int kActual = res::kConfigActual;
inline constexpr int kNominal = res::kConfigNominal;
inline constexpr int kUpperTol = res::kConfigUpperTol;
inline constexpr int kLowerTol = res::kConfigLowerTol;
inline constexpr int kDeviation = res::kConfigDeviation;
inline constexpr int kException = res::kConfigException;
inline constexpr int kAllBoxes[] = {kActual,   kNominal,   kUpperTol,
                                    kLowerTol, kDeviation, kException};

// Records how deep the wait cursor was whenever a message box came up.
class TFormServices : public testing::TScriptedServices {
  public:
    // Counts begins and does not go down again, so it still shows that a wait cursor was used
    // after the depth is back at 0.
    int WaitBegins = 0;
    std::vector<int> DepthAtMessage;

    void BeginWaitCursor() override {
        ++WaitBegins;
        TScriptedServices::BeginWaitCursor();
    }
    TAnswer MessageBox(TWindowHandle owner, const std::string& text, const std::string& caption,
                       TButtons buttons, TIcon icon) override {
        // Read before the call is passed on, so the value is the depth at the moment the form
        // asked for the box.
        DepthAtMessage.push_back(WaitCursorDepth());
        return TScriptedServices::MessageBox(owner, text, caption, buttons, icon);
    }
};

using testing_support::ReadBytes;
using testing_support::WriteBytes;

class ConfigFormFixture : public ::testing::Test,
                          public testing_support::TFormFixture<TConfig, TFormServices> {
  protected:
    // The list's lines as shown.
    std::vector<std::string> Lines() const { return testing::ListLines(form, res::kConfigList); }

    // Clicks instead of setting a state, so the result depends on how a box stood before.
    void Tick(std::initializer_list<int> boxes) const {
        for (int box : boxes) testing::Click(form, box);
    }
    // The result follows the order of kAllBoxes, not the order in which boxes were ticked.
    std::vector<int> Ticked() const {
        std::vector<int> ticked;
        for (int box : kAllBoxes)
            if (form.IsChecked(box)) ticked.push_back(box);
        return ticked;
    }
    // Boxes are clicked on top of what is ticked already; nothing is cleared first. Enter comes
    // last because it takes the entry from the fields.
    void EnterEntry(std::string_view address, std::string_view sy,
                    std::initializer_list<int> boxes) const {
        Type(res::kConfigAddress, address);
        Type(res::kConfigSY, sy);
        Tick(boxes);
        Click(res::kConfigEnter);
    }

    void ClickLine(int row, testing::TModifier modifier = testing::TModifier::None) const {
        testing::ClickLine(form, res::kConfigList, row, modifier);
    }
    void DoubleClickLine(int row) const { testing::DoubleClickLine(form, res::kConfigList, row); }
    // With several lines selected this gives only the first; -1 means none is.
    int SelectedRow() const {
        const std::vector<int> selected = testing::SelectedLines(form, res::kConfigList);
        return selected.empty() ? -1 : selected.front();
    }

    // File / Open of `path`, answering an unchanged form's dialog.
    void Open(const std::string& path) {
        // Queued first, because Dispatch brings up the file dialog that uses this answer.
        services.ExpectFileOpen(kOpenRequest, {path});
        form.Dispatch(res::kCmFileOpen);
    }
    // A file with `description` and `lines` in the form's own layout.
    static std::string FileText(std::string_view description,
                                const std::vector<std::string>& lines) {
        // The count comes from `lines`: a description "Lot 7" with one line starts as "Lot 7",
        // CRLF, "1", CRLF.
        std::string text =
            std::string(description) + "\r\n" + std::to_string(lines.size()) + "\r\n";
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }
};

}  // namespace quelt::config_test
