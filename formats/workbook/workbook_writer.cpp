#include "formats/workbook/workbook_writer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/workbook/row_pipe.h"
#include "formats/workbook/workbook_text.h"
#include "formats/workbook/workbook_xml.h"
#include "formats/workbook/zip_writer.h"
#include "io/os.h"
#include "io/safe_save.h"
#include "io/utf8.h"
#include "results/report.h"
#include "results/row_judge.h"

namespace quelt {

namespace {

constexpr std::string_view kResultsSheet = "Results";
constexpr std::string_view kSummarySheet = "Summary";
constexpr std::size_t kMaxRows = 1048576;
constexpr std::size_t kMaxColumns = 16384;
// zlib's fastest level: the sheets' XML repeats itself so much that the
// higher levels make the file little smaller and take much longer.
constexpr int kLevel = 1;
// Rows are deflated some together: zlib's calls cost less so, and a failed
// write still shows within a few rows.
constexpr std::size_t kDeflatedTogether = std::size_t{1} << 15;
// Column widths, in characters of the default font.
constexpr std::size_t kWidthPadding = 2;
constexpr std::size_t kMaxWidth = 60;

int WidthOf(std::size_t characters) {
    return static_cast<int>(std::min(kMaxWidth, characters + kWidthPadding));
}

}  // namespace

// The workbook being written: the zip and what its parts need, used by the
// row thread while it runs and by the caller's thread before and after; the
// judge of the rows and what the caller's thread works out of them.
struct TWorkbookWriter::TBook {
    TSaveBeside Save;
    std::unique_ptr<workbook::TZipWriter> Zip;
    std::atomic<bool> WriteFailed{false};  // set by the row thread
    std::atomic<int> WriteError{0};        // and why
    std::unique_ptr<workbook::TRowPipe> Pipe;

    // The row thread's, and after it has ended the caller's.
    workbook::xml::TStyles Styles;
    std::vector<std::string> ColumnNames;  // "A", "B", ... as far as used
    bool SheetBegun = false;
    bool HasColumns = false;  // the sheet has a header, and its head the first column's width
    std::string Head;
    std::string Xml;         // rows not deflated yet, about kDeflatedTogether bytes at most
    std::string Ref;         // a cell's reference
    std::string CommentXml;  // a comment being written
    // The comments and the drawing of their boxes, deflated as they come;
    // at most kMaxComments of them.
    workbook::TDeflater CommentsDeflater{kLevel};
    workbook::TDeflater DrawingDeflater{kLevel};
    std::string CommentsBytes;
    std::string DrawingBytes;
    std::size_t CommentCount = 0;

    // The caller's thread only.
    results::TRowJudge Judge;
    std::uint32_t Row = 0;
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

    ~TBook() { Pipe.reset(); }

    const std::string& ColumnName(std::size_t column) {
        while (ColumnNames.size() <= column)
            ColumnNames.push_back(workbook::xml::ColumnName(ColumnNames.size()));
        return ColumnNames[column];
    }
    void SetRef(std::size_t column, std::string_view row) {
        Ref = ColumnName(column);
        Ref += row;
    }

    // Notes a failed write of the zip, for the caller's thread.
    void CheckZip() {
        if (!Zip->Failed() || WriteFailed) return;
        WriteError = Zip->Error();
        WriteFailed = true;
    }

    // The row thread's work: one row into the sheet's part.
    void Write(workbook::TJob& job);
    void BeginSheet(const workbook::TJob* header);
    // Deflates the rows gathered in Xml.
    void FlushRows();
    void AddComment(std::string_view ref, std::uint32_t row, std::uint32_t column,
                    std::string_view text);
    // The caller's side of a row.
    void AddRow(std::span<const std::string_view> cells);
    void FindOutOfTolerance();
    void AddValue(workbook::TJob& job, std::uint32_t col, std::size_t column, std::string_view text,
                  bool out);
    void AddComment(workbook::TJob& job, std::size_t feature);
    // The parts after the Results sheet.
    void Finish();
    void WriteSummary();
    void SummaryCell(std::string& xml, std::uint32_t row, std::size_t col, std::string_view text,
                     bool right, std::vector<std::size_t>& widths);
};

TWorkbookWriter::TWorkbookWriter() : book_(std::make_unique<TBook>()) {}

TWorkbookWriter::~TWorkbookWriter() = default;

bool TWorkbookWriter::Open(const std::filesystem::path& path) {
    TBook& b = *book_;
    if (!b.Save.Begin(path)) return false;
    if (!b.CommentsDeflater.Ok() || !b.DrawingDeflater.Ok()) {
        b.Save.Discard();
        return false;
    }
    b.Zip = std::make_unique<workbook::TZipWriter>(b.Save.Handle(), kLevel);
    b.Pipe = std::make_unique<workbook::TRowPipe>([&b](workbook::TJob& job) { b.Write(job); });
    return true;
}

// The sheet's head, with the header's columns when `header` is there; the
// first column's width stays open to change until the sheet ends.
void TWorkbookWriter::TBook::BeginSheet(const workbook::TJob* header) {
    SheetBegun = true;
    HasColumns = header != nullptr && !header->Cells.empty();
    const int first = HasColumns ? static_cast<int>(header->Cells[0].Number) : 0;
    Head = workbook::xml::SheetHead(header != nullptr, HasColumns, first);
    Zip->Begin("xl/worksheets/sheet1.xml",
               HasColumns ? std::string_view(Head) : std::string_view());
    Xml.clear();
    if (!HasColumns) Xml = Head;
    if (HasColumns)
        for (std::size_t i = 1; i < header->Cells.size(); ++i)
            workbook::xml::AppendColumn(Xml, header->Cells[i].Column,
                                        static_cast<int>(header->Cells[i].Number));
    Xml += workbook::xml::SheetDataStart(HasColumns);
    FlushRows();
}

void TWorkbookWriter::TBook::AddComment(std::string_view ref, std::uint32_t row,
                                        std::uint32_t column, std::string_view text) {
    CommentXml.clear();
    if (CommentCount == 0) CommentXml = workbook::xml::CommentsHead();
    workbook::xml::AppendComment(CommentXml, ref, text);
    CommentsDeflater.Add(CommentXml, CommentsBytes);
    CommentXml.clear();
    workbook::xml::AppendDrawingShape(CommentXml, CommentCount++, row, column);
    DrawingDeflater.Add(CommentXml, DrawingBytes);
}

void TWorkbookWriter::TBook::Write(workbook::TJob& job) {
    if (WriteFailed) return;
    if (!SheetBegun) BeginSheet(job.Header ? &job : nullptr);
    if (job.Cells.empty()) return;
    const std::string row = std::to_string(job.Row + 1);
    Xml += "<row r=\"";
    Xml += row;
    Xml += "\">";
    for (const workbook::TJobCell& cell : job.Cells) {
        SetRef(cell.Column, row);
        using workbook::xml::TStyles;
        if (job.Header)
            workbook::xml::AppendTextCell(Xml, Ref, job.TextAt(cell.Text), TStyles::kBold);
        else if (cell.IsNumber)
            workbook::xml::AppendNumberCell(Xml, Ref, cell.Number,
                                            Styles.Number(cell.Decimals, cell.Out));
        else
            workbook::xml::AppendTextCell(Xml, Ref, job.TextAt(cell.Text),
                                          cell.Out ? TStyles::kOutText : TStyles::kPlain);
        if (cell.Comment != workbook::TJobCell::kNone)
            AddComment(Ref, job.Row, cell.Column, job.TextAt(cell.Comment));
    }
    Xml += "</row>";
    if (Xml.size() >= kDeflatedTogether) FlushRows();
}

void TWorkbookWriter::TBook::FlushRows() {
    Zip->Add(Xml);
    Xml.clear();
    CheckZip();
}

void TWorkbookWriter::Header(std::span<const std::string_view> cells) {
    TBook& b = *book_;
    if (Failed()) return;
    b.Judge.Header(cells);
    if (cells.size() > kMaxColumns) {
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
    for (std::size_t i = 0; i < cells.size() && i < kMaxColumns; ++i) {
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
    if (b.Row >= kMaxRows) {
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
    if (b.Row >= kMaxRows) {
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
    return book_->Failed || book_->WriteFailed;
}

int TWorkbookWriter::Error() const {
    return book_->Error != 0 ? book_->Error : book_->WriteError.load();
}

bool TWorkbookWriter::Close() {
    TBook& b = *book_;
    if (b.Zip == nullptr) return false;
    b.Pipe.reset();  // every row is in the zip now
    if (!Failed()) b.Finish();
    const bool finished = !Failed() && !b.Zip->Failed();
    if (!finished) {
        if (b.Error == 0 && b.WriteError == 0) b.Error = b.Zip->Error();
        b.Failed = true;
        b.Zip.reset();
        b.Save.Discard();
        return false;
    }
    b.Zip.reset();
    errno = 0;
    if (b.Save.Commit()) return true;
    b.Failed = true;
    b.Error = errno;
    return false;
}

// The end of the Results sheet, then the other parts: the Summary sheet,
// the comments with their drawing, the styles, the workbook, the package's
// relations and properties.
void TWorkbookWriter::TBook::Finish() {
    namespace xml = workbook::xml;
    if (!SheetBegun) BeginSheet(nullptr);
    FlushRows();
    if (HasColumns) Zip->PatchHead(xml::SheetHeadWidth(Head, WidthOf(NameWidth)));
    const bool comments = CommentCount > 0;
    Zip->Add(xml::SheetTail(comments));
    Zip->End();
    WriteSummary();
    if (comments) {
        workbook::TDeflatedPart part;
        CommentsDeflater.Add(xml::CommentsTail(), CommentsBytes);
        CommentsDeflater.End(true, CommentsBytes);
        workbook::Join(part, CommentsBytes, CommentsDeflater.Crc(), CommentsDeflater.Length());
        Zip->AddDeflated("xl/comments1.xml", part);
        // The drawing's head names how many boxes follow: deflated apart,
        // in front of them.
        workbook::TDeflatedPart drawing;
        workbook::TDeflater head(kLevel);
        std::string headBytes;
        head.Add(xml::DrawingHead(CommentCount), headBytes);
        head.End(false, headBytes);
        DrawingDeflater.Add(xml::DrawingTail(), DrawingBytes);
        DrawingDeflater.End(true, DrawingBytes);
        workbook::Join(drawing, headBytes, head.Crc(), head.Length());
        workbook::Join(drawing, DrawingBytes, DrawingDeflater.Crc(), DrawingDeflater.Length());
        Zip->AddDeflated("xl/drawings/vmlDrawing1.vml", drawing);
        const auto whole = [&](std::string_view name, const std::string& text) {
            Zip->Begin(name);
            Zip->Add(text);
            Zip->End();
        };
        whole("xl/worksheets/_rels/sheet1.xml.rels", xml::SheetRelations());
        if (!CommentsDeflater.Ok() || !DrawingDeflater.Ok() || !head.Ok()) WriteError = ENOMEM;
    }
    const std::pair<std::string_view, std::string> parts[] = {
        {"xl/styles.xml", Styles.Xml()},
        {"xl/workbook.xml", xml::WorkbookXml(kResultsSheet, kSummarySheet)},
        {"xl/_rels/workbook.xml.rels", xml::WorkbookRelations()},
        {"[Content_Types].xml", xml::ContentTypes(comments)},
        {"_rels/.rels", xml::PackageRelations()},
        {"docProps/core.xml", xml::CoreProperties()},
        {"docProps/app.xml", xml::AppProperties()},
    };
    for (const auto& [name, text] : parts) {
        Zip->Begin(name);
        Zip->Add(text);
        Zip->End();
    }
    Zip->Finish();
    CheckZip();
    if (WriteError != 0) WriteFailed = true;
}

void TWorkbookWriter::TBook::SummaryCell(std::string& xml, std::uint32_t row, std::size_t col,
                                         std::string_view text, bool right,
                                         std::vector<std::size_t>& widths) {
    if (col >= widths.size()) widths.resize(col + 1u, 0);
    widths[col] = std::max(widths[col], utf8::CharacterCount(text));
    if (text.empty()) return;
    SetRef(col, std::to_string(row + 1));
    std::int64_t value = 0;
    std::uint8_t tag = 0;
    const bool percent = right && text.back() == '%';
    const std::string_view number = percent ? text.substr(0, text.size() - 1) : text;
    results::tag::OfText(number, value, tag);
    if (!right || !results::tag::IsNumber(tag)) {
        workbook::xml::AppendTextCell(xml, Ref, workbook::ToUtf8(text, Text),
                                      workbook::xml::TStyles::kPlain);
        return;
    }
    const double x = results::tag::Number(value, tag);
    const int decimals = results::tag::Decimals(tag);
    workbook::xml::AppendNumberCell(xml, Ref, percent ? x / 100 : x,
                                    Styles.Number(decimals, false, percent));
}

// The figures of quelt-report's summary: the counts, then the table.
void TWorkbookWriter::TBook::WriteSummary() {
    namespace xml = workbook::xml;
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
    std::string data;
    std::uint32_t row = 0;
    const auto beginRow = [&] { data += "<row r=\"" + std::to_string(row + 1) + "\">"; };
    for (const auto& [label, count, always] : counts) {
        if (count == 0 && !always) continue;
        beginRow();
        SummaryCell(data, row, 0, label, false, widths);
        SetRef(1, std::to_string(row + 1));
        xml::AppendNumberCell(data, Ref, static_cast<double>(count), Styles.Number(0, false));
        data += "</row>";
        ++row;
    }
    const results::TTextTable table = results::SummaryTable(source);
    ++row;
    beginRow();
    for (std::size_t c = 0; c < table.Headings.size(); ++c) {
        widths.resize(std::max(widths.size(), c + 1), 0);
        widths[c] = std::max(widths[c], utf8::CharacterCount(table.Headings[c]));
        SetRef(c, std::to_string(row + 1));
        xml::AppendTextCell(data, Ref, workbook::ToUtf8(table.Headings[c], Text),
                            xml::TStyles::kBold);
    }
    data += "</row>";
    for (const std::vector<std::string>& cells : table.Rows) {
        ++row;
        beginRow();
        for (std::size_t c = 0; c < cells.size(); ++c)
            SummaryCell(data, row, c, cells[c], table.RightAligned[c], widths);
        data += "</row>";
    }
    std::string head = xml::SheetHead(false, true, WidthOf(widths.empty() ? 0 : widths[0]));
    for (std::size_t c = 1; c < widths.size(); ++c) xml::AppendColumn(head, c, WidthOf(widths[c]));
    head += xml::SheetDataStart(true);
    Zip->Begin("xl/worksheets/sheet2.xml");
    Zip->Add(head);
    Zip->Add(data);
    Zip->Add(xml::SheetTail(false));
    Zip->End();
}

}  // namespace quelt
