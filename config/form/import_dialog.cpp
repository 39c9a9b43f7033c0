#include "config/form/import_dialog.h"

#include "config/form/import_features.h"

#include <algorithm>
#include <utility>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/qt/text.h"
#include "platform/services.h"
#include "resources/resource_ids.h"

namespace quelt {
namespace {

// Texts of the dialog.
constexpr const char* kCaption = "Import Features";
constexpr const char* kFilterLabel = "&Filter:";
constexpr const char* kFilterPlaceholder = "Address or name";
constexpr const char* kHint =
    "Tick the values to add for each feature. A click on a value's caption ticks it in "
    "every row shown, or clears it there when all of them are ticked.";

// Rows the table shows at least and at most before it scrolls.
constexpr int kMinRowsShown = 8;
constexpr int kMaxRowsShown = 16;

QString KindName(int kind) {
    return QStringFromUtf8(KindInfo(kind).Name);
}

// A check box in a column's state, drawn as the style draws one.
QIcon CheckStateIcon(const QWidget* widget, Qt::CheckState state) {
    QStyle* style = widget->style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
    const qreal ratio = widget->devicePixelRatioF();
    QPixmap pixmap(QSize(w, h) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QStyleOptionButton option;
    option.initFrom(widget);
    option.rect = QRect(0, 0, w, h);
    option.state = QStyle::State_Enabled;
    option.state |= state == Qt::Checked            ? QStyle::State_On
                    : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                    : QStyle::State_Off;
    QPainter painter(&pixmap);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    return QIcon(pixmap);
}

QStandardItem* TextItem(std::string_view bytes, Qt::Alignment alignment) {
    auto* item = new QStandardItem(QStringFromContent(bytes));
    item->setEditable(false);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

QList<QStandardItem*> RowOf(const TFeature& feature) {
    QList<QStandardItem*> row;
    row << TextItem(feature.ShortAddress(), Qt::AlignRight);
    row << TextItem(feature.EntrySY(), Qt::AlignLeft);
    row << TextItem(feature.Name, Qt::AlignLeft);
    for (int kind = 0; kind < TImportDialog::kShownValues; ++kind)
        row << TextItem(feature.Values[static_cast<std::size_t>(kind)], Qt::AlignRight);
    for (int kind = 0; kind < kValueKinds; ++kind) {
        auto* box = new QStandardItem;
        box->setEditable(false);
        box->setCheckable(true);
        box->setCheckState(Qt::Unchecked);
        row << box;
    }
    return row;
}

}  // namespace

// ---- The filter --------------------------------------------------------------

void TFeatureFilter::SetText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed == text_) return;
    text_ = trimmed;
    invalidateFilter();
}

bool TFeatureFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (text_.isEmpty()) return true;
    const QAbstractItemModel* model = sourceModel();
    auto cell = [&](int column) {
        return model->index(sourceRow, column, sourceParent).data().toString();
    };
    const QString address = cell(TImportDialog::kAddressColumn);
    const QString label = address + u'/' + cell(TImportDialog::kSYColumn);
    return label.startsWith(text_, Qt::CaseInsensitive) ||
           cell(TImportDialog::kNameColumn).contains(text_, Qt::CaseInsensitive);
}

// ---- The dialog ----------------------------------------------------------------

TImportDialog::TImportDialog(TServices& services, TFeatureList features,
                             const std::string& fileName, QWidget* parent)
    : QDialog(parent),
      services_(services),
      features_(std::move(features)),
      fileName_(QStringFromUtf8(fileName)),
      model_(new QStandardItemModel(this)),
      filter_(new TFeatureFilter(this)) {
    setObjectName("importFeatures");
    setWindowTitle(kCaption);
    filter_->setSourceModel(model_);
    Fill();
    BuildLayout();
    connect(model_, &QStandardItemModel::itemChanged, this, &TImportDialog::ItemChanged);
    ShowState();
    SizeToTable();
}

TImportDialog::~TImportDialog() = default;

QPushButton* TImportDialog::OkButton() const {
    return buttons_->button(QDialogButtonBox::Ok);
}

void TImportDialog::Fill() {
    model_->setColumnCount(kColumns);
    const QString captions[] = {"ADR", "SY", "Name"};
    for (int column = 0; column < kFirstValueColumn; ++column)
        model_->setHeaderData(column, Qt::Horizontal, captions[column]);
    for (int kind = 0; kind < kShownValues; ++kind) {
        const int column = kFirstValueColumn + kind;
        model_->setHeaderData(column, Qt::Horizontal, KindName(kind));
        model_->setHeaderData(column, Qt::Horizontal,
                              QString("The %1 value in %2").arg(KindName(kind), fileName_),
                              Qt::ToolTipRole);
    }
    for (int kind = 0; kind < kValueKinds; ++kind) {
        const int column = CheckColumn(kind);
        model_->setHeaderData(column, Qt::Horizontal, KindName(kind));
        model_->setHeaderData(column, Qt::Horizontal,
                              QString("Add %1 (%2). Click to tick or clear it in every row shown.")
                                  .arg(KindName(kind), QStringFromUtf8(KindInfo(kind).Label)),
                              Qt::ToolTipRole);
    }
    for (const TFeature& feature : features_.Features) model_->appendRow(RowOf(feature));
}

void TImportDialog::BuildLayout() {
    summary_ = new QLabel(this);
    summary_->setObjectName("importSummary");

    filterEdit_ = new QLineEdit(this);
    filterEdit_->setObjectName("importFilter");
    filterEdit_->setAccessibleName("Filter");
    filterEdit_->setPlaceholderText(kFilterPlaceholder);
    filterEdit_->setClearButtonEnabled(true);
    auto* filterLabel = new QLabel(kFilterLabel, this);
    filterLabel->setBuddy(filterEdit_);
    connect(filterEdit_, &QLineEdit::textChanged, this, &TImportDialog::FilterChanged);
    filterEdit_->installEventFilter(this);

    table_ = new QTableView(this);
    table_->setObjectName("importTable");
    table_->setAccessibleName("Features");
    table_->setModel(filter_);
    table_->verticalHeader()->hide();
    table_->setWordWrap(false);
    table_->setAlternatingRowColors(true);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (column >= kFirstCheckColumn && column < kColumns)
            ToggleColumn(column - kFirstCheckColumn);
    });

    auto* hint = new QLabel(kHint, this);
    hint->setObjectName("importHint");
    hint->setWordWrap(true);

    buttons_ = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons_->setObjectName("importButtons");
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons_, &QDialogButtonBox::helpRequested, this, [this] {
        ShowHelpFile(services_, this, THelpCommand::Context, res::kHelpContextImport);
    });

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filterEdit_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addLayout(filterRow);
    layout->addWidget(table_, 1);
    layout->addWidget(hint);
    layout->addWidget(buttons_);
}

// Wide enough for every column, high enough for a screenful of rows.
void TImportDialog::SizeToTable() {
    table_->resizeColumnsToContents();
    table_->resizeRowsToContents();
    // Some room between the texts, which would else touch the grid.
    const int room = 2 * table_->fontMetrics().averageCharWidth();
    for (int column = 0; column < kFirstCheckColumn; ++column)
        table_->setColumnWidth(column, table_->columnWidth(column) + room);
    int width = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < kColumns; ++column) width += table_->columnWidth(column);
    table_->setMinimumWidth(width);
    const int rows = std::clamp(model_->rowCount(), kMinRowsShown, kMaxRowsShown);
    const int rowHeight = table_->verticalHeader()->defaultSectionSize();
    const int tableHeight = 2 * table_->frameWidth() +
                            table_->horizontalHeader()->sizeHint().height() + rows * rowHeight;
    const QSize hint = sizeHint();
    resize(hint.width(), hint.height() - table_->sizeHint().height() + tableHeight);
}

bool TImportDialog::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the filter field goes to the table, never to OK: the filter
    // narrows the rows, it does not end the choice.
    if (watched == filterEdit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            table_->setFocus();
            if (!table_->currentIndex().isValid() && filter_->rowCount() > 0)
                table_->setCurrentIndex(filter_->index(0, kFirstCheckColumn));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Ticks -------------------------------------------------------------------

QList<int> TImportDialog::ShownRows() const {
    QList<int> rows;
    rows.reserve(filter_->rowCount());
    for (int row = 0; row < filter_->rowCount(); ++row)
        rows << filter_->mapToSource(filter_->index(row, 0)).row();
    return rows;
}

void TImportDialog::ToggleColumn(int kind) {
    const int column = CheckColumn(kind);
    const QList<int> rows = ShownRows();
    const bool allTicked = std::all_of(rows.begin(), rows.end(), [&](int row) {
        return model_->item(row, column)->checkState() == Qt::Checked;
    });
    const Qt::CheckState state = allTicked ? Qt::Unchecked : Qt::Checked;
    toggling_ = true;
    for (int row : rows) model_->item(row, column)->setCheckState(state);
    toggling_ = false;
    ShowState();
}

void TImportDialog::ItemChanged(QStandardItem* item) {
    if (!toggling_ && item->column() >= kFirstCheckColumn) ShowState();
}

void TImportDialog::FilterChanged(const QString& text) {
    filter_->SetText(text);
    ShowState();
}

// The ticks counted, OK enabled when there are any, each check column's
// caption in the state of the rows shown, and the summary line.
void TImportDialog::ShowState() {
    ticked_ = 0;
    for (int row = 0; row < model_->rowCount(); ++row)
        for (int kind = 0; kind < kValueKinds; ++kind)
            if (model_->item(row, CheckColumn(kind))->checkState() == Qt::Checked) ++ticked_;
    OkButton()->setEnabled(ticked_ > 0);
    for (int kind = 0; kind < kValueKinds; ++kind) ShowColumnState(kind);

    const int all = model_->rowCount();
    const int shown = filter_->rowCount();
    QString text =
        shown == all
            ? QString("%1 %2 in %3").arg(all).arg(all == 1 ? "feature" : "features", fileName_)
            : QString("%1 of %2 features in %3 shown").arg(shown).arg(all).arg(fileName_);
    if (features_.RepeatedLines > 0)
        text += QString("; %1 repeated %2 left out")
                    .arg(features_.RepeatedLines)
                    .arg(features_.RepeatedLines == 1 ? "line" : "lines");
    if (ticked_ > 0)
        text += QString(", %1 %2 ticked").arg(ticked_).arg(ticked_ == 1 ? "value" : "values");
    summary_->setText(text);
}

void TImportDialog::ShowColumnState(int kind) {
    const int column = CheckColumn(kind);
    int ticked = 0;
    const QList<int> rows = ShownRows();
    for (int row : rows)
        if (model_->item(row, column)->checkState() == Qt::Checked) ++ticked;
    const Qt::CheckState state = ticked == 0             ? Qt::Unchecked
                                 : ticked == rows.size() ? Qt::Checked
                                                         : Qt::PartiallyChecked;
    if (model_->headerData(column, Qt::Horizontal, Qt::UserRole).toInt() == state &&
        model_->headerData(column, Qt::Horizontal, Qt::DecorationRole).isValid())
        return;
    model_->setHeaderData(column, Qt::Horizontal, state, Qt::UserRole);
    model_->setHeaderData(column, Qt::Horizontal, CheckStateIcon(table_, state),
                          Qt::DecorationRole);
}

std::vector<TFeaturePick> TImportDialog::Picks() const {
    std::vector<TFeaturePick> picks;
    for (int row = 0; row < model_->rowCount(); ++row) {
        TKindSet kinds{};
        for (int kind = 0; kind < kValueKinds; ++kind)
            kinds[static_cast<std::size_t>(kind)] =
                model_->item(row, CheckColumn(kind))->checkState() == Qt::Checked;
        if (std::any_of(kinds.begin(), kinds.end(), [](bool k) { return k; }))
            picks.push_back(PickOf(features_.Features[static_cast<std::size_t>(row)], kinds));
    }
    return picks;
}

std::optional<std::vector<TFeaturePick>> PickFeatures(TServices& services,
                                                      const TFeatureList& features,
                                                      const std::string& fileName,
                                                      TWindowHandle owner) {
    TImportDialog dialog(services, features, fileName, owner);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Picks();
}

}  // namespace quelt
