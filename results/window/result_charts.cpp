/*
 * Keeps a run chart and a histogram of one table column in step with the figures and the column
 * chosen, both drawn through one stack in a canvas view. SetData and SetColumn mark the charts
 * dirty, but Redraw rebuilds them only while active; otherwise SetActive catches up later. Until
 * then the charts still show drawn_, while data_ already holds the newer figures.
 */
#include "results/window/result_charts.h"

#include "results/window/result_table_model.h"

namespace quelt {

TResultCharts::TResultCharts(TWindowHandle parent)
    : TResultCharts(MakeCanvasView(parent, "charts")) {}

TResultCharts::TResultCharts(TCanvasControl view)
    : run_(std::make_unique<chart::TRunChart>()),
      histogram_(std::make_unique<chart::THistogramChart>()),
      view_(view) {
    // The stack gets raw pointers, so it has to be told whenever either chart is replaced.
    stack_.SetDrawings(run_.get(), histogram_.get());
    view_.View->SetDrawing(&stack_);
}

TResultCharts::~TResultCharts() {
    // The view may outlive the charts until its parent goes.
    view_.View->SetDrawing(nullptr);
}

void TResultCharts::SetData(std::shared_ptr<const TResultFigures> figures) {
    data_ = std::move(figures);
    FillColumnList();
    const int columns = data_ ? static_cast<int>(data_->Table().ColumnCount()) : 0;
    // A column number still in range is kept; otherwise the first column is taken. With column 5
    // shown, a new table of 4 columns gives -1 here and then 0; without columns it stays -1.
    column_ = column_ < columns ? column_ : -1;
    if (column_ < 0 && columns > 0) column_ = 0;
    dirty_ = true;
    if (active_) Redraw();
    Changed();
}

void TResultCharts::FillColumnList() {
    std::vector<std::string> titles;
    if (data_)
        for (const results::TColumn& c : data_->Table().Columns()) titles.push_back(c.Title);
    titles_ = std::move(titles);
}

void TResultCharts::SetColumn(int column) {
    const int columns = data_ ? static_cast<int>(data_->Table().ColumnCount()) : 0;
    // -1 is accepted and means no column, which Redraw turns into empty charts.
    if (column < -1 || column >= columns || column == column_) return;
    column_ = column;
    dirty_ = true;
    if (active_) Redraw();
    Changed();
}

void TResultCharts::SetActive(bool active) {
    active_ = active;
    if (active_ && dirty_) {
        Redraw();
        // Redraw may have altered note_, so the change is announced again.
        Changed();
    }
}

void TResultCharts::Redraw() {
    dirty_ = false;
    note_.clear();
    // The view drops the old charts before they go.
    stack_.SetDrawings(nullptr, nullptr);
    // Shares ownership of the figures drawn, so that the table the tip callback below refers to
    // stays alive when SetData replaces data_ while inactive.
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
            note_ = "No numbers in this column.";
        else if (run_->LimitsVary())
            note_ = "The limits vary from row to row.";
    }
    stack_.SetDrawings(run_.get(), histogram_.get());
    view_.View->Repaint();
    SetAccessibleName(view_.Handle, run_->Title() + "; " + histogram_->Title());
}

// `row` counts from 0 and is shown from 1: row 0 reads "(row 1)". Without figures, a column or a
// row in range the tip is empty.
std::string TResultCharts::PointTip(int row) const {
    if (!data_ || column_ < 0 || row < 0 || row >= static_cast<int>(data_->Table().RowCount()))
        return {};
    const results::TTable& t = data_->Table();
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(column_);
    std::string tip = std::string(t.RowName(r)) + " (row " + std::to_string(row + 1) + ")\n" +
                      t.Column(c).Title + ' ' + t.CellText(r, c);
    if (t.Column(c).Feature >= 0) {
        const std::string verdict =
            VerdictText(t, r, static_cast<std::size_t>(t.Column(c).Feature));
        if (!verdict.empty()) tip += "\n" + verdict;
    }
    return tip;
}

bool TResultCharts::SavePng(const std::filesystem::path& file) const {
    return view_.View->SavePng(file);
}

}  // namespace quelt
