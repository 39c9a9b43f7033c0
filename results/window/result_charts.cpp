#include "results/window/result_charts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSplitter>
#include <QVBoxLayout>

#include "platform/qt/canvas_widget.h"
#include "results/window/result_table_model.h"

namespace quelt {

namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TResultCharts::TResultCharts(QWidget* parent)
    : QWidget(parent),
      run_(std::make_unique<chart::TRunChart>()),
      histogram_(std::make_unique<chart::THistogramChart>()),
      columns_(new QComboBox(this)),
      note_(new QLabel(this)),
      splitter_(new QSplitter(Qt::Vertical, this)),
      runView_(new TCanvasWidget(splitter_)),
      histogramView_(new TCanvasWidget(splitter_)) {
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(tr("&Column:"), this);
    label->setBuddy(columns_);
    columns_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    columns_->setObjectName(QStringLiteral("chartColumn"));
    top->addWidget(label);
    top->addWidget(columns_);
    top->addWidget(note_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter_, 1);
    runView_->setObjectName(QStringLiteral("runChart"));
    histogramView_->setObjectName(QStringLiteral("histogram"));
    runView_->SetDrawing(run_.get());
    histogramView_->SetDrawing(histogram_.get());
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 1);
    connect(columns_, &QComboBox::activated, this, [this](int index) {
        SetColumn(index);
        emit ColumnPicked(index);
    });
}

TResultCharts::~TResultCharts() = default;

void TResultCharts::SetData(std::shared_ptr<const TResultFigures> figures) {
    data_ = std::move(figures);
    FillColumnList();
    const int columns = data_ ? static_cast<int>(data_->Table().ColumnCount()) : 0;
    column_ = column_ < columns ? column_ : -1;
    if (column_ < 0 && columns > 0) column_ = 0;
    columns_->setCurrentIndex(column_);
    dirty_ = true;
    if (active_) Redraw();
}

void TResultCharts::FillColumnList() {
    QStringList titles;
    if (data_)
        for (const results::TColumn& c : data_->Table().Columns()) titles << Q(c.Title);
    QStringList shown;
    for (int i = 0; i < columns_->count(); ++i) shown << columns_->itemText(i);
    if (titles == shown) return;
    columns_->clear();
    columns_->addItems(titles);
}

void TResultCharts::SetColumn(int column) {
    const int columns = data_ ? static_cast<int>(data_->Table().ColumnCount()) : 0;
    if (column < -1 || column >= columns || column == column_) return;
    column_ = column;
    columns_->setCurrentIndex(column);
    dirty_ = true;
    if (active_) Redraw();
}

void TResultCharts::SetActive(bool active) {
    active_ = active;
    if (active_ && dirty_) Redraw();
}

void TResultCharts::Redraw() {
    dirty_ = false;
    note_->clear();
    // The views drop the old charts before they go.
    runView_->SetDrawing(nullptr);
    histogramView_->SetDrawing(nullptr);
    drawn_ = data_;
    if (!drawn_ || column_ < 0) {
        run_ = std::make_unique<chart::TRunChart>();
        histogram_ = std::make_unique<chart::THistogramChart>();
    } else {
        const auto column = static_cast<std::size_t>(column_);
        const results::TTable& table = drawn_->Table();
        run_ = std::make_unique<chart::TRunChart>(table, drawn_->Verdicts, column);
        histogram_ = std::make_unique<chart::THistogramChart>(table, drawn_->Verdicts, column);
        const std::int32_t feature = table.Column(column).Feature;
        if (feature >= 0)
            run_->SetTipMore([&table, feature](std::size_t row) {
                return VerdictText(table, row, static_cast<std::size_t>(feature));
            });
        if (run_->Points().Values.empty())
            note_->setText(tr("No numbers in this column."));
        else if (run_->LimitsVary())
            note_->setText(tr("The limits vary from row to row."));
    }
    runView_->SetDrawing(run_.get());
    histogramView_->SetDrawing(histogram_.get());
    runView_->setAccessibleName(Q(run_->Title()));
    histogramView_->setAccessibleName(Q(histogram_->Title()));
}

QString TResultCharts::PointTip(int row) const {
    if (!data_ || column_ < 0 || row < 0 || row >= static_cast<int>(data_->Table().RowCount()))
        return {};
    const results::TTable& t = data_->Table();
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(column_);
    QStringList lines{tr("%1 (row %2)").arg(Q(t.RowName(r))).arg(row + 1),
                      Q(t.Column(c).Title) + ' ' + Q(t.CellText(r, c))};
    if (t.Column(c).Feature >= 0) {
        const QString verdict = Q(VerdictText(t, r, static_cast<std::size_t>(t.Column(c).Feature)));
        if (!verdict.isEmpty()) lines << verdict;
    }
    return lines.join('\n');
}

bool TResultCharts::SavePng(const QString& file) {
    return splitter_->grab().save(file, "PNG");
}

}  // namespace quelt
