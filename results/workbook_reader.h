#pragma once
// Reads the Results sheet of a workbook (.xlsx) as quelt writes it, and as a
// spreadsheet saves it again, back into the CSV rows it was made from: the
// zip through libzip, the sheet's XML through expat, as it is inflated. Each
// row becomes one CSV line, its cells as the comma-separated result holds
// them: a number with the decimals of its cell's number format ("0.000"
// gives 25.010), text as it stands, an empty cell for one the sheet leaves
// out. So the results core reads a workbook with the same parser, and the
// same figures, as the CSV file of the same run.

#include <cstddef>
#include <functional>
#include <string_view>

#include "results/reader.h"

namespace quelt::results {

// The first bytes of a zip file, which a workbook is.
inline constexpr std::string_view kZipMagic = "PK\x03\x04";

// This build reads workbooks (it has libzip and expat).
bool ReadsWorkbooks();

// Hands the rows of the Results sheet of the workbook `bytes` to `take` as
// comma-separated text, CR LF line ends, in pieces of about `chunk` bytes
// (as ReadInChunks does). Ends early once `failed` is true. False, with the
// failure in `error`, when `bytes` is no workbook with a Results sheet or
// its parts cannot be read.
bool ReadWorkbookRows(std::string_view bytes, std::size_t chunk, const TTake& take,
                      const std::function<bool()>& failed, TReadError& error);

}  // namespace quelt::results
