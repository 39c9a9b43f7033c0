#include "results/window/watch_dialog.h"

#include <cmath>
#include <optional>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "extract/batch_run.h"
#include "extract/file_list.h"
#include "io/os.h"
#include "platform/qt/text.h"
#include "resources/resource_ids.h"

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

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::string WholePath(const std::string& path, const std::filesystem::path& base) {
    const std::filesystem::path p = os::PathFromBytes(path);
    if (p.is_absolute() || base.empty()) return path;
    return os::BytesFromPath(base / p);
}

TWatchDialog::TWatchDialog(TServices& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setWindowTitle(tr("Watch"));
    setObjectName(QStringLiteral("watchDialog"));
    // The Process form's labels.
    const QString labels[] = {tr("Config File"), tr("Result File"), tr("Files to Process")};
    auto* form = new QFormLayout;
    for (int f = kConfigField; f <= kDataField; ++f) {
        fields_[f] = new QLineEdit(this);
        fields_[f]->setMinimumWidth(360);
        auto* browse = new QPushButton(tr("Browse ..."), this);
        browse->setAutoDefault(false);
        connect(browse, &QPushButton::clicked, this, [this, f] { Browse(static_cast<TField>(f)); });
        auto* row = new QHBoxLayout;
        row->addWidget(fields_[f], 1);
        row->addWidget(browse);
        form->addRow(labels[f], row);
        qobject_cast<QLabel*>(form->labelForField(row))->setBuddy(fields_[f]);
    }
    interval_ = new QDoubleSpinBox(this);
    interval_->setObjectName(QStringLiteral("interval"));
    interval_->setRange(kLeastInterval, kMostInterval);
    interval_->setDecimals(2);
    interval_->setSingleStep(0.5);
    interval_->setSuffix(tr(" s"));
    interval_->setToolTip(
        tr("Seconds between two looks at the data folders; a data file is taken once it "
           "stayed unchanged over one interval"));
    form->addRow(tr("&Interval"), interval_);
    qobject_cast<QLabel*>(form->labelForField(interval_))->setBuddy(interval_);
    SetInterval(TWatchSettings{}.Interval);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Watch"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TWatchDialog::CmOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &TWatchDialog::CmHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(status_);
    layout->addWidget(buttons);
}

void TWatchDialog::SetResultFile(const std::string& path) {
    fields_[kResultField]->setText(QStringFromPath(path));
}

void TWatchDialog::SetInterval(std::chrono::milliseconds interval) {
    interval_->setValue(static_cast<double>(interval.count()) / 1000.0);
}

void TWatchDialog::Browse(TField field) {
    const TBrowse& browse = kBrowses[field];
    const TFileRequest request{browse.Title, browse.Filter, browse.DefaultExt, browse.Options};
    const std::optional<std::string> chosen = browse.Kind == TFileDialogKind::Save
                                                  ? services_.FileSave(this, request)
                                                  : services_.FileOpen(this, request);
    if (chosen) {
        fields_[field]->setText(QStringFromPath(*chosen));
        if (field < kDataField) fields_[field + 1]->setFocus();
    } else {
        fields_[field]->setFocus();
    }
}

void TWatchDialog::CmOk() {
    // Only emptiness is tested, as in the Process form: a field of blanks passes.
    for (int f = kConfigField; f <= kDataField; ++f) {
        if (!fields_[f]->text().isEmpty()) continue;
        status_->setText(Q(BatchMessageText(kEmpty[f])));
        fields_[f]->setFocus();
        return;
    }
    status_->clear();
    accept();
}

void TWatchDialog::CmHelp() {
    services_.Help(this, services_.ReadSetting("Application", "HelpDir", ""), THelpCommand::Context,
                   res::kHelpContextResults);
}

std::string TWatchDialog::Text(TField field) const {
    return PathFromQString(fields_[field]->text());
}

TWatchSettings TWatchDialog::Settings(const std::filesystem::path& base) const {
    TWatchSettings settings;
    settings.ConfigPath = WholePath(Text(kConfigField), base);
    settings.ResultPath = WholePath(Text(kResultField), base);
    TFileList list = ParseFileList(Text(kDataField));
    // The folder of the list is its text up to the last separator; a list
    // without folder is in `base` too.
    if (!base.empty() && !os::PathFromBytes(list.Directory).is_absolute()) {
        const std::string prefix = os::BytesFromPath(base) + os::kPreferredSeparator;
        list.Directory.insert(0, prefix);
        if (!list.ListMode) list.Pattern.insert(0, prefix);
    }
    settings.Sources.push_back(std::move(list));
    settings.Interval = std::chrono::milliseconds(std::llround(interval_->value() * 1000.0));
    return settings;
}

}  // namespace quelt
