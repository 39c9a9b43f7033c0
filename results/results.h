#pragma once
// A result file read, judged and summarised in one pass: each row's
// verdicts and its share of the statistics are worked out while the row is
// fresh from the reader. What quelt-report and the Results window use.

#include <filesystem>
#include <string_view>

#include "results/reader.h"
#include "results/summary.h"
#include "results/table.h"
#include "results/verdict.h"

namespace quelt::results {

struct TResults {
    TTable Table;
    TVerdicts Verdicts;
    TSummary Summary;
};

// The file at `path`; on failure `results` holds what was read before.
bool ReadResults(const std::filesystem::path& path, TResults& results, TReadError& error);
// The same from bytes in memory.
bool ParseResults(std::string_view bytes, TResults& results, TReadError& error);

}  // namespace quelt::results
