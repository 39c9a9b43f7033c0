#include "formats/workbook/workbook_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/workbook/row_pipe.h"
#include "formats/workbook/workbook_text.h"
#include "io/os.h"
#include "io/safe_save.h"
#include "io/utf8.h"
#include "results/report.h"
#include "results/row_judge.h"

namespace quelt {

namespace {

constexpr const char* kResultsSheet = "Results";
constexpr const char* kSummarySheet = "Summary";
// Excel's "bad" cell style: light red fill, dark red text.
constexpr lxw_color_t kOutFill = 0xFFC7CE;
constexpr lxw_color_t kOutFont = 0x9C0006;
// Column widths, in characters of the default font.
constexpr double kWidthPadding = 2;
constexpr double kMaxWidth = 60;

double WidthOf(std::size_t characters) {
    return std::min(kMaxWidth, static_cast<double>(characters) + kWidthPadding);
}

}  // namespace

// The workbook being written: the library's objects and formats, used by the
// row thread while it runs and by the caller's thread before and after; the
// judge of the rows and what the caller's thread works out of them.
struct TWorkbookWriter::TBook {
    TSaveBeside Save;
    std::string TempName;  // the file the library writes, as bytes
    std::string TempDir;   // its folder, for the library's own temporary files
    lxw_workbook* Book = nullptr;
    lxw_worksheet* Results = nullptr;
    lxw_worksheet* Summary = nullptr;
    lxw_format* Bold = nullptr;
    lxw_format* OutText = nullptr;
    // Number formats by decimals, plain [0] and out of tolerance [1].
    std::array<std::vector<lxw_format*>, 2> Numbers;
    std::vector<lxw_format*> Percents;
    std::atomic<bool> LibraryFailed{false};  // set by the row thread
    std::atomic<int> LibraryError{0};        // and why, where known
    std::unique_ptr<workbook::TRowPipe> Pipe;

    // The caller's thread only.
    results::TRowJudge Judge;
    lxw_row_t Row = 0;
    std::size_t NameWidth = 0;  // characters of the longest file name
    std::size_t Comments = 0;
    std::size_t Uncommented = 0;  // values out of tolerance past kMaxComments
    bool Failed = false;          // beyond what a sheet holds, or the finish failed
    int Error = 0;                // why Failed was set, where known
    std::string Text;             // a cell's text as UTF-8
    // The value columns of the current row out of tolerance: the ACT, DEV
    // and EXC cells of each feature judged out, the one whose rule gave the
    // verdict with its comment.
    struct TOutCell {
        std::size_t Column = 0;
        std::size_t Feature = 0;
        bool Commented = false;
        bool operator<(const TOutCell& other) const { return Column < other.Column; }
    };
    std::vector<TOutCell> Out;

    ~TBook() {
        Pipe.reset();
        Drop();
    }

    // Finishes the library's file; false when it could not be written,
    // with the reason of the write that failed in Error.
    bool Finish() {
        if (Book == nullptr) return false;
        errno = 0;
        const lxw_error error = workbook_close(Book);  // also frees it
        Book = nullptr;
        if (error != LXW_NO_ERROR) Error = errno;
        return error == LXW_NO_ERROR;
    }

    // Frees the workbook without writing it (after a failure, or when the
    // writer goes unclosed). The library's free leaves the temporary files
    // of constant-memory mode open: they are closed first.
    void Drop() {
        if (Book == nullptr) return;
        for (lxw_worksheet* sheet : {Results, Summary}) {
            if (sheet == nullptr || sheet->optimize_tmpfile == nullptr) continue;
            std::fclose(sheet->optimize_tmpfile);
            sheet->optimize_tmpfile = nullptr;
            sheet->file = nullptr;
        }
        lxw_workbook_free(Book);
        Book = nullptr;
    }

    void Check(lxw_error error) {
        if (error != LXW_NO_ERROR) LibraryFailed = true;
    }

    lxw_format* NewFormat(const std::string& numberFormat, bool out) {
        lxw_format* format = workbook_add_format(Book);
        if (!numberFormat.empty()) format_set_num_format(format, numberFormat.c_str());
        if (out) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, kOutFill);
            format_set_font_color(format, kOutFont);
        }
        return format;
    }

    lxw_format* NumberFormatOf(int decimals, bool out) {
        std::vector<lxw_format*>& formats = Numbers[out ? 1 : 0];
        const auto d = static_cast<std::size_t>(std::max(decimals, 0));
        if (d >= formats.size()) formats.resize(d + 1, nullptr);
        if (formats[d] == nullptr) formats[d] = NewFormat(workbook::NumberFormat(decimals), out);
        return formats[d];
    }

    lxw_format* PercentFormatOf(int decimals) {
        const auto d = static_cast<std::size_t>(std::max(decimals, 0));
        if (d >= Percents.size()) Percents.resize(d + 1, nullptr);
        if (Percents[d] == nullptr)
            Percents[d] = NewFormat(workbook::PercentFormat(decimals), false);
        return Percents[d];
    }

    void String(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, std::string_view bytes,
                lxw_format* format) {
        Check(worksheet_write_string(sheet, row, col, workbook::ToUtf8(bytes, Text), format));
    }

    // The row thread's work: one row into the library, then into its
    // temporary file, so that a write that failed shows at once.
    void Write(workbook::TJob& job);
    // The caller's side of a row.
    void AddRow(std::span<const std::string_view> cells);
    void FindOutOfTolerance();
    void AddValue(workbook::TJob& job, std::uint32_t col, std::size_t column, std::string_view text,
                  bool out);
    void AddComment(workbook::TJob& job, std::size_t feature);
    void WriteSummary();
    void SummaryCell(lxw_row_t row, lxw_col_t col, std::string_view text, bool right,
                     std::vector<std::size_t>& widths);
};

TWorkbookWriter::TWorkbookWriter() : book_(std::make_unique<TBook>()) {}

TWorkbookWriter::~TWorkbookWriter() = default;

bool TWorkbookWriter::Open(const std::filesystem::path& path) {
    TBook& b = *book_;
    if (!b.Save.Begin(path)) return false;
    b.TempName = os::BytesFromPath(b.Save.TempPath());
    const std::filesystem::path folder = b.Save.TempPath().parent_path();
    b.TempDir = folder.empty() ? std::string(".") : os::BytesFromPath(folder);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = b.TempDir.data();
    options.use_zip64 = LXW_FALSE;
    b.Book = workbook_new_opt(b.TempName.c_str(), &options);
    if (b.Book == nullptr) return false;
    b.Results = workbook_add_worksheet(b.Book, kResultsSheet);
    b.Summary = b.Results == nullptr ? nullptr : workbook_add_worksheet(b.Book, kSummarySheet);
    if (b.Summary == nullptr) {
        b.Drop();
        b.Save.Discard();
        return false;
    }
    b.Bold = workbook_add_format(b.Book);
    format_set_bold(b.Bold);
    b.OutText = b.NewFormat("", true);
    b.Pipe = std::make_unique<workbook::TRowPipe>([&b](workbook::TJob& job) { b.Write(job); });
    return true;
}

void TWorkbookWriter::TBook::Write(workbook::TJob& job) {
    if (LibraryFailed) return;
    for (const workbook::TJobCell& cell : job.Cells) {
        const auto col = static_cast<lxw_col_t>(cell.Column);
        if (job.Header) {
            Check(worksheet_write_string(Results, job.Row, col, job.TextAt(cell.Text), Bold));
            Check(worksheet_set_column(Results, col, col, cell.Number, nullptr));
        } else if (cell.IsNumber) {
            Check(worksheet_write_number(Results, job.Row, col, cell.Number,
                                         NumberFormatOf(cell.Decimals, cell.Out)));
        } else {
            Check(worksheet_write_string(Results, job.Row, col, job.TextAt(cell.Text),
                                         cell.Out ? OutText : nullptr));
        }
        if (cell.Comment != workbook::TJobCell::kNone)
            Check(worksheet_write_comment(Results, job.Row, col, job.TextAt(cell.Comment)));
    }
    if (job.Header) worksheet_freeze_panes(Results, 1, 1);
    lxw_worksheet_write_single_row(Results);
    if (Results->file == nullptr) return;
    // The library does not look at its writes: the flush tells, and why.
    errno = 0;
    if (std::fflush(Results->file) != 0 || std::ferror(Results->file)) {
        LibraryError = errno;
        LibraryFailed = true;
    }
}

void TWorkbookWriter::Header(std::span<const std::string_view> cells) {
    TBook& b = *book_;
    if (Failed()) return;
    b.Judge.Header(cells);
    if (cells.size() > LXW_COL_MAX) {
        b.Failed = true;
        b.Error = os::kErrorBeyondSheet;
        return;
    }
    std::unique_ptr<workbook::TJob> job = b.Pipe->Spare();
    job->Header = true;
    job->Row = b.Row++;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        workbook::TJobCell& cell = job->Cells.emplace_back();
        cell.Column = static_cast<std::uint32_t>(i);
        cell.Text = job->AddText(workbook::ToUtf8(cells[i], b.Text));
        const std::size_t width = utf8::CharacterCount(b.Text);
        cell.Number = WidthOf(width);
        if (i == 0) b.NameWidth = std::max(b.NameWidth, width);
    }
    b.Pipe->Push(std::move(job));
}

// The value columns the current row's verdicts find out of tolerance: as the
// Results window's table and charts and quelt-report judge them, every value
// a rule looks at (ACT, DEV, EXC) of a feature found out.
void TWorkbookWriter::TBook::FindOutOfTolerance() {
    Out.clear();
    const results::TRowCells cells = Judge.Cells();
    for (std::size_t f = 0; f < Judge.Layout().FeatureCount(); ++f) {
        if (Judge.StateOf(f) != results::TState::Out) continue;
        const std::int32_t ruled = Judge.JudgedColumn(f, Judge.VerdictOf(f).Rule);
        for (const results::TRule rule :
             {results::TRule::Act, results::TRule::Dev, results::TRule::Exc}) {
            const std::int32_t column = Judge.JudgedColumn(f, rule);
            if (column < 0) continue;
            const auto c = static_cast<std::size_t>(column);
            if (column != ruled && !cells.IsNumber(c)) continue;
            Out.push_back(TOutCell{c, f, column == ruled});
        }
    }
    std::sort(Out.begin(), Out.end());
}

void TWorkbookWriter::TBook::AddValue(workbook::TJob& job, std::uint32_t col, std::size_t column,
                                      std::string_view text, bool out) {
    const results::TRowCells cells = Judge.Cells();
    std::int64_t units = 0;
    const bool number = cells.IsNumber(column) && cells.Units(column, units);
    // A blank field, or a value not in the data file: no cell. A number
    // kept only as a double has more digits than a cell holds: its text
    // keeps them all.
    if (!number && !cells.IsNumber(column) && (text.empty() || text == " ")) return;
    workbook::TJobCell& cell = job.Cells.emplace_back();
    cell.Column = col;
    cell.Out = out;
    cell.IsNumber = number;
    if (number) {
        cell.Number = cells.Number(column);
        cell.Decimals = cells.Decimals(column);
    } else {
        cell.Text = job.AddText(workbook::ToUtf8(text, Text));
    }
}

void TWorkbookWriter::TBook::AddComment(workbook::TJob& job, std::size_t feature) {
    if (Comments >= kMaxComments || job.Cells.empty()) {
        ++Uncommented;
        return;
    }
    ++Comments;
    job.Cells.back().Comment =
        job.AddText(workbook::OutOfToleranceComment(Judge.VerdictOf(feature)));
}

void TWorkbookWriter::TBook::AddRow(std::span<const std::string_view> cells) {
    FindOutOfTolerance();
    std::unique_ptr<workbook::TJob> job = Pipe->Spare();
    job->Row = Row++;
    auto out = Out.begin();
    const std::size_t columns = std::min(cells.size(), Judge.Layout().ColumnCount() + 1);
    for (std::size_t i = 0; i < cells.size() && i < LXW_COL_MAX; ++i) {
        const auto col = static_cast<std::uint32_t>(i);
        if (i == 0 || i >= columns) {
            workbook::TJobCell& cell = job->Cells.emplace_back();
            cell.Column = col;
            cell.Text = job->AddText(workbook::ToUtf8(cells[i], Text));
            if (i == 0) NameWidth = std::max(NameWidth, utf8::CharacterCount(Text));
            continue;
        }
        while (out != Out.end() && out->Column < i - 1) ++out;
        const bool isOut = out != Out.end() && out->Column == i - 1;
        AddValue(*job, col, i - 1, cells[i], isOut);
        if (isOut && out->Commented) AddComment(*job, out->Feature);
    }
    Pipe->Push(std::move(job));
}

void TWorkbookWriter::Row(std::span<const std::string_view> cells) {
    TBook& b = *book_;
    if (Failed()) return;
    b.Judge.Row(cells);
    if (b.Row >= LXW_ROW_MAX) {
        b.Failed = true;
        b.Error = os::kErrorBeyondSheet;
        return;
    }
    b.AddRow(cells);
}

void TWorkbookWriter::ErrorRow(std::string_view text) {
    TBook& b = *book_;
    if (Failed()) return;
    b.Judge.ErrorRow();
    if (b.Row >= LXW_ROW_MAX) {
        b.Failed = true;
        b.Error = os::kErrorBeyondSheet;
        return;
    }
    std::unique_ptr<workbook::TJob> job = b.Pipe->Spare();
    job->Row = b.Row++;
    job->Cells.emplace_back().Text = job->AddText(workbook::ToUtf8(text, b.Text));
    b.Pipe->Push(std::move(job));
}

bool TWorkbookWriter::Failed() const {
    return book_->Failed || book_->LibraryFailed;
}

int TWorkbookWriter::Error() const {
    return book_->Error != 0 ? book_->Error : book_->LibraryError.load();
}

bool TWorkbookWriter::Close() {
    TBook& b = *book_;
    if (b.Book == nullptr) return false;
    b.Pipe.reset();  // every row is in the library now
    if (!Failed()) {
        b.WriteSummary();
        b.Check(worksheet_set_column(b.Results, 0, 0, WidthOf(b.NameWidth), nullptr));
    }
    const bool finished = !Failed() && b.Finish();
    b.Drop();
    if (!finished) {
        b.Failed = true;
        b.Save.Discard();
        return false;
    }
    errno = 0;
    if (b.Save.Commit()) return true;
    b.Failed = true;
    b.Error = errno;
    return false;
}

void TWorkbookWriter::TBook::SummaryCell(lxw_row_t row, lxw_col_t col, std::string_view text,
                                         bool right, std::vector<std::size_t>& widths) {
    if (col >= widths.size()) widths.resize(col + 1u, 0);
    widths[col] = std::max(widths[col], utf8::CharacterCount(text));
    if (text.empty()) return;
    std::int64_t value = 0;
    std::uint8_t tag = 0;
    const bool percent = right && text.back() == '%';
    const std::string_view number = percent ? text.substr(0, text.size() - 1) : text;
    results::tag::OfText(number, value, tag);
    if (!right || !results::tag::IsNumber(tag)) {
        String(Summary, row, col, text, nullptr);
        return;
    }
    const double x = results::tag::Number(value, tag);
    const int decimals = results::tag::Decimals(tag);
    Check(percent ? worksheet_write_number(Summary, row, col, x / 100, PercentFormatOf(decimals))
                  : worksheet_write_number(Summary, row, col, x, NumberFormatOf(decimals, false)));
}

// The figures of quelt-report's summary: the counts, then the table.
void TWorkbookWriter::TBook::WriteSummary() {
    const results::TSummary summary = Judge.Summary();
    const results::TReportSource source{Judge.Layout(), Judge.Verdicts(), summary, {}};
    // The last count only where there are such values.
    const struct {
        const char* Label;
        std::size_t Count;
        bool Always;
    } counts[] = {
        {"Rows", summary.Rows, true},
        {"Error rows", summary.ErrorRows, true},
        {"Values out of tolerance", summary.OutTotal, true},
        {"Rows out of tolerance", summary.OutRows, true},
        {"Values out of tolerance without a comment", Uncommented, false},
    };
    std::vector<std::size_t> widths;
    lxw_row_t row = 0;
    for (const auto& [label, count, always] : counts) {
        if (count == 0 && !always) continue;
        SummaryCell(row, 0, label, false, widths);
        Check(worksheet_write_number(Summary, row++, 1, static_cast<double>(count),
                                     NumberFormatOf(0, false)));
    }
    const results::TTextTable table = results::SummaryTable(source);
    ++row;
    for (std::size_t c = 0; c < table.Headings.size(); ++c) {
        const auto col = static_cast<lxw_col_t>(c);
        widths.resize(std::max(widths.size(), c + 1), 0);
        widths[c] = std::max(widths[c], utf8::CharacterCount(table.Headings[c]));
        String(Summary, row, col, table.Headings[c], Bold);
    }
    for (const std::vector<std::string>& cells : table.Rows) {
        ++row;
        for (std::size_t c = 0; c < cells.size(); ++c)
            SummaryCell(row, static_cast<lxw_col_t>(c), cells[c], table.RightAligned[c], widths);
    }
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const auto col = static_cast<lxw_col_t>(c);
        Check(worksheet_set_column(Summary, col, col, WidthOf(widths[c]), nullptr));
    }
}

}  // namespace quelt
