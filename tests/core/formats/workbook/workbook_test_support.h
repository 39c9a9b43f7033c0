#pragma once
// Result files of every format made from rows in the test, and the means to
// read them back: the parts of a workbook through unzip, its cells with the
// number format, font and fill their styles give, and LibreOffice headless
// converting a file to plain CSV, read as RFC 4180 has it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/result_format.h"
#include "tests/support/test_files.h"

namespace quelt::workbook_testing {

namespace fs = std::filesystem;
using TRow = std::vector<std::string>;  // one cell: an error row

inline std::string Quoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Standard output of a shell command, and its exit status.
inline std::string Run(const std::string& command, int* status = nullptr) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, got);
    const int rc = pclose(pipe);
    if (status != nullptr) *status = rc;
    return out;
}

// Writes the rows (the first is the header) through the format's writer.
inline bool WriteResult(TResultFormat format, const fs::path& path, const std::vector<TRow>& rows) {
    const std::unique_ptr<TResultWriter> writer = MakeResultWriter(format, path);
    if (writer == nullptr) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string_view> cells(rows[i].begin(), rows[i].end());
        if (i == 0)
            writer->Header(cells);
        else if (cells.size() == 1)
            writer->ErrorRow("Error in processing header for " + rows[i][0]);
        else
            writer->Row(cells);
    }
    return !writer->Failed() && writer->Close();
}

// The part `name` of the zip file at `path`, inflated.
inline std::string ZipPart(const fs::path& path, std::string_view name) {
    return Run("unzip -p " + Quoted(path.string()) + " " + Quoted(name) + " 2>/dev/null");
}

// The rows of CSV text, cells separated by `separator`, quoted as RFC 4180
// has it; a byte-order mark first is dropped.
inline std::vector<TRow> ParseCsv(std::string_view text, char separator = ',') {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<TRow> rows;
    TRow row;
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            row.push_back(std::move(cell));
            cell.clear();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            row.push_back(std::move(cell));
            cell.clear();
            rows.push_back(std::move(row));
            row.clear();
        } else {
            cell += c;
        }
    }
    if (!cell.empty() || !row.empty()) {
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Whether the shell finds `program`.
inline bool Has(const std::string& program) {
    return Run("command -v " + program + " >/dev/null 2>&1 && echo found") == "found\n";
}

// Skips the test where a program it reads the files back with is missing.
#define QUELT_NEEDS_PROGRAM(program, what)        \
    if (!::quelt::workbook_testing::Has(program)) \
    GTEST_SKIP() << "needs " what " (" program "), which is not installed"

// XML character data as text: the five entities undone.
inline std::string Unescaped(std::string_view xml) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < xml.size(); ++i) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities)
            if (xml.substr(i, entity.size()) == entity) {
                out += c;
                i += entity.size() - 1;
                replaced = true;
                break;
            }
        if (!replaced) out += xml[i];
    }
    return out;
}

// LibreOffice without a window, with a profile of its own in `scratch` so
// that runs of other tests at the same time do not meet. `arguments` follow
// --headless; true when it ran and made something.
inline bool Soffice(const fs::path& scratch, const std::string& arguments) {
    const std::string profile = "file://" + (scratch / "profile").string();
    int status = -1;
    Run("cd " + Quoted(scratch.string()) + " && soffice " +
            Quoted("-env:UserInstallation=" + profile) + " --headless " + arguments +
            " >soffice.log 2>&1",
        &status);
    return status == 0;
}

// A cell of a sheet as the workbook's XML gives it.
struct TXmlCell {
    std::string Type;   // "n" for a number, "inlineStr", "s", ...
    std::string Value;  // the number as written, or the text
    std::string NumberFormat;
    bool Bold = false;
    std::string Fill;  // the fill colour (ARGB), empty without fill
};

// The value of attribute `name` in the start tag `tag`.
inline std::string AttributeOf(std::string_view tag, std::string_view name) {
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos) return {};
    const std::size_t begin = at + key.size();
    return std::string(tag.substr(begin, tag.find('"', begin) - begin));
}

// Every element `<name ...>` of `xml`, its start tag and what follows up to
// its end tag (or nothing for an empty element).
inline std::vector<std::pair<std::string, std::string>> Elements(std::string_view xml,
                                                                 std::string_view name) {
    std::vector<std::pair<std::string, std::string>> found;
    const std::string open = "<" + std::string(name);
    const std::string close = "</" + std::string(name) + ">";
    for (std::size_t at = xml.find(open); at != std::string_view::npos;
         at = xml.find(open, at + 1)) {
        const char next = xml[at + open.size()];
        if (next != ' ' && next != '>' && next != '/') continue;
        const std::size_t tagEnd = xml.find('>', at);
        const std::string tag(xml.substr(at, tagEnd + 1 - at));
        std::string inner;
        if (!tag.ends_with("/>")) {
            const std::size_t end = xml.find(close, tagEnd);
            inner = std::string(xml.substr(tagEnd + 1, end - tagEnd - 1));
        }
        found.emplace_back(tag, inner);
    }
    return found;
}

inline std::string TextOf(std::string_view inner) {
    const auto t = Elements(inner, "t");
    return t.empty() ? std::string() : t[0].second;
}

// Every cell of sheet `sheet` (1, 2, ...) by its reference ("B2").
inline std::map<std::string, TXmlCell> SheetCells(const fs::path& book, int sheet) {
    const std::string styles = ZipPart(book, "xl/styles.xml");
    std::map<std::string, std::string> formats = {{"0", "General"}, {"1", "0"}, {"2", "0.00"}};
    for (const auto& [tag, inner] : Elements(styles, "numFmt"))
        formats[AttributeOf(tag, "numFmtId")] = AttributeOf(tag, "formatCode");
    std::vector<bool> bold;
    for (const auto& [tag, inner] : Elements(styles, "font"))
        bold.push_back(inner.find("<b/>") != std::string::npos);
    std::vector<std::string> fills;
    for (const auto& [tag, inner] : Elements(styles, "fill")) {
        const auto fg = Elements(inner, "fgColor");
        fills.push_back(fg.empty() ? std::string() : AttributeOf(fg[0].first, "rgb"));
    }
    const std::string xfsXml = Elements(styles, "cellXfs")[0].second;
    const auto xfs = Elements(xfsXml, "xf");
    std::map<std::string, TXmlCell> cells;
    const std::string xml = ZipPart(book, "xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
    for (const auto& [tag, inner] : Elements(xml, "c")) {
        TXmlCell cell;
        cell.Type = AttributeOf(tag, "t").empty() ? "n" : AttributeOf(tag, "t");
        const auto v = Elements(inner, "v");
        cell.Value = cell.Type == "inlineStr" ? TextOf(inner) : v.empty() ? "" : v[0].second;
        const std::string s = AttributeOf(tag, "s");
        const auto& xf = xfs[s.empty() ? 0 : std::stoul(s)].first;
        cell.NumberFormat = formats[AttributeOf(xf, "numFmtId")];
        cell.Bold = bold[std::stoul(AttributeOf(xf, "fontId"))];
        cell.Fill = fills[std::stoul(AttributeOf(xf, "fillId"))];
        cells[AttributeOf(tag, "r")] = cell;
    }
    return cells;
}

// The comments of the first sheet by cell reference.
inline std::map<std::string, std::string> Comments(const fs::path& book) {
    std::map<std::string, std::string> comments;
    for (const auto& [tag, inner] : Elements(ZipPart(book, "xl/comments1.xml"), "comment"))
        comments[AttributeOf(tag, "ref")] = TextOf(inner);
    return comments;
}

}  // namespace quelt::workbook_testing
