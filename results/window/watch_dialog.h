#pragma once
// TWatchDialog: what a watch started from the Results window runs on, the
// three files of the Process form: config file, result file and the data
// files, each with its Browse button and the same file dialog (title,
// filter, options) through TServices. OK checks the fields as the Process
// form's Process button does, with the same texts in the dialog's status
// line and the focus in the first empty field, and ends the dialog once
// none is empty. Below them the interval: the time between two looks at the
// data folders, in seconds, as quelt-extract's --interval takes it.

#include <chrono>
#include <filesystem>
#include <string>

#include <QDialog>

#include "extract/watch.h"
#include "platform/services.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace quelt {

class TWatchDialog : public QDialog {
    Q_OBJECT
  public:
    enum TField { kConfigField, kResultField, kDataField };

    TWatchDialog(TServices& services, QWidget* parent = nullptr);

    QLineEdit* Field(TField field) const { return fields_[field]; }
    QDoubleSpinBox* IntervalField() const { return interval_; }
    QLabel* StatusLine() const { return status_; }

    // What the dialog starts with: the result file (local 8-bit) and the
    // interval (2 s unless set), within the interval field's range.
    void SetResultFile(const std::string& path);
    void SetInterval(std::chrono::milliseconds interval);

    void Browse(TField field);
    // OK: checks the fields; accepts the dialog when none is empty.
    void CmOk();
    // Help: the Results window's section of the help file.
    void CmHelp();

    // The watch of the fields' texts, local 8-bit as the Process form takes
    // them; relative paths are taken from `base`. The data files field is
    // read as the Process form's run reads it (ParseFileList); the interval
    // is the interval field's.
    TWatchSettings Settings(const std::filesystem::path& base) const;

  private:
    std::string Text(TField field) const;

    TServices& services_;
    QLineEdit* fields_[3] = {};
    QDoubleSpinBox* interval_ = nullptr;
    QLabel* status_ = nullptr;
};

// Makes `path` (local 8-bit) whole against `base` when it is relative.
std::string WholePath(const std::string& path, const std::filesystem::path& base);

}  // namespace quelt
