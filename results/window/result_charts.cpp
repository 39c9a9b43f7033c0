/*
 * Draws one column of a result table as two charts, its values in row order and their histogram,
 * under a list from which the column is picked. New figures or another column only mark the charts
 * as out of date; they are redrawn at once while the widget is active, otherwise when it next
 * becomes so. Each redraw builds both charts anew: PointsOf gathers the column's numbers with the
 * nominal and limits of each row, Steps turns the latter into lines, and Bin sorts the numbers
 * into bins aligned with limits that do not vary. The run chart is drawn first and is the one that
 * sets the note beside the list.
 */
#include "results/window/result_charts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPixmap>
#include <QScatterSeries>
#include <QSplitter>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include "results/number.h"
#include "results/window/result_table_model.h"

namespace quelt {

namespace {

using results::TKind;
using results::TState;

const QColor kValueColor{31, 95, 168};
const QColor kOutPointColor{220, 0, 0};
const QColor kNominalColor{46, 125, 50};
const QColor kLimitColor{198, 40, 40};
constexpr std::size_t kMostMarkedPoints = 1000;  // more and the line alone shows them
constexpr int kFewestBins = 5;
constexpr int kMostBins = 30;
// Caps the range divided by the bin width; Bin widens its bins to keep to it, whatever number of
// bins it first aimed at.
constexpr double kMostShownBins = 200;

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The points of a column: its numbers and the lines it is judged against.
struct TPoints {
    // In each point x is the row number counted from 1 and y the value. A row without a number,
    // nominal or limit adds no point to that list, so the lists can differ in length and must be
    // matched by x, not by index.
    std::vector<QPointF> Values, Out, Nominal, Upper, Lower;
    // The most decimals met in the column or in a limit; 10 to the minus this is the smallest step
    // the charts reckon with.
    int Decimals = 0;
};

struct TNumber {
    bool Present = false;
    double Value = 0;
    int Decimals = 0;
};

// Not Present if the feature has no column of this kind or the cell of this row holds no number,
// so callers need not tell the two apart.
TNumber NumberOf(const results::TTable& t, std::size_t row, const results::TFeature& f,
                 TKind kind) {
    const std::int32_t c = f.ColumnOf(kind);
    if (c < 0 || !t.IsNumberAt(row, static_cast<std::size_t>(c))) return {};
    const auto column = static_cast<std::size_t>(c);
    return {true, t.NumberAt(row, column), t.DecimalsAt(row, column)};
}

// The nominal and limits of `row` for a column of kind ACT or DEV.
void AddReference(const results::TTable& t, std::size_t row, const results::TFeature& f, bool act,
                  TPoints& points) {
    // A deviation is measured from the nominal, so its nominal line lies at 0 and its limits are
    // the tolerances themselves. An actual value without a nominal in its row gets no limits
    // either.
    const TNumber base = act ? NumberOf(t, row, f, TKind::Nom) : TNumber{true, 0, 0};
    if (!base.Present) return;
    const double x = static_cast<double>(row + 1);
    points.Nominal.emplace_back(x, base.Value);
    for (const TKind kind : {TKind::Utol, TKind::Ltol}) {
        const TNumber tol = NumberOf(t, row, f, kind);
        if (!tol.Present) continue;
        // The sum needs the decimals of the finer operand: a nominal of 10.0 with a tolerance of
        // 0.05 is added with 2 decimals and gives 10.05.
        const int decimals = std::max(base.Decimals, tol.Decimals);
        points.Decimals = std::max(points.Decimals, decimals);
        const double limit = results::AddDecimal(base.Value, tol.Value, decimals);
        (kind == TKind::Utol ? points.Upper : points.Lower).emplace_back(x, limit);
    }
}

TPoints PointsOf(const TResultFigures& data, std::size_t column) {
    const results::TTable& t = data.Table();
    const results::TColumn& c = t.Column(column);
    const bool judged = c.Feature >= 0 && (c.Kind == TKind::Act || c.Kind == TKind::Dev);
    // Only the values a verdict judges are red, not the nominal or the tolerances.
    const bool marked = judged || (c.Feature >= 0 && c.Kind == TKind::Exc);
    TPoints points;
    points.Decimals = data.Summary.Columns[column].Decimals;
    for (std::size_t row = 0; row < t.RowCount(); ++row) {
        // An error row adds nothing, but the rows after it keep their numbers, so x still names
        // the row in the table.
        if (t.IsErrorRow(row)) continue;
        const double x = static_cast<double>(row + 1);
        if (t.IsNumberAt(row, column)) {
            const QPointF p(x, t.NumberAt(row, column));
            points.Values.push_back(p);
            if (marked && data.Verdicts.StateAt(row, column) == TState::Out)
                points.Out.push_back(p);
        }
        // Done even where the row has no number in this column, so the limit lines run on across
        // missing values.
        if (judged)
            AddReference(t, row, t.Feature(static_cast<std::size_t>(c.Feature)),
                         c.Kind == TKind::Act, points);
    }
    return points;
}

// Per-row values as a stepped line: each row's value over [row - 0.5,
// row + 0.5], runs of one value as one stretch. A value that never changes
// gives two points.
std::vector<QPointF> Steps(const std::vector<QPointF>& points) {
    // Points (1, 5), (2, 5), (3, 6) give (0.5, 5), (2.5, 5), (2.5, 6), (3.5, 6). Runs go by
    // neighbours in the list, so a row left out between two equal values does not break the line.
    std::vector<QPointF> steps;
    for (std::size_t i = 0; i < points.size(); ++i) {
        std::size_t end = i;
        while (end + 1 < points.size() && points[end + 1].y() == points[i].y()) ++end;
        steps.emplace_back(points[i].x() - 0.5, points[i].y());
        steps.emplace_back(points[end].x() + 0.5, points[i].y());
        i = end;
    }
    return steps;
}

// The one value of a line that never changes.
bool Constant(const std::vector<QPointF>& steps, double& value) {
    // Steps adds two points for each run, so exactly two mean a single run. An empty line has no
    // value, and `value` is then left as it was.
    if (steps.size() != 2) return false;
    value = steps.front().y();
    return true;
}

QLineSeries* Line(const QString& name, const std::vector<QPointF>& points, const QColor& color,
                  Qt::PenStyle style, qreal width) {
    auto* series = new QLineSeries;
    series->setName(name);
    QList<QPointF> list(points.begin(), points.end());
    series->replace(list);
    QPen pen(color, width, style);
    series->setPen(pen);
    return series;
}

// The order matters: a series can be attached only to axes of the chart it is already in, so
// AddAxes comes before this. The chart takes ownership of the series.
void Attach(QChart& chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y) {
    chart.addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// A step of 1, 2 or 5 times a power of ten, near `span` / `parts`.
double NiceStep(double span, int parts) {
    const double raw = span / parts;
    // Written this way round so that NaN ends here too, as well as a span of zero, for which the
    // logarithm below has no finite value.
    if (!(raw > 0)) return 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= raw * (1 - 1e-9)) return m * power;
    // Reached when the raw step is above 5 times the power: 7 gives 10. Within the loop, a span of
    // 7 in 6 parts is a raw step of about 1.17 and gives 2. The small tolerance keeps a raw step a
    // hair above 2 from jumping to 5.
    return 10 * power;
}

// Ticks at the multiples of a nice step, labelled with the decimals it needs.
void SetTicks(QValueAxis& axis, double step) {
    // A step of 0.05 has a logarithm of about -1.3, rounded down to -2, hence 2 decimals; a step
    // of 20 would give -1 and is held at 0. The 1e-9 keeps a power of ten whose logarithm falls
    // just short of a whole number from getting one decimal too many.
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    axis.setTickType(QValueAxis::TicksDynamic);
    axis.setTickAnchor(0);
    axis.setTickInterval(step);
    axis.setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + 'f');
}

// An axis over [low, high] with a little room at both ends.
void SetPaddedRange(QValueAxis& axis, double low, double high, double unit) {
    double pad = (high - low) * 0.08;
    // With low equal to high there is no span to take a share of. For a value of 10 and a unit of
    // 0.01 the pad is 0.11, so the axis runs from 9.89 to 10.11 instead of having no length.
    if (pad <= 0) pad = std::max(unit, std::abs(high) * 0.01 + unit);
    axis.setRange(low - pad, high + pad);
    SetTicks(axis, NiceStep(high - low + 2 * pad, 6));
}

// Only widens the bounds passed in, so the caller must first set them to a real value of the data.
void Bounds(const std::vector<QPointF>& points, double& low, double& high) {
    for (const QPointF& p : points) {
        low = std::min(low, p.y());
        high = std::max(high, p.y());
    }
}

// A new chart in `view`, in place of the one shown.
QChart* NewChart(QChartView& view, const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The view hands the old chart back to the caller when it is given a new one. Deleting it,
    // after the exchange, also deletes its series and axes, so no pointer to those may be kept
    // across a redraw.
    QChart* old = view.chart();
    view.setChart(chart);
    delete old;
    return chart;
}

std::pair<QValueAxis*, QValueAxis*> AddAxes(QChart& chart, const QString& x, const QString& y) {
    auto* xAxis = new QValueAxis;
    auto* yAxis = new QValueAxis;
    xAxis->setTitleText(x);
    yAxis->setTitleText(y);
    chart.addAxis(xAxis, Qt::AlignBottom);
    chart.addAxis(yAxis, Qt::AlignLeft);
    return {xAxis, yAxis};
}

// The lines a histogram is read against, where they hold for every row.
struct TMarks {
    bool HasNominal = false, HasUpper = false, HasLower = false;
    double Nominal = 0, Upper = 0, Lower = 0;
};

// A nominal or limit that changes from row to row has no single place on the histogram's value
// axis, so it gets no mark and does not shape the bins.
TMarks MarksOf(const TPoints& points) {
    TMarks m;
    m.HasNominal = Constant(Steps(points.Nominal), m.Nominal);
    m.HasUpper = Constant(Steps(points.Upper), m.Upper);
    m.HasLower = Constant(Steps(points.Lower), m.Lower);
    return m;
}

// The numbers in bins of at least one unit of their last decimal. The bin
// edges fall on the limits, so that a bin lies wholly within them or wholly
// beyond; a number on a limit is within.
struct THistogram {
    double First = 0, Width = 1;  // the first bin's lower edge, every bin's width
    std::vector<int> Counts;
    // One flag for each entry of Counts: the bin lies outside a limit.
    std::vector<bool> Beyond;
};

// With both limits, the band between them is cut into a whole number of bins. For limits 9.9 and
// 10.1, a range of 9.8 to 10.2 and 8 bins, the aim is 0.05, so the band gets 4 bins of 0.05. The
// division is sound because Bin has widened low and high to take in both limits, so their
// difference is not zero.
double BinWidth(double low, double high, const TMarks& m, double unit, int bins) {
    if (m.HasLower && m.HasUpper && m.Upper > m.Lower) {
        const double band = m.Upper - m.Lower;
        double perBand =
            std::clamp(std::round(band / ((high - low) / bins)), 1.0, double(kMostBins));
        // Bins finer than the unit would leave gaps no number can fall into. A band of 0.03 with a
        // unit of 0.01 gets at most 3 bins; the 1e-9 makes up for a quotient such as 2.9999999.
        if (band / perBand < unit) perBand = std::max(1.0, std::floor(band / unit + 1e-9));
        return band / perBand;
    }
    // The unit also serves as the width when all numbers are equal and the range is zero.
    return std::max(unit, (high - low) / bins);
}

// `values` must not be empty; DrawHistogram returns before this call if it is.
THistogram Bin(const std::vector<QPointF>& values, const TMarks& m, int decimals) {
    const double unit = std::pow(10.0, -decimals);
    double low = values.front().y(), high = low;
    Bounds(values, low, high);
    for (const auto& [has, at] : {std::pair{m.HasLower, m.Lower}, std::pair{m.HasUpper, m.Upper}})
        if (has) low = std::min(low, at), high = std::max(high, at);
    const auto n = static_cast<double>(values.size());
    // Sturges' rule, held between the fewest and the most bins: 100 numbers give 7 + 1 = 8 bins,
    // while 4 numbers give 3, raised to 5.
    const int sturges =
        std::clamp(static_cast<int>(std::ceil(std::log2(n))) + 1, kFewestBins, kMostBins);
    THistogram h;
    h.Width = BinWidth(low, high, m, unit, sturges);
    // Numbers far beyond narrow limits: wider bins, edges still on the lower limit.
    h.Width *= std::max(1.0, std::ceil((high - low) / h.Width / kMostShownBins));
    // The grid of edges is laid from here. Before any widening the band holds a whole number of
    // bins, so starting at the lower limit puts an edge on the upper one as well.
    const double anchor = m.HasLower ? m.Lower : m.HasUpper ? m.Upper : low;
    // Steps down from the anchor by whole bins until low is covered: anchor 9.9, low 9.82 and
    // width 0.05 give 1.6, rounded up to 2, so the first edge is 9.8. The 1e-9 avoids an extra
    // empty bin when low is itself on an edge.
    h.First = anchor - std::ceil((anchor - low) / h.Width - 1e-9) * h.Width;
    // The last 1 gives the highest number a bin even if it sits on an edge: from 9.8 to 10.1 at
    // width 0.05 there are 6 whole bins and a seventh that starts at 10.1.
    const auto bins = static_cast<std::size_t>(std::floor((high - h.First) / h.Width + 1e-9)) + 1;
    h.Counts.assign(bins, 0);
    h.Beyond.assign(bins, false);
    for (std::size_t b = 0; b < bins; ++b) {
        // The centre is compared because an edge on a limit may be off by a rounding error, while
        // the centre is half a bin away from it.
        const double centre = h.First + (static_cast<double>(b) + 0.5) * h.Width;
        h.Beyond[b] = (m.HasUpper && centre > m.Upper) || (m.HasLower && centre < m.Lower);
    }
    for (const QPointF& p : values) {
        // A number on an edge belongs to the bin above it. With the first edge at 9.8 and width
        // 0.05, 10.1 falls in bin 6; if 10.1 is the upper limit, the step below moves it to bin 5.
        auto b = static_cast<std::ptrdiff_t>(std::floor((p.y() - h.First) / h.Width + 1e-9));
        // On the upper limit: the bin below it, within the limits.
        if (m.HasUpper && results::CompareDecimal(p.y(), m.Upper, decimals) <= 0 && b > 0 &&
            h.First + static_cast<double>(b) * h.Width >= m.Upper - h.Width * 1e-6)
            --b;
        // The clamp keeps a rounding error at either end from indexing outside Counts.
        ++h.Counts[static_cast<std::size_t>(
            std::clamp<std::ptrdiff_t>(b, 0, static_cast<std::ptrdiff_t>(bins) - 1))];
    }
    return h;
}

// The bins as two filled outlines: those within the limits and those
// beyond. Gives the largest count.
int AddBins(QChart& chart, const THistogram& h, QValueAxis* x, QValueAxis* y) {
    auto* in = new QLineSeries;
    auto* beyond = new QLineSeries;
    // Starts at 1 so that the count axis, whose top is derived from this, cannot have zero height.
    int most = 1;
    for (QLineSeries* s : {in, beyond}) s->append(h.First, 0);
    for (std::size_t b = 0; b < h.Counts.size(); ++b) {
        const double x0 = h.First + static_cast<double>(b) * h.Width, x1 = x0 + h.Width;
        most = std::max(most, h.Counts[b]);
        for (QLineSeries* s : {in, beyond}) {
            // Each outline runs over all bins and drops to zero in those that belong to the other,
            // so the two areas never cover the same bin.
            const int height = (s == beyond) == h.Beyond[b] ? h.Counts[b] : 0;
            s->append(x0, height);
            s->append(x1, height);
        }
    }
    const double end = h.First + static_cast<double>(h.Counts.size()) * h.Width;
    for (QLineSeries* s : {in, beyond}) s->append(end, 0);
    const std::pair<QLineSeries*, QColor> areas[] = {{in, kValueColor}, {beyond, kOutPointColor}};
    for (const auto& [outline, color] : areas) {
        auto* area = new QAreaSeries(outline);
        outline->setParent(area);  // the area does not own its outline
        area->setName(outline == in ? QObject::tr("Count") : QObject::tr("Beyond a limit"));
        QColor fill = color;
        fill.setAlpha(150);
        area->setBrush(fill);
        // The red outline would run along the foot of every bin within the limits.
        area->setPen(outline == in ? QPen(color, 1) : QPen(Qt::NoPen));
        Attach(chart, area, x, y);
    }
    return most;
}

}  // namespace

TResultCharts::TResultCharts(QWidget* parent)
    : QWidget(parent),
      columns_(new QComboBox(this)),
      note_(new QLabel(this)),
      splitter_(new QSplitter(Qt::Vertical, this)),
      runView_(new QChartView(new QChart, splitter_)),
      histogramView_(new QChartView(new QChart, splitter_)) {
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
    for (QChartView* view : {runView_, histogramView_}) view->setRenderHint(QPainter::Antialiasing);
    runView_->setObjectName(QStringLiteral("runChart"));
    histogramView_->setObjectName(QStringLiteral("histogram"));
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 1);
    // `activated` is sent for the user's picks only, so the setCurrentIndex calls in SetData and
    // SetColumn do not come back here. The column is set before the signal goes out, so a receiver
    // finds the charts already on it.
    connect(columns_, &QComboBox::activated, this, [this](int index) {
        SetColumn(index);
        emit ColumnPicked(index);
    });
}

QChart* TResultCharts::RunChart() const {
    return runView_->chart();
}

QChart* TResultCharts::Histogram() const {
    return histogramView_->chart();
}

// Null figures empty the list and the charts. The column shown is kept by its index as long as the
// new table has that many columns, otherwise the first is taken, or -1 if there are none.
void TResultCharts::SetData(std::shared_ptr<const TResultFigures> figures) {
    data_ = std::move(figures);
    FillColumnList();
    const int columns = data_ ? static_cast<int>(data_->Table().ColumnCount()) : 0;
    column_ = column_ < columns ? column_ : -1;
    if (column_ < 0 && columns > 0) column_ = 0;
    // Needed after FillColumnList, since refilling the list loses its current entry.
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
    // A file read again usually has the same columns; the list is then left alone.
    if (titles == shown) return;
    columns_->clear();
    columns_->addItems(titles);
}

void TResultCharts::SetColumn(int column) {
    const int columns = data_ ? static_cast<int>(data_->Table().ColumnCount()) : 0;
    // -1 stands for no column and gives empty charts. Setting the present column again does
    // nothing, which spares a redraw.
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
    DrawRunChart();
    DrawHistogram();
}

void TResultCharts::DrawRunChart() {
    // Clears what the last column left here, before any of the early returns.
    note_->clear();
    if (!data_ || column_ < 0) {
        NewChart(*runView_, {});
        return;
    }
    const auto column = static_cast<std::size_t>(column_);
    const results::TColumn& c = data_->Table().Column(column);
    QChart* chart = NewChart(*runView_, Q(c.Title) + tr(" in row order"));
    const TPoints points = PointsOf(*data_, column);
    if (points.Values.empty()) return note_->setText(tr("No numbers in this column."));
    const auto [x, y] = AddAxes(*chart, tr("Row"), Q(results::KindName(c.Kind)));
    QLineSeries* values = Line(tr("Values"), points.Values, kValueColor, Qt::SolidLine, 1.5);
    values->setPointsVisible(points.Values.size() <= kMostMarkedPoints);
    Attach(*chart, values, x, y);
    const std::vector<QPointF> nominal = Steps(points.Nominal), upper = Steps(points.Upper),
                               lower = Steps(points.Lower);
    if (!nominal.empty())
        Attach(*chart, Line(tr("Nominal"), nominal, kNominalColor, Qt::DashLine, 1.5), x, y);
    if (!upper.empty())
        Attach(*chart, Line(tr("Upper limit"), upper, kLimitColor, Qt::DashLine, 1.5), x, y);
    if (!lower.empty())
        Attach(*chart, Line(tr("Lower limit"), lower, kLimitColor, Qt::DotLine, 1.5), x, y);
    auto* out = new QScatterSeries;
    out->setName(tr("Out of tolerance"));
    out->setColor(kOutPointColor);
    out->setBorderColor(kOutPointColor);
    out->setMarkerSize(9);
    out->replace(QList<QPointF>(points.Out.begin(), points.Out.end()));
    Attach(*chart, out, x, y);
    connect(values, &QXYSeries::hovered, this, &TResultCharts::ShowPointTip);
    connect(out, &QXYSeries::hovered, this, &TResultCharts::ShowPointTip);

    double low = points.Values.front().y(), high = low;
    // The lines count too, so the limits stay in view even when all numbers lie well within them.
    for (const auto* line : {&points.Values, &nominal, &upper, &lower}) Bounds(*line, low, high);
    SetPaddedRange(*y, low, high, std::pow(10.0, -points.Decimals));
    const double rows = static_cast<double>(data_->Table().RowCount());
    // Half a row of room on each side matches the stepped lines, which start at 0.5 and end half a
    // row after their last point.
    x->setRange(0.5, std::max(rows, 1.0) + 0.5);
    SetTicks(*x, std::max(1.0, NiceStep(rows, 8)));
    // More than two points mean more than one run. Such a limit has no mark in the histogram,
    // which this note explains.
    if (upper.size() > 2 || lower.size() > 2)
        note_->setText(tr("The limits vary from row to row."));
}

void TResultCharts::DrawHistogram() {
    if (!data_ || column_ < 0) {
        NewChart(*histogramView_, {});
        return;
    }
    const auto column = static_cast<std::size_t>(column_);
    const results::TColumn& c = data_->Table().Column(column);
    QChart* chart = NewChart(*histogramView_, Q(c.Title) + tr(": histogram"));
    const TPoints points = PointsOf(*data_, column);
    if (points.Values.empty()) return;
    const TMarks m = MarksOf(points);
    const THistogram histogram = Bin(points.Values, m, points.Decimals);
    const auto [x, y] = AddAxes(*chart, Q(results::KindName(c.Kind)), tr("Count"));
    const int most = AddBins(*chart, histogram, x, y);
    const double top = most * 1.15;
    double left = histogram.First;
    double right = histogram.First + static_cast<double>(histogram.Counts.size()) * histogram.Width;
    const struct {
        bool Has;
        double At;
        QString Name;
        QColor Color;
        Qt::PenStyle Style;
    } marks[] = {{m.HasNominal, m.Nominal, tr("Nominal"), kNominalColor, Qt::DashLine},
                 {m.HasUpper, m.Upper, tr("Upper limit"), kLimitColor, Qt::DashLine},
                 {m.HasLower, m.Lower, tr("Lower limit"), kLimitColor, Qt::DotLine}};
    for (const auto& mark : marks) {
        if (!mark.Has) continue;
        Attach(*chart, Line(mark.Name, {{mark.At, 0}, {mark.At, top}}, mark.Color, mark.Style, 2),
               x, y);
        // Bin takes in the limits but not the nominal, which can therefore lie outside the bins.
        left = std::min(left, mark.At);
        right = std::max(right, mark.At);
    }
    SetPaddedRange(*x, left, right, std::pow(10.0, -points.Decimals));
    y->setRange(0, top);
    // Counts are whole numbers, so the step does not go below 1.
    SetTicks(*y, std::max(1.0, NiceStep(top, 5)));
}

// `row` counts from 0, while the text shows it from 1 like the chart's axis. A row outside the
// table gives an empty text, for which no tip is shown.
QString TResultCharts::PointTip(int row) const {
    if (!data_ || column_ < 0 || row < 0 || row >= static_cast<int>(data_->Table().RowCount()))
        return {};
    const results::TTable& t = data_->Table();
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(column_);
    QStringList lines{tr("%1 (row %2)").arg(Q(t.RowName(r))).arg(row + 1),
                      Q(t.Column(c).Title) + ' ' + Q(t.CellText(r, c))};
    if (t.Column(c).Feature >= 0) {
        const QString verdict = VerdictText(t, r, static_cast<std::size_t>(t.Column(c).Feature));
        if (!verdict.isEmpty()) lines << verdict;
    }
    return lines.join('\n');
}

void TResultCharts::ShowPointTip(const QPointF& point, bool hovering) {
    if (!hovering) return QToolTip::hideText();
    // The point may lie on the line between two rows, so the nearest one is taken: x = 3.4 is row
    // 3, index 2.
    QToolTip::showText(QCursor::pos(), PointTip(static_cast<int>(std::lround(point.x())) - 1),
                       runView_);
}

bool TResultCharts::SavePng(const QString& file) {
    // Grabbing the splitter puts both charts in one picture, without the column list and the note.
    // False means the file could not be written.
    return splitter_->grab().save(file, "PNG");
}

}  // namespace quelt
