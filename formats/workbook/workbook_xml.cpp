/*
 * Builds the XML parts of an .xlsx package as strings; it opens and writes no file. TStyles
 * collects number formats and cell styles while cells are made, and the indexes it hands out go
 * into the cells, so its Xml must be taken after the last call of Number. A sheet is pieced
 * together in order: SheetHead, further columns, SheetDataStart, the rows with their cells,
 * SheetTail. The comments and the drawing are two parallel parts that describe the same cells, one
 * with the text, the other with the box. Part names and relation ids are fixed text repeated
 * across several functions, which must agree.
 */
#include "formats/workbook/workbook_xml.h"

#include <algorithm>
#include <charconv>

#include "formats/workbook/workbook_text.h"

namespace quelt::workbook::xml {

namespace {

// Must be the very first bytes of a part. The drawing part goes without it.
constexpr std::string_view kDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelations =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackageRelations =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// Excel's "bad" cell style: light red fill, dark red text.
constexpr std::string_view kOutFill = "FFFFC7CE";
// Colours are written as alpha, red, green, blue; the leading FF is opaque.
constexpr std::string_view kOutFont = "FF9C0006";
// Ids below 164 are reserved for built-in formats; a workbook's own formats count up from here.
constexpr std::uint32_t kFirstOwnFormat = 164;
// The number formats every spreadsheet knows by id.
struct TBuiltIn {
    std::string_view Code;
    std::uint32_t Id;
};
// Matched by the exact text of the format code. No entry may have id 0, since TStyles::Number
// reads 0 as "not found".
constexpr TBuiltIn kBuiltIn[] = {{"0", 1}, {"0.00", 2}, {"0%", 9}, {"0.00%", 10}};
// Characters of the first column's width in the head: widths are at most
// 60 characters, "60.7109375".
constexpr std::size_t kWidthText = 10;
// The date of a workbook's properties: fixed, as the zip's dates.
constexpr std::string_view kDate = "1980-01-01T00:00:00Z";

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Writes the escape spreadsheets use for characters that XML 1.0 can't hold or would alter: 0x0D
// becomes "_x000D_". Only two digits vary, so `code` must stay below 256, or the first lookup
// would run past kDigits.
void AppendCode(std::string& out, unsigned code) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += "_x00";
    out += kDigits[code >> 4];
    out += kDigits[code & 15];
    out += '_';
}

// The arguments go in unescaped, so they must be plain text that is valid inside an attribute.
std::string Relationship(std::string_view id, std::string_view type, std::string_view target) {
    return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + std::string(type) +
           "\" Target=\"" + std::string(target) + "\"/>";
}

// A width of `characters` of the default font as the file holds it: with
// the cell's padding of 5 pixels, in 256ths of the width of a digit
// (7 pixels): characters + 182/256.
std::string WidthText(int characters) {
    // Zero or less gives a width of "0", without the padding; 12 gives "12.7109375".
    return characters <= 0 ? std::string("0") : std::to_string(characters) + ".7109375";
}

// The width attribute padded with blanks to one length, so that SheetHeadWidth can overwrite it
// later. For a text of up to 10 characters it is 19 characters: "0" is followed by ten blanks,
// "12.7109375" by one. That last blank is needed to part it from the next attribute.
std::string WidthField(int width) {
    const std::string text = WidthText(width);
    return "width=\"" + text + "\"" +
           std::string(kWidthText + 1 - std::min(text.size(), kWidthText), ' ');
}

}  // namespace

// Serves both element text and attribute values, hence the quote among the escapes. Bytes from
// 0x80 up pass unchanged, so UTF-8 text stays as it came.
void AppendEscaped(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                out += "&gt;";
                continue;
            case '"':
                out += "&quot;";
                continue;
            case '_':
                // "_x0041_" in the text itself: its underscore escaped.
                if (i + 6 < text.size() && text[i + 1] == 'x' && IsHex(text[i + 2]) &&
                    IsHex(text[i + 3]) && IsHex(text[i + 4]) && IsHex(text[i + 5]) &&
                    text[i + 6] == '_') {
                    // Only the underscore is replaced and the rest follows as it is: "_x0041_"
                    // becomes "_x005F_x0041_", which reads back as the literal text and not as
                    // "A".
                    AppendCode(out, '_');
                    continue;
                }
                // An underscore that starts no such pattern is copied below like other characters.
                break;
            default:
                break;
        }
        // Without the cast, a signed char would make every byte from 0x80 up negative and so less
        // than 0x20, and UTF-8 text would be taken for control characters. A carriage return is
        // escaped because an XML parser would turn a raw one into a line feed.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\n') || u == 0x7F)
            AppendCode(out, u);
        else
            out += c;
    }
}

// Takes a column counted from 0: 0 is "A", 25 is "Z", 26 is "AA".
std::string ColumnName(std::size_t column) {
    std::string name;
    // Letters are digits from 1 to 26 with no zero, hence the n - 1 in both places. Column 701
    // starts with n = 702: 701 % 26 = 25 gives "Z", then n = 26 gives another "Z", then n = 0 ends
    // it with "ZZ".
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

void AppendNumber(std::string& out, double value) {
    // Catches negative zero too, which to_chars would write as "-0".
    if (value == 0) {
        out += '0';
        return;
    }
    char digits[32];
    // The shortest text that reads back as the same double, with a point in any locale. The
    // longest takes 24 characters, so the buffer is large enough. The value must be finite, as
    // infinities and NaN come out as words.
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, r.ptr);
}

// Gives the index of a cell style, for the `s` attribute of a cell. The first call makes the
// style; a later call with the same arguments finds the index in byDecimals_.
std::uint32_t TStyles::Number(int decimals, bool out, bool percent) {
    const auto d = static_cast<std::size_t>(std::max(decimals, 0));
    std::vector<std::uint32_t>& known = byDecimals_[percent ? 2 : out ? 1 : 0];
    // A 0 marks a slot not filled yet. It can't be a real result, because the indexes handed out
    // here lie above kOutText.
    if (d < known.size() && known[d] != 0) return known[d];
    const std::string code = percent ? PercentFormat(decimals) : NumberFormat(decimals);
    TStyle style{0, out};
    for (const TBuiltIn& b : kBuiltIn)
        if (b.Code == code) style.FormatId = b.Id;
    // No built-in format matched, so the code gets an own id. The search lets the plain and the
    // red style of the same decimals share one format entry.
    if (style.FormatId == 0) {
        std::size_t i = 0;
        while (i < formats_.size() && formats_[i] != code) ++i;
        // The id is the position plus 164, and Xml derives it again from the position. Entries may
        // therefore only be appended, never moved or removed.
        if (i == formats_.size()) formats_.push_back(code);
        style.FormatId = kFirstOwnFormat + static_cast<std::uint32_t>(i);
    }
    styles_.push_back(style);
    if (d >= known.size()) known.resize(d + 1, 0);
    // Taken after the push, so the first own style gets kOutText + 1. This fits Xml only if
    // kOutText is the index of the last of the three fixed styles written there.
    known[d] = kOutText + static_cast<std::uint32_t>(styles_.size());
    return known[d];
}

// The order of the elements is set by the schema, and the parts refer to each other by position: a
// cell style names its font and fill by index, and a cell names its style by index.
std::string TStyles::Xml() const {
    std::string out(kDeclaration);
    out += "<styleSheet xmlns=\"" + std::string(kMain) + "\">";
    // The schema allows no numFmts element without entries, so it is left out when only built-in
    // formats are in use.
    if (!formats_.empty()) {
        out += "<numFmts count=\"" + std::to_string(formats_.size()) + "\">";
        for (std::size_t i = 0; i < formats_.size(); ++i) {
            out += "<numFmt numFmtId=\"" + std::to_string(kFirstOwnFormat + i) + "\" formatCode=\"";
            AppendEscaped(out, formats_[i]);
            out += "\"/>";
        }
        out += "</numFmts>";
    }
    const std::string face = "<sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/>";
    // Index 0 is the default font, 1 the bold one, 2 the dark red one.
    out += "<fonts count=\"3\"><font>" + face + "</font><font><b/>" + face +
           "</font><font><color rgb=\"" + std::string(kOutFont) + "\"/>" + face + "</font></fonts>";
    // Spreadsheets reserve fills 0 and 1 for these two patterns whatever the file says, so the red
    // fill has to be number 2.
    out +=
        "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" +
        std::string(kOutFill) + "\"/><bgColor indexed=\"64\"/></patternFill></fill></fills>";
    out +=
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs>";
    // Three fixed styles come first: 0 plain, 1 bold, 2 red text and fill without a number format.
    // Adding one here shifts the indexes returned by Number, and the count must follow.
    out += "<cellXfs count=\"" + std::to_string(3 + styles_.size()) + "\">";
    out += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    out +=
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>";
    out +=
        "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" "
        "applyFill=\"1\"/>";
    // Same order as styles_, which is what the indexes already written into cells rely on.
    for (const TStyle& s : styles_) {
        out += "<xf numFmtId=\"" + std::to_string(s.FormatId) + "\" fontId=\"" +
               (s.Out ? "2" : "0") + "\" fillId=\"" + (s.Out ? "2" : "0") +
               "\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"";
        out += s.Out ? " applyFont=\"1\" applyFill=\"1\"/>" : "/>";
    }
    out +=
        "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
        "builtinId=\"0\"/></cellStyles></styleSheet>";
    return out;
}

// With `hasColumns` the cols element is left open after the first column, for AppendColumn to go
// on; SheetDataStart must then get the same flag to close it.
std::string SheetHead(bool frozen, bool hasColumns, int firstWidth) {
    std::string out(kDeclaration);
    out += "<worksheet xmlns=\"" + std::string(kMain) + "\" xmlns:r=\"" + std::string(kRelations) +
           "\"><sheetViews><sheetView";
    // The frozen sheet is also the selected one, which fits activeTab 0 in WorkbookXml if it is
    // the first sheet. The split keeps row 1 and column A in view, so the scrolling part starts at
    // B2.
    out += frozen ? " tabSelected=\"1\" workbookViewId=\"0\"><pane xSplit=\"1\" ySplit=\"1\" "
                    "topLeftCell=\"B2\" activePane=\"bottomRight\" state=\"frozen\"/>"
                    "<selection pane=\"bottomRight\" activeCell=\"B2\" sqref=\"B2\"/></sheetView>"
                  : " workbookViewId=\"0\"/>";
    out += "</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    // Widths stand before the rows in a sheet, so the first one may have to be written before its
    // final value is known; the padded field leaves room for it.
    if (hasColumns)
        out += "<cols><col min=\"1\" max=\"1\" " + WidthField(firstWidth) + "customWidth=\"1\"/>";
    return out;
}

// Returns the head with another first width and the same length, so whatever follows it keeps its
// place. This holds for widths whose text fits in kWidthText.
std::string SheetHeadWidth(std::string head, int firstWidth) {
    const std::string field = WidthField(firstWidth);
    // The search is case-sensitive, so the "Width" within customWidth isn't found. A head without
    // columns has no match and comes back unchanged.
    const std::size_t at = head.rfind("width=\"");
    if (at != std::string::npos && at + field.size() <= head.size())
        head.replace(at, field.size(), field);
    return head;
}

// `column` counts from 0 and the file from 1, so column 1 is written as min and max 2. SheetHead
// has already written column 0; the others follow in rising order, before SheetDataStart.
void AppendColumn(std::string& out, std::size_t column, int width) {
    const std::string n = std::to_string(column + 1);
    out += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"" + WidthText(width) +
           "\" customWidth=\"1\"/>";
}

std::string SheetDataStart(bool hasColumns) {
    return hasColumns ? "</cols><sheetData>" : "<sheetData>";
}

std::string SheetTail(bool comments) {
    std::string out =
        "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
        "header=\"0.3\" footer=\"0.3\"/>";
    // rId1 is the drawing in SheetRelations. The element must come after the page margins, and the
    // relations part must exist whenever it is written.
    if (comments) out += "<legacyDrawing r:id=\"rId1\"/>";
    return out + "</worksheet>";
}

// The text stands in the cell itself, not in a shared table, so a cell is complete once appended.
// `ref` is a name such as "B2" and isn't escaped.
void AppendTextCell(std::string& out, std::string_view ref, std::string_view text,
                    std::uint32_t style) {
    out += "<c r=\"";
    out += ref;
    // Without an `s` attribute a cell has style 0. The closing quote of the last attribute comes
    // with the next piece, in both branches.
    if (style != TStyles::kPlain) {
        out += "\" s=\"";
        out += std::to_string(style);
    }
    // Without xml:space a reader may drop blanks at the ends of the text. The test for empty comes
    // first because front and back need at least one character.
    const bool keepBlanks =
        !text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '\t' ||
                          text.back() == '\t' || text.find('\n') != std::string_view::npos);
    out += keepBlanks ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                      : "\" t=\"inlineStr\"><is><t>";
    AppendEscaped(out, text);
    out += "</t></is></c>";
}

// For "B2", 25.01 and style 3 this gives <c r="B2" s="3"><v>25.01</v></c>. Trailing zeros are not
// in the value; they show through the style's number format.
void AppendNumberCell(std::string& out, std::string_view ref, double value, std::uint32_t style) {
    out += "<c r=\"";
    out += ref;
    if (style != TStyles::kPlain) {
        out += "\" s=\"";
        // A 32-bit number has at most 10 digits, so the conversion can't run out of room.
        char digits[12];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, style).ptr);
    }
    out += "\"><v>";
    AppendNumber(out, value);
    out += "</v></c>";
}

// Each part of the package needs its type here, under its exact path. `comments` must agree with
// the flag given to SheetTail and with the parts really added.
std::string ContentTypes(bool comments) {
    constexpr std::string_view kType = "application/vnd.openxmlformats-officedocument.";
    const auto over = [&](std::string_view part, std::string_view type) {
        return "<Override PartName=\"" + std::string(part) + "\" ContentType=\"" +
               std::string(kType) + std::string(type) + "\"/>";
    };
    std::string out(kDeclaration);
    out +=
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    if (comments)
        out += "<Default Extension=\"vml\" ContentType=\"" + std::string(kType) + "vmlDrawing\"/>";
    out += over("/xl/workbook.xml", "spreadsheetml.sheet.main+xml");
    out += over("/xl/worksheets/sheet1.xml", "spreadsheetml.worksheet+xml");
    out += over("/xl/worksheets/sheet2.xml", "spreadsheetml.worksheet+xml");
    out += over("/xl/styles.xml", "spreadsheetml.styles+xml");
    if (comments) out += over("/xl/comments1.xml", "spreadsheetml.comments+xml");
    // Written out because its type begins with the package prefix, not with the kType that `over`
    // puts in front.
    out +=
        "<Override PartName=\"/docProps/core.xml\" "
        "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>";
    out += over("/docProps/app.xml", "extended-properties+xml");
    return out + "</Types>";
}

// The entry point of the package: a reader finds the workbook from here. Targets are relative to
// the root of the zip.
std::string PackageRelations() {
    const std::string office(kRelations);
    return std::string(kDeclaration) + "<Relationships xmlns=\"" + std::string(kPackageRelations) +
           "\">" + Relationship("rId1", office + "/officeDocument", "xl/workbook.xml") +
           Relationship("rId2", std::string(kPackageRelations) + "/metadata/core-properties",
                        "docProps/core.xml") +
           Relationship("rId3", office + "/extended-properties", "docProps/app.xml") +
           "</Relationships>";
}

// rId1 and rId2 must name the same sheets as in WorkbookRelations. The sheet names stand in
// attributes and are escaped.
std::string WorkbookXml(std::string_view firstSheet, std::string_view secondSheet) {
    std::string out(kDeclaration);
    out += "<workbook xmlns=\"" + std::string(kMain) + "\" xmlns:r=\"" + std::string(kRelations) +
           "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets><sheet name=\"";
    AppendEscaped(out, firstSheet);
    out += "\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"";
    AppendEscaped(out, secondSheet);
    return out + "\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>";
}

// Targets are relative to the xl folder. No element refers to rId3; a reader finds the styles by
// the relation's type.
std::string WorkbookRelations() {
    const std::string office(kRelations);
    return std::string(kDeclaration) + "<Relationships xmlns=\"" + std::string(kPackageRelations) +
           "\">" + Relationship("rId1", office + "/worksheet", "worksheets/sheet1.xml") +
           Relationship("rId2", office + "/worksheet", "worksheets/sheet2.xml") +
           Relationship("rId3", office + "/styles", "styles.xml") + "</Relationships>";
}

// For the first sheet, and only when it has comments. Targets are relative to xl/worksheets, so
// "../comments1.xml" is the /xl/comments1.xml of ContentTypes.
std::string SheetRelations() {
    const std::string office(kRelations);
    return std::string(kDeclaration) + "<Relationships xmlns=\"" + std::string(kPackageRelations) +
           "\">" + Relationship("rId1", office + "/vmlDrawing", "../drawings/vmlDrawing1.vml") +
           Relationship("rId2", office + "/comments", "../comments1.xml") + "</Relationships>";
}

std::string CoreProperties() {
    const std::string date(kDate);
    return std::string(kDeclaration) +
           "<cp:coreProperties "
           "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<dc:creator>quelt</dc:creator>"
           "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
           date +
           "</dcterms:created>"
           "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" +
           date + "</dcterms:modified></cp:coreProperties>";
}

std::string AppProperties() {
    return std::string(kDeclaration) +
           "<Properties "
           "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
           "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
           "<Application>quelt</Application></Properties>";
}

// The single author has an empty name but must be there, as each comment refers to it with
// authorId 0.
std::string CommentsHead() {
    return std::string(kDeclaration) + "<comments xmlns=\"" + std::string(kMain) +
           "\"><authors><author></author></authors><commentList>";
}

// Blanks and line breaks in the text are kept. The cell also needs a shape from
// AppendDrawingShape.
void AppendComment(std::string& out, std::string_view ref, std::string_view text) {
    out += "<comment ref=\"";
    out += ref;
    out += "\" authorId=\"0\"><text><t xml:space=\"preserve\">";
    AppendEscaped(out, text);
    out += "</t></text></comment>";
}

std::string CommentsTail() {
    return "</commentList></comments>";
}

// Shape ids come in blocks of 1024, the first one the sheet's (1): the
// head names every block the shapes use.
std::string DrawingHead(std::size_t count) {
    std::string blocks = "1";
    // The last shape has id 1024 + count, and its block is that id divided by 1024. With 1023
    // shapes the last id is 2047, still block 1; with 1024 it is 2048 and the list becomes "1,2".
    for (std::size_t b = 2; b <= (1024 + count) / 1024; ++b) blocks += "," + std::to_string(b);
    return "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
           "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
           "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
           "<o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"" +
           blocks +
           "\"/></o:shapelayout>"
           "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
           "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/>"
           "<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";
}

// `index` counts from 0 and must be different for each shape and below the count given to
// DrawingHead, or the id falls outside the named blocks. Row and column count from 0 too, unlike
// the "C5" form of AppendComment.
void AppendDrawingShape(std::string& out, std::size_t index, std::uint32_t row,
                        std::uint32_t column) {
    const std::string r = std::to_string(row);
    const std::string c = std::to_string(column);
    // The box two columns wide and four rows high, right of the cell, one
    // row up where there is one.
    const std::uint32_t top = row == 0 ? 0 : row - 1;
    // The anchor lists column and offset, row and offset, for the top left corner and then the
    // bottom right. Cell C5 is row 4, column 2, so top is 3 and the anchor reads "3, 15, 3, 10, 5,
    // 15, 7, 4". The Row and Column elements tie the box to its cell, wherever the box lies.
    out += "<v:shape id=\"_x0000_s" + std::to_string(1025 + index) +
           "\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:0;margin-top:0;"
           "width:144pt;height:79pt;z-index:" +
           std::to_string(index + 1) +
           ";visibility:hidden\" fillcolor=\"#ffffe1\" o:insetmode=\"auto\">"
           "<v:fill color2=\"#ffffe1\"/><v:shadow on=\"t\" color=\"black\" obscured=\"t\"/>"
           "<v:path o:connecttype=\"none\"/><v:textbox style=\"mso-direction-alt:auto\">"
           "<div style=\"text-align:left\"></div></v:textbox>"
           "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>" +
           std::to_string(column + 1) + ", 15, " + std::to_string(top) + ", 10, " +
           std::to_string(column + 3) + ", 15, " + std::to_string(top + 4) + ", 4</x:Anchor>" +
           "<x:AutoFill>False</x:AutoFill><x:Row>" + r + "</x:Row><x:Column>" + c +
           "</x:Column></x:ClientData></v:shape>";
}

std::string DrawingTail() {
    return "</xml>";
}

}  // namespace quelt::workbook::xml
