// The reports as JSON, and the whole reports in each format.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "io/terminal_text.h"
#include "io/utf8.h"
#include "results/number.h"
#include "results/report.h"

namespace quelt::results {

namespace {

// A JSON string. A byte that begins no valid UTF-8 sequence is the Latin-1
// character of its value, as older machines write it and as the workbook
// shows it, so the output stays valid JSON.
void String(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because a plain char may be negative from 0x80 up and would then pass for a
        // control character in the test below.
        const auto c = static_cast<unsigned char>(text[i]);
        // Room for a backslash, the u, four hex digits and the closing zero: 7 bytes.
        char escape[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::size_t n = utf8::SequenceLength(text.substr(i)); n > 0) {
            out.append(text.substr(i, n));
            // The loop's own increment takes the last byte: a two-byte character moves i by one
            // here and by one there.
            i += n - 1;
        } else {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        }
    }
    out += '"';
}

void Key(std::string& out, std::string_view indent, std::string_view key) {
    out += indent;
    String(out, key);
    out += ": ";
}

// A number, or null where there is none; JSON has no infinity and no NaN,
// which a sum beyond the range of double gives.
void Number(std::string& out, bool given, double value, int decimals) {
    // With `given` false the value is not looked at, so callers may pass a statistic that was
    // never worked out.
    if (given && std::isfinite(value))
        AppendFixed(out, value, decimals);
    else
        out += "null";
}

// Writes one object on a single line, with no comma or line break around it; those are up to the
// caller, which knows the object's place in its list.
void ColumnJson(std::string& out, const TColumn& column, const TColumnStats& s) {
    out += "{";
    String(out, "kind");
    out += ": ";
    String(out, column.Kind == TKind::Other ? std::string_view() : KindName(column.Kind));
    out += ", \"title\": ";
    String(out, column.Title);
    out += ", \"n\": " + std::to_string(s.Count) + ", \"mean\": ";
    Number(out, s.Count > 0, s.Mean, s.Decimals);
    out += ", \"s\": ";
    // The standard deviation has a flag of its own, so it can be null while the mean beside it is
    // a number.
    Number(out, s.HasStdDev, s.StdDev, StdDevDecimals(s));
    out += ", \"min\": ";
    Number(out, s.Count > 0, s.Min, s.Decimals);
    out += ", \"max\": ";
    Number(out, s.Count > 0, s.Max, s.Decimals);
    out += ", \"range\": ";
    Number(out, s.Count > 0, s.Range, s.Decimals);
    out += "}";
}

void FeatureJson(std::string& out, const TReportSource& source, std::size_t f) {
    const TFeature& feature = source.Table.Feature(f);
    const TFeatureStats& s = source.Summary.Features[f];
    // Limits that vary are written as null, just like missing ones; "limitsVary" further down
    // tells the two cases apart.
    const bool limits = s.HasLimits && !s.LimitsVary;
    out += "    {\n";
    Key(out, "      ", "feature");
    String(out, feature.Name());
    out += ",\n      \"address\": ";
    String(out, feature.Address);
    out += ",\n      \"sy\": ";
    String(out, feature.SY);
    out += ",\n      \"columns\": [";
    // The feature's own columns, in file order: a look at each column of
    // the file for each feature would make the report's time grow with the
    // square of the columns.
    std::array<std::int32_t, kKinds> columns = feature.Columns;
    // Sorts a copy, as the feature is const and its array is looked up by kind. Entries of -1 for
    // absent kinds move to the front, where the loop skips them: 7, -1, 5 is written as 5, 7.
    std::sort(columns.begin(), columns.end());
    bool first = true;
    for (const std::int32_t c : columns) {
        if (c < 0) continue;
        const auto column = static_cast<std::size_t>(c);
        // The comma depends on what was written and not on the loop's position, since skipped
        // entries may come first.
        out += first ? "\n        " : ",\n        ";
        first = false;
        ColumnJson(out, source.Table.Column(column), source.Summary.Columns[column]);
    }
    out += "\n      ],\n      \"lower\": ";
    Number(out, limits && s.HasLower, s.Lower, s.LimitDecimals);
    out += ", \"upper\": ";
    Number(out, limits && s.HasUpper, s.Upper, s.LimitDecimals);
    // The std::string is needed: two character pointers cannot be joined with +.
    out += std::string(", \"limitsVary\": ") + (s.LimitsVary ? "true" : "false");
    out += ",\n      \"cp\": ";
    Number(out, s.HasCp, s.Cp, s.CapabilityDecimals);
    out += ", \"cpk\": ";
    Number(out, s.HasCpk, s.Cpk, s.CapabilityDecimals);
    out += ",\n      \"judged\": " + std::to_string(s.Judged) +
           ", \"out\": " + std::to_string(s.Out) + ", \"outPercent\": ";
    // The share is worked out before the call in any case, but with nothing judged it is dropped
    // and null is written.
    Number(out, s.Judged > 0, 100.0 * s.OutShare(), PercentDecimals(s.Judged));
    out += "\n    }";
}

void SummaryJson(std::string& out, const TReportSource& source) {
    const TSummary& s = source.Summary;
    out += "{\n";
    Key(out, "  ", "file");
    String(out, source.Label);
    out += ",\n  \"rows\": " + std::to_string(s.Rows) +
           ", \"errorRows\": " + std::to_string(s.ErrorRows) +
           ", \"malformedRows\": " + std::to_string(s.MalformedRows) +
           ", \"unfinishedRows\": " + std::to_string(s.UnfinishedRows) +
           ",\n  \"outOfTolerance\": {\"values\": " + std::to_string(s.OutTotal) +
           ", \"rows\": " + std::to_string(s.OutRows) + "},\n  \"features\": [";
    for (std::size_t f = 0; f < source.Table.FeatureCount(); ++f) {
        out += f == 0 ? "\n" : ",\n";
        FeatureJson(out, source, f);
    }
    // Without features the bracket closes at once, giving "features": [] on one line.
    out += source.Table.FeatureCount() == 0 ? "],\n" : "\n  ],\n";
    out += "  \"otherColumns\": [";
    bool first = true;
    for (std::size_t c = 0; c < source.Table.ColumnCount(); ++c) {
        // Columns that belong to a feature are left to FeatureJson; here come the others, in file
        // order.
        if (source.Table.Column(c).Feature >= 0) continue;
        out += first ? "\n    " : ",\n    ";
        first = false;
        ColumnJson(out, source.Table.Column(c), s.Columns[c]);
    }
    // `first` is still true when no such column was found, and the list then closes as [].
    out += first ? "]\n}\n" : "\n  ]\n}\n";
}

void OutOfToleranceJson(std::string& out, const TReportSource& source) {
    const TTable& table = source.Table;
    out += "{\n";
    Key(out, "  ", "file");
    String(out, source.Label);
    out += ",\n  \"outOfTolerance\": [";
    bool first = true;
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        for (std::size_t f = 0; f < table.FeatureCount(); ++f) {
            // The same walk and the same test as in OutOfToleranceTable, so JSON lists the same
            // verdicts in the same order as text and CSV. A change to one belongs in the other
            // too.
            if (source.Verdicts.StateOf(row, f) != TState::Out) continue;
            const TVerdict v = Judge(table, row, f);
            out += first ? "\n    {\"row\": " : ",\n    {\"row\": ";
            first = false;
            // Rows are numbered from 1, as in the text table.
            out += std::to_string(row + 1) + ", \"file\": ";
            String(out, table.RowName(row));
            out += ", \"feature\": ";
            String(out, table.Feature(f).Name());
            out += ", \"rule\": ";
            String(out, RuleName(v.Rule));
            out += ", \"value\": ";
            // Both this value and the excess always exist for a verdict, yet Number still writes
            // null if one is not finite.
            Number(out, true, v.Value, v.Decimals);
            out += ", \"lower\": ";
            Number(out, v.HasLower, v.Lower, v.Decimals);
            out += ", \"upper\": ";
            Number(out, v.HasUpper, v.Upper, v.Decimals);
            out += ", \"excess\": ";
            Number(out, true, v.Excess, v.Decimals);
            out += "}";
        }
    }
    out += first ? "]\n}\n" : "\n  ]\n}\n";
}

// Only 1 takes the singular: "1 row", but "0 rows".
std::string Plural(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

void AppendSummary(std::string& out, const TReportSource& source, TFormat format) {
    // JSON and CSV return before any of the lines below, so their output holds nothing but the
    // object or the table. The CSV therefore does not name the result file.
    if (format == TFormat::Json) return SummaryJson(out, source);
    if (format == TFormat::Csv) return AppendCsv(out, SummaryTable(source));
    const TSummary& s = source.Summary;
    out += "Result file: " + TerminalText(source.Label) + "\n";
    out += "Rows: " + std::to_string(s.Rows);
    // Malformed rows alone open the bracket too, and the count of error rows is then shown as
    // zero: "Rows: 12 (0 error rows, 2 malformed)".
    if (s.ErrorRows > 0 || s.MalformedRows > 0) {
        out += " (" + Plural(s.ErrorRows, "error row", "error rows");
        if (s.MalformedRows > 0) out += ", " + std::to_string(s.MalformedRows) + " malformed";
        out += ")";
    }
    // The "Rows" line is still open here. This note and the "Features" line each begin with the
    // line break that ends the line before, so the note can be absent without leaving a blank
    // line.
    if (s.UnfinishedRows > 0)
        out += "\nUnfinished last row left out: " + TerminalText(source.Table.UnfinishedRowName()) +
               " (no line end)";
    out += "\nFeatures: " + std::to_string(source.Table.FeatureCount()) + " in " +
           Plural(source.Table.ColumnCount(), "value column", "value columns") + "\n";
    out += "Out of tolerance: " + Plural(s.OutTotal, "value", "values") + " in " +
           Plural(s.OutRows, "row", "rows") + "\n\n";
    AppendAligned(out, SummaryTable(source));
}

void AppendOutOfTolerance(std::string& out, const TReportSource& source, TFormat format) {
    // Returns before the text table is built, as the JSON writer goes through the verdicts itself.
    if (format == TFormat::Json) return OutOfToleranceJson(out, source);
    const TTextTable table = OutOfToleranceTable(source);
    if (format == TFormat::Csv) return AppendCsv(out, table);
    // The totals come from the summary and the lines below from the verdicts; they agree as long
    // as both were made from the same table.
    out += "Out of tolerance in " + TerminalText(source.Label) + ": " +
           Plural(source.Summary.OutTotal, "value", "values") + " in " +
           Plural(source.Summary.OutRows, "row", "rows") + "\n";
    // With nothing to list, text ends after the line of totals, while CSV still gives its heading
    // row.
    if (table.Rows.empty()) return;
    out += '\n';
    AppendAligned(out, table);
}

}  // namespace quelt::results
