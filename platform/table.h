#pragma once
// The table control: rows and columns that the control asks a model for,
// cell by cell, only for what it shows. Nothing is copied into the control,
// so a table of 20,000 rows by 600 columns costs what its visible part
// costs. Each backend has one maker (platform/qt/table_view.h on Qt), built
// from a template's TControlKind::Table; a form reaches it through
// TDialog::TableOf.
//
// The model answers from the form's own data and hears what the user does
// to it: a click or Space on a check box, a click on a column's caption.
// After a change of its own, the form tells the control: Refresh() when
// only cell contents changed, Reload() when rows or columns may have.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace quelt {

using platform::TColor;

enum class TCheck : std::uint8_t { None, Off, On, Partial };
enum class TAlign : std::uint8_t { Left, Right, Center };

// What one cell shows (its tooltip is asked apart). Text is UTF-8; text that is not valid
// UTF-8 shows as Latin-1, so file content can go in as read.
struct TTableCell {
    std::string Text;
    std::optional<TColor> Background;
    std::optional<TColor> Foreground;
    bool Bold = false;
    bool Italic = false;
    TCheck Check = TCheck::None;  // None: no check box in this cell
    TAlign Align = TAlign::Left;
};

// A column's caption. With Check other than None, the caption shows a check
// box in that state beside its text (a check-box column's "all, some, none").
struct TTableColumn {
    std::string Text;
    std::string ToolTip;
    TCheck Check = TCheck::None;
};

class TTableModel {
  public:
    virtual ~TTableModel() = default;
    virtual int RowCount() const = 0;
    virtual int ColumnCount() const = 0;
    virtual TTableColumn Column(int column) const = 0;
    // Asked for the cells shown, any number of times, in any order.
    virtual TTableCell Cell(int row, int column) const = 0;
    // What stays the same of a row across a reload when its place may
    // change (the rows sorted anew): the current cell and the selection
    // follow it. By default a row is its place.
    virtual std::int64_t RowKey(int row) const { return row; }
    // A cell's tooltip, asked only when the pointer rests on the cell;
    // empty: none.
    virtual std::string CellToolTip(int /*row*/, int /*column*/) const { return {}; }

    // The user clicked (or pressed Space on) the check box of a cell whose
    // Check is not None; the model changes its state. The control then
    // shows the table anew.
    virtual void CheckClicked(int /*row*/, int /*column*/) {}
    // The user clicked the caption of `column`.
    virtual void CaptionClicked(int /*column*/) {}
};

// The control.
class TTable {
  public:
    virtual ~TTable() = default;
    // The model the control asks; nullptr shows nothing. The model must
    // outlive the control or be replaced first.
    virtual void SetModel(TTableModel* model) = 0;
    virtual TTableModel* Model() const = 0;
    // Rows or columns may have changed: asks the model anew. The current
    // cell and the selection stay with their rows (RowKey) and columns
    // where the table still has them; the scroll position stays, and so do
    // the column widths while the number of columns does.
    virtual void Reload() = 0;
    // Another table altogether: asks the model anew from the start, with no
    // current cell and no selection (the columns keep the widths they have
    // until told otherwise: SetDefaultColumnWidth sets every column's).
    virtual void Reset() = 0;
    // Only cell contents and captions changed.
    virtual void Refresh() = 0;
    // Makes every column as wide as its caption and the cells shown need,
    // plus `room` average characters for columns without check boxes.
    virtual void FitColumns(int room = 0) = 0;
    // The current cell; -1, -1 when there is none.
    virtual int CurrentRow() const = 0;
    virtual int CurrentColumn() const = 0;
    // Makes the cell current (and selected as a click selects it) and
    // scrolls it into view.
    virtual void SetCurrent(int row, int column) = 0;
    // Selected rows, ascending.
    virtual std::vector<int> SelectedRows() const = 0;

    // Runs whenever another cell becomes the current one, by the user or
    // the program (a reload included); -1, -1 for none.
    virtual void SetOnCurrentChanged(std::function<void(int row, int column)> changed) = 0;
    // Runs when the user activates a cell: a double click, or Enter.
    virtual void SetOnActivated(std::function<void(int row, int column)> activated) = 0;

    // Column widths in pixels. SetDefaultColumnWidth makes it the width of
    // every column, and of those the model adds later.
    virtual int ColumnWidth(int column) const = 0;
    virtual void SetColumnWidth(int column, int width) = 0;
    virtual void SetDefaultColumnWidth(int width) = 0;
    // The width in pixels of `text` in the cells' font, or with `caption`
    // in the column captions' font and as a caption shows it: the widest of
    // its lines where captions show several, the lines side by side where
    // a caption shows one.
    virtual int TextWidth(std::string_view text, bool caption = false) const = 0;
};

}  // namespace quelt
