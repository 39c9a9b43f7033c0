/*
 * Turns a result table, its statistics and its verdicts into tables of finished text, and writes
 * such a table as aligned lines or as CSV. SummaryTable goes by column and OutOfToleranceTable by
 * row and feature; both do all number formatting, so AppendAligned and AppendCsv handle strings
 * alone. A figure that does not exist becomes an empty cell, which keeps the cells after it under
 * their headings. The summary and verdicts must belong to the same table, because the table's own
 * indexes are used to look into them.
 */
#include "results/report.h"

#include <algorithm>

#include "io/terminal_text.h"
#include "io/utf8.h"
#include "results/number.h"

namespace quelt::results {

namespace {

constexpr std::string_view kLimitsVary = "limits vary";

std::string Count(std::size_t n) {
    return std::to_string(n);
}

std::string Percent(const TFeatureStats& f) {
    return FormatFixed(100.0 * f.OutShare(), PercentDecimals(f.Judged)) + "%";
}

// The column of a feature that carries the feature's own figures.
std::size_t AnchorColumn(const TFeature& feature) {
    // An ACT column wins wherever it stands; otherwise the lowest index does, so columns 7, -1, 5
    // give 5. With no column at all, -1 becomes the largest size_t, which matches no column.
    if (feature.Has(TKind::Act)) return static_cast<std::size_t>(feature.ColumnOf(TKind::Act));
    std::int32_t first = -1;
    for (const std::int32_t c : feature.Columns)
        if (c >= 0 && (first < 0 || c < first)) first = c;
    return static_cast<std::size_t>(first);
}

void ColumnCells(const TColumnStats& s, std::vector<std::string>& cells) {
    cells.push_back(Count(s.Count));
    if (s.Count == 0) {
        // Fills the places of mean, s, min, max and range, so that the cells FeatureCells adds
        // next do not slide to the left.
        cells.resize(cells.size() + 5);
        return;
    }
    cells.push_back(FormatFixed(s.Mean, s.Decimals));
    cells.push_back(s.HasStdDev ? FormatFixed(s.StdDev, StdDevDecimals(s)) : std::string());
    cells.push_back(FormatFixed(s.Min, s.Decimals));
    cells.push_back(FormatFixed(s.Max, s.Decimals));
    cells.push_back(FormatFixed(s.Range, s.Decimals));
}

void FeatureCells(const TFeatureStats& f, std::vector<std::string>& cells) {
    // Limits that vary have no single value to show: both cells stay empty and the note in the
    // last cell tells why.
    const bool limits = f.HasLimits && !f.LimitsVary;
    cells.push_back(limits && f.HasLower ? FormatFixed(f.Lower, f.LimitDecimals) : std::string());
    cells.push_back(limits && f.HasUpper ? FormatFixed(f.Upper, f.LimitDecimals) : std::string());
    cells.push_back(f.HasCp ? FormatFixed(f.Cp, f.CapabilityDecimals) : std::string());
    cells.push_back(f.HasCpk ? FormatFixed(f.Cpk, f.CapabilityDecimals) : std::string());
    cells.push_back(f.Judged > 0 ? Count(f.Judged) : std::string());
    cells.push_back(f.Judged > 0 ? Count(f.Out) : std::string());
    cells.push_back(f.Judged > 0 ? Percent(f) : std::string());
    cells.emplace_back(f.LimitsVary ? kLimitsVary : std::string_view());
}

// Display width of 8-bit text: one column per character, a UTF-8 sequence
// or a byte of any other text (Latin-1).
std::size_t Width(std::string_view text) {
    return utf8::CharacterCount(text);
}

void AppendCsvCell(std::string& out, std::string_view cell) {
    // A cell without these characters goes out as it is. Otherwise it is wrapped and its quotes
    // doubled: a"b,c becomes "a""b,c".
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (const char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

int PercentDecimals(std::size_t judged) {
    // One verdict in 1000 moves the share by 0.1, so one decimal does; 1001 to 10000 verdicts get
    // two, 10001 get three. The result stays within 1 to 9.
    int decimals = 1;
    for (double step = 1000; step < static_cast<double>(judged) && decimals < 9; step *= 10)
        ++decimals;
    return decimals;
}

TTextTable SummaryTable(const TReportSource& source) {
    const TTable& table = source.Table;
    TTextTable out;
    out.Headings = {"Feature", "Kind",  "n",  "Mean", "s",      "Min", "Max",   "Range",
                    "Lower",   "Upper", "Cp", "Cpk",  "Judged", "Out", "Out %", "Note"};
    out.RightAligned.assign(out.Headings.size(), true);
    out.RightAligned[0] = out.RightAligned[1] = out.RightAligned.back() = false;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        const TColumn& column = table.Column(c);
        std::vector<std::string> cells;
        cells.reserve(out.Headings.size());
        if (column.Feature < 0) {
            cells.push_back(column.Title);
            cells.emplace_back();
        } else {
            cells.push_back(table.Feature(static_cast<std::size_t>(column.Feature)).Name());
            cells.emplace_back(KindName(column.Kind));
        }
        ColumnCells(source.Summary.Columns[c], cells);
        // For a column without a feature this cast gives a huge index; the test of Feature in the
        // next condition must come first to keep it from being used.
        const auto f = static_cast<std::size_t>(column.Feature);
        if (column.Feature >= 0 && AnchorColumn(table.Feature(f)) == c)
            FeatureCells(source.Summary.Features[f], cells);
        // Lines that carry no feature figures have 8 cells here and are filled up to the 16
        // headings.
        cells.resize(out.Headings.size());
        out.Rows.push_back(std::move(cells));
    }
    return out;
}

TTextTable OutOfToleranceTable(const TReportSource& source) {
    const TTable& table = source.Table;
    TTextTable out;
    out.Headings = {"Row", "File", "Feature", "Rule", "Value", "Lower", "Upper", "Excess"};
    out.RightAligned = {true, false, false, false, true, true, true, true};
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        for (std::size_t f = 0; f < table.FeatureCount(); ++f) {
            // The stored state picks the verdicts; Judge then works out the figures again for
            // those listed.
            if (source.Verdicts.StateOf(row, f) != TState::Out) continue;
            const TVerdict v = Judge(table, row, f);
            out.Rows.push_back({Count(row + 1), std::string(table.RowName(row)),
                                table.Feature(f).Name(), std::string(RuleName(v.Rule)),
                                FormatFixed(v.Value, v.Decimals),
                                v.HasLower ? FormatFixed(v.Lower, v.Decimals) : std::string(),
                                v.HasUpper ? FormatFixed(v.Upper, v.Decimals) : std::string(),
                                FormatFixed(v.Excess, v.Decimals)});
        }
    }
    return out;
}

void AppendAligned(std::string& out, const TTextTable& shown) {
    // Text for a terminal: a name's control characters are written as
    // escapes, so that they cannot drive it (CSV and JSON keep the bytes).
    TTextTable table = shown;
    for (auto& row : table.Rows)
        for (std::string& cell : row) cell = TerminalText(cell);
    // Measured after the escaping above, since an escape can be wider than the character it
    // replaces.
    std::vector<std::size_t> widths(table.Headings.size());
    for (std::size_t c = 0; c < widths.size(); ++c) widths[c] = Width(table.Headings[c]);
    for (const auto& row : table.Rows)
        for (std::size_t c = 0; c < widths.size() && c < row.size(); ++c)
            widths[c] = std::max(widths[c], Width(row[c]));
    auto line = [&](const std::vector<std::string>& cells) {
        // Marks where this line begins, so that trimming its trailing blanks cannot eat into text
        // already in the string.
        const std::size_t start = out.size();
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const std::string_view cell = c < cells.size() ? cells[c] : std::string_view();
            // The unsigned subtraction cannot wrap, because the width is the maximum over the
            // heading and all cells of the column: width 5 and "12" give three blanks.
            const std::string pad(widths[c] - Width(cell), ' ');
            if (c > 0) out += "  ";
            out += table.RightAligned[c] ? pad + std::string(cell) : std::string(cell) + pad;
        }
        while (out.size() > start && out.back() == ' ') out.pop_back();
        out += '\n';
    };
    line(table.Headings);
    for (const auto& row : table.Rows) line(row);
}

void AppendCsv(std::string& out, const TTextTable& table) {
    auto line = [&](const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) out += ',';
            AppendCsvCell(out, cells[c]);
        }
        out += "\r\n";
    };
    line(table.Headings);
    for (const auto& row : table.Rows) line(row);
}

}  // namespace quelt::results
