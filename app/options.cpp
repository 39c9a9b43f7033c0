/*
 * Lets the user pick the CSV dialect of result files and carries the choice to and from the user
 * settings. The constructor reads the stored format once and checks the matching button. Nothing
 * is written until accept, which turns the checked button back into a format and closes the dialog
 * only if the write succeeds.
 */
#include "app/options.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/user_settings.h"
#include "platform/services.h"
#include "resources/resource_ids.h"

namespace quelt {

TOptions::TOptions(TServices& services, QWidget* parent)
    : QDialog(parent),
      services_(services),
      comma_(new QRadioButton(QStringLiteral("&Comma and decimal point"))),
      decimalComma_(new QRadioButton(QStringLiteral("&Semicolon and decimal comma"))) {
    setObjectName(QStringLiteral("options"));
    setWindowTitle(QStringLiteral("Options"));
    // Created without a parent, like the two radio buttons: the layouts below hand them to the
    // group box and the group box to the dialog, which deletes them with itself.
    auto* group = new QGroupBox(QStringLiteral("Result files"));
    auto* note = new QLabel(QStringLiteral(
        "Applies to every result file whose name does not end in .xlsx; a name ending in "
        ".xlsx always gives an Excel workbook. Semicolons and decimal commas suit a "
        "spreadsheet set to German, French or Italian."));
    note->setWordWrap(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(comma_);
    groupLayout->addWidget(decimalComma_);
    groupLayout->addWidget(note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                         QDialogButtonBox::Help);
    connect(buttons, &QDialogButtonBox::accepted, this, &TOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TOptions::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &TOptions::ShowHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    setMinimumWidth(360);

    // CsvFormatSetting gives one of two formats, so one button is always checked here. Sharing the
    // group box as parent makes the buttons exclude each other.
    const bool decimalComma =
        CsvFormatSetting(services_.UserSettings()) == TResultFormat::CsvDecimalComma;
    (decimalComma ? decimalComma_ : comma_)->setChecked(true);
}

void TOptions::accept() {
    const TResultFormat format =
        decimalComma_->isChecked() ? TResultFormat::CsvDecimalComma : TResultFormat::Csv;
    // Returning before QDialog::accept keeps exec running with the choice still checked, so the
    // user can try again or cancel.
    if (!SetCsvFormatSetting(services_.UserSettings(), format)) {
        services_.MessageBox(
            this, "The options could not be saved in " + services_.UserSettings().Location(),
            "Error", TButtons::Ok, TIcon::Exclamation);
        return;
    }
    QDialog::accept();
}

void TOptions::ShowHelp() {
    ShowHelpFile(services_, this, THelpCommand::Context, res::kHelpContextOptions);
}

}  // namespace quelt
