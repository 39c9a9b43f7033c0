#pragma once
// One function writes every cell of a result file.

#include <string_view>

#include "io/text_stream.h"

namespace quelt {

// Writes one cell. A cell that holds a comma, a double quote, CR or LF is
// written in double quotes with inner quotes doubled, so that it stays one
// cell in a spreadsheet; every other cell is written as it stands (a single
// blank stays a single blank).
void WriteCell(TOutStream& out, std::string_view cell);

}  // namespace quelt
