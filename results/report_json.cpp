// The reports as JSON, and the whole reports in each format.

#include <cstdio>

#include "results/number.h"
#include "results/report.h"

namespace quelt::results {

namespace {

// Length of the UTF-8 sequence at the front of `s`; 0 when it is none.
std::size_t Utf8Length(std::string_view s) {
    // Reads the first byte unchecked, so the text must not be empty; String calls this only with
    // at least one byte left.
    const auto b = static_cast<unsigned char>(s[0]);
    std::size_t n = 0;
    // The lead byte gives the length. 80 to BF are continuation bytes, and C0, C1 and F5 upwards
    // start no UTF-8 sequence, so n stays 0 for them.
    if (b >= 0xC2 && b <= 0xDF)
        n = 2;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4;
    // A sequence cut off by the end of the text counts as none, which also keeps the loop below
    // within bounds.
    if (n == 0 || s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
    return n;
}

// A JSON string. Text that is no UTF-8 is taken as Latin-1, as older
// machines write it, so the output stays valid JSON.
void String(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because where char is signed the bytes from 80 up would be negative and pass
        // the test for control characters.
        const auto c = static_cast<unsigned char>(text[i]);
        char escape[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            // The escape takes six characters and the closing null, which fits the eight bytes of
            // the buffer.
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::size_t n = Utf8Length(text.substr(i)); n > 0) {
            out.append(text.substr(i, n));
            // The loop's own ++i steps over the last byte of the sequence.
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

void Number(std::string& out, bool given, double value, int decimals) {
    // The number goes out unquoted with its fixed decimals, so trailing zeros stay in the text. A
    // figure that is not given becomes null, which keeps the key present in the object.
    out += given ? FormatFixed(value, decimals) : std::string("null");
}

void ColumnJson(std::string& out, const TColumn& column, const TColumnStats& s) {
    out += "{";
    String(out, "kind");
    out += ": ";
    // A column of kind Other gets an empty kind; its title is what tells it apart.
    String(out, column.Kind == TKind::Other ? std::string_view() : KindName(column.Kind));
    out += ", \"title\": ";
    String(out, column.Title);
    out += ", \"n\": " + std::to_string(s.Count) + ", \"mean\": ";
    Number(out, s.Count > 0, s.Mean, s.Decimals);
    out += ", \"s\": ";
    // s has its own flag, so it can be null while the mean beside it is a number.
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
    // The same rule as in FeatureCells: limits that vary come out as null, and limitsVary below
    // tells this from a feature without limits.
    const bool limits = s.HasLimits && !s.LimitsVary;
    out += "    {\n";
    Key(out, "      ", "feature");
    String(out, feature.Name());
    out += ",\n      \"address\": ";
    String(out, feature.Address);
    out += ",\n      \"sy\": ";
    String(out, feature.SY);
    out += ",\n      \"columns\": [";
    bool first = true;
    // Going through the whole table rather than the feature's own list gives the columns in file
    // order. The cast is to the signed type because Feature is negative for a column outside any
    // feature.
    for (std::size_t c = 0; c < source.Table.ColumnCount(); ++c) {
        if (source.Table.Column(c).Feature != static_cast<std::int32_t>(f)) continue;
        out += first ? "\n        " : ",\n        ";
        first = false;
        ColumnJson(out, source.Table.Column(c), source.Summary.Columns[c]);
    }
    out += "\n      ],\n      \"lower\": ";
    Number(out, limits && s.HasLower, s.Lower, s.LimitDecimals);
    out += ", \"upper\": ";
    Number(out, limits && s.HasUpper, s.Upper, s.LimitDecimals);
    // One operand has to be a std::string here, as two character pointers cannot be added.
    out += std::string(", \"limitsVary\": ") + (s.LimitsVary ? "true" : "false");
    out += ",\n      \"cp\": ";
    Number(out, s.HasCp, s.Cp, s.CapabilityDecimals);
    out += ", \"cpk\": ";
    Number(out, s.HasCpk, s.Cpk, s.CapabilityDecimals);
    out += ",\n      \"judged\": " + std::to_string(s.Judged) +
           ", \"out\": " + std::to_string(s.Out) + ", \"outPercent\": ";
    // Null, not 0, when nothing was judged, in line with the blank cell of the text table.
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
           ",\n  \"outOfTolerance\": {\"values\": " + std::to_string(s.OutTotal) +
           ", \"rows\": " + std::to_string(s.OutRows) + "},\n  \"features\": [";
    for (std::size_t f = 0; f < source.Table.FeatureCount(); ++f) {
        out += f == 0 ? "\n" : ",\n";
        FeatureJson(out, source, f);
    }
    // Without features the bracket closes at once, giving "features": [] on one line; otherwise it
    // goes on a line of its own.
    out += source.Table.FeatureCount() == 0 ? "],\n" : "\n  ],\n";
    out += "  \"otherColumns\": [";
    bool first = true;
    for (std::size_t c = 0; c < source.Table.ColumnCount(); ++c) {
        // Columns with a feature were already written by FeatureJson, so each column appears in
        // one of the two lists.
        if (source.Table.Column(c).Feature >= 0) continue;
        out += first ? "\n    " : ",\n    ";
        first = false;
        ColumnJson(out, source.Table.Column(c), s.Columns[c]);
    }
    // If first is still true no column was written, and the array closes as an empty one.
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
            // The same walk and the same test as in OutOfToleranceTable, so both list the same
            // verdicts in the same order; a change to one belongs in the other too.
            if (source.Verdicts.StateOf(row, f) != TState::Out) continue;
            const TVerdict v = Judge(table, row, f);
            out += first ? "\n    {\"row\": " : ",\n    {\"row\": ";
            first = false;
            // Rows are counted from 1 in the output, from 0 in the table.
            out += std::to_string(row + 1) + ", \"file\": ";
            String(out, table.RowName(row));
            out += ", \"feature\": ";
            String(out, table.Feature(f).Name());
            out += ", \"rule\": ";
            String(out, RuleName(v.Rule));
            out += ", \"value\": ";
            // Value and excess are written as given for a verdict that is Out, while either limit
            // may be missing and then becomes null.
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

std::string Plural(std::size_t n, std::string_view one, std::string_view many) {
    // Zero takes the plural: "0 rows", "1 row", "2 rows".
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

void AppendSummary(std::string& out, const TReportSource& source, TFormat format) {
    if (format == TFormat::Json) return SummaryJson(out, source);
    if (format == TFormat::Csv) return AppendCsv(out, SummaryTable(source));
    const TSummary& s = source.Summary;
    out += "Result file: " + std::string(source.Label) + "\n";
    out += "Rows: " + std::to_string(s.Rows);
    // Either count opens the bracket, and the error rows are then named even at zero: 12 rows with
    // 2 malformed give "Rows: 12 (0 error rows, 2 malformed)".
    if (s.ErrorRows > 0 || s.MalformedRows > 0) {
        out += " (" + Plural(s.ErrorRows, "error row", "error rows");
        if (s.MalformedRows > 0) out += ", " + std::to_string(s.MalformedRows) + " malformed";
        out += ")";
    }
    out += "\nFeatures: " + std::to_string(source.Table.FeatureCount()) + " in " +
           Plural(source.Table.ColumnCount(), "value column", "value columns") + "\n";
    out += "Out of tolerance: " + Plural(s.OutTotal, "value", "values") + " in " +
           Plural(s.OutRows, "row", "rows") + "\n\n";
    AppendAligned(out, SummaryTable(source));
}

void AppendOutOfTolerance(std::string& out, const TReportSource& source, TFormat format) {
    if (format == TFormat::Json) return OutOfToleranceJson(out, source);
    // Built after the JSON branch, which walks the verdicts itself and needs no grid.
    const TTextTable table = OutOfToleranceTable(source);
    if (format == TFormat::Csv) return AppendCsv(out, table);
    // The totals come from the summary and the lines below from the verdicts, so the source must
    // hold both for the same table.
    out += "Out of tolerance in " + std::string(source.Label) + ": " +
           Plural(source.Summary.OutTotal, "value", "values") + " in " +
           Plural(source.Summary.OutRows, "row", "rows") + "\n";
    // With nothing out of tolerance the text ends after the sentence above, without bare headings.
    // CSV has returned by then and keeps its heading line even when no rows follow.
    if (table.Rows.empty()) return;
    out += '\n';
    AppendAligned(out, table);
}

}  // namespace quelt::results
