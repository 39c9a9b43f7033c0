#pragma once
// TWatchDialog: what a watch started from the Results window runs on, the
// three files of the Process form: config file, result file and the data
// files, each with its Browse button and the same file dialog (title,
// filter, options) through TServices. Watch (OK) checks the fields as the
// Process form's Process button does, with the same texts in the dialog's
// status line and the focus in the first empty field, and ends the dialog
// once none is empty. Below them the interval: the time between two looks
// at the data folders, in seconds, as quelt-extract's --interval takes it.
//
// A dialog from its template (res::kWatchTemplate): Execute() returns kIdOk
// once Watch ended it; Settings() then gives the watch.

#include <array>
#include <chrono>
#include <filesystem>
#include <string>

#include "extract/watch.h"
#include "platform/dialog.h"

namespace quelt {

class TWatchDialog : public TDialog {
  public:
    enum TField { kConfigField, kResultField, kDataField };
    // The edit of `field`.
    static int EditOf(TField field);

    explicit TWatchDialog(TServices& services, TWindowHandle parent = nullptr);

    // What the dialog starts with: the result file (local 8-bit) and the
    // interval (2 s unless set), within the interval field's range.
    void SetResultFile(const std::string& path);
    void SetInterval(std::chrono::milliseconds interval);

    void Browse(TField field);
    // Watch: checks the fields; ends the dialog when none is empty.
    void CmOk();
    // Help: the Results window's section of the help file.
    void CmHelp();

    // The field's text (local 8-bit): as shown while the dialog is open,
    // else as it was when it closed.
    std::string Text(TField field) const;
    // The watch of the fields' texts, local 8-bit as the Process form takes
    // them; relative paths are taken from `base`. The data files field is
    // read as the Process form's run reads it (ParseFileList); the interval
    // is the interval field's.
    TWatchSettings Settings(const std::filesystem::path& base) const;

  protected:
    void SetupWindow() override;
    void CleanupWindow() override;

  private:
    double IntervalSeconds() const;

    std::array<std::string, 3> texts_;
    double seconds_;  // within the field's range, rounded as it shows it
};

// Makes `path` (local 8-bit) whole against `base` when it is relative.
std::string WholePath(const std::string& path, const std::filesystem::path& base);

}  // namespace quelt
