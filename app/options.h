#pragma once
// TOptions: Functions / Options..., a small dialog of the program's own
// choices (app/user_settings.h), kept in the user's settings. Today one choice: how result files
// whose name does not end in .xlsx are written, with commas and decimal points or with semicolons
// and decimal commas. OK saves it, Cancel leaves it, Help opens the help file at its section.

#include <QDialog>

class QRadioButton;

namespace quelt {

class TServices;

class TOptions : public QDialog {
    Q_OBJECT
  public:
    TOptions(TServices& services, QWidget* parent);

    QRadioButton* CommaButton() const { return comma_; }
    QRadioButton* DecimalCommaButton() const { return decimalComma_; }

    // OK: saves the choice; a settings file that cannot be written is told
    // and the dialog stays open.
    void accept() override;

  private:
    void ShowHelp();

    TServices& services_;
    QRadioButton* comma_;
    QRadioButton* decimalComma_;
};

}  // namespace quelt
