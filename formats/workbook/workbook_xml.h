#pragma once
// The XML of a workbook's parts, as the writer streams them: the fixed
// parts (content types, relations, the workbook, the document properties),
// a sheet's head and tail, its cells, the styles the cells use, and the
// comments with the drawing that shows them. Texts are UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::workbook::xml {

// `text` as XML character data or an attribute value: &, <, >, " as
// entities; CR, the other control characters and an underscore that would
// start such an escape as _xHHHH_, which spreadsheets read back.
void AppendEscaped(std::string& out, std::string_view text);
// The column letters of 0-based column `column`: "A", "Z", "AA", ...
std::string ColumnName(std::size_t column);
// The shortest text that reads back as `value`; 0 for negative zero.
void AppendNumber(std::string& out, double value);

// The cell styles a workbook uses, numbered as its cells refer to them.
class TStyles {
  public:
    static constexpr std::uint32_t kPlain = 0;
    static constexpr std::uint32_t kBold = 1;
    static constexpr std::uint32_t kOutText = 2;  // red fill, dark red text

    // A number shown with `decimals` decimals, red when `out`; as a
    // percentage when `percent`. Made at its first use.
    std::uint32_t Number(int decimals, bool out, bool percent = false);
    std::string Xml() const;

  private:
    struct TStyle {
        std::uint32_t FormatId = 0;
        bool Out = false;
    };
    std::vector<std::string> formats_;  // number formats of the workbook's own, from id 164
    std::vector<TStyle> styles_;        // after the three fixed ones
    // Style by decimals: [plain, out, percent].
    std::vector<std::uint32_t> byDecimals_[3];
};

// The head of a sheet up to its first column's width, which ends it, and
// whose digits can be changed in place: `frozen` freezes the first row and
// column; `firstWidth` the width of column A.
std::string SheetHead(bool frozen, bool hasColumns, int firstWidth);
// The head again with another width, the same length.
std::string SheetHeadWidth(std::string head, int firstWidth);
// One <col> of 0-based column `column`, `width` characters wide.
void AppendColumn(std::string& out, std::size_t column, int width);
// Ends <cols> (when there were columns) and starts the cells.
std::string SheetDataStart(bool hasColumns);
// Ends the cells and the sheet; `comments` gives it their drawing.
std::string SheetTail(bool comments);

// Cells: `ref` is the cell reference ("B2").
void AppendTextCell(std::string& out, std::string_view ref, std::string_view text,
                    std::uint32_t style);
void AppendNumberCell(std::string& out, std::string_view ref, double value, std::uint32_t style);

std::string ContentTypes(bool comments);
std::string PackageRelations();
std::string WorkbookXml(std::string_view firstSheet, std::string_view secondSheet);
std::string WorkbookRelations();
std::string SheetRelations();  // of a sheet with comments
std::string CoreProperties();
std::string AppProperties();

// The comments part: head, one comment each, tail.
std::string CommentsHead();
void AppendComment(std::string& out, std::string_view ref, std::string_view text);
std::string CommentsTail();
// The drawing of the comments' boxes: its head names the shape ids of
// `count` shapes; shape `index` (0, 1, ...) belongs to cell row, column.
std::string DrawingHead(std::size_t count);
void AppendDrawingShape(std::string& out, std::size_t index, std::uint32_t row,
                        std::uint32_t column);
std::string DrawingTail();

}  // namespace quelt::workbook::xml
