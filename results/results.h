#pragma once
// A result file read, judged and summarised in one pass over its bytes, on
// worker threads: the file is read in rounds whose segments are read at
// once, and runs of rows are judged and summed while the reading goes on.
// The figures are the same to the last bit as those of TVerdicts and
// Summarize over the table, however many threads there are. What
// quelt-report and the Results window use.

#include <filesystem>
#include <istream>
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

// The file at `path`, in any format quelt writes (reader.h); on failure
// `results` holds what was read before.
bool ReadResults(const std::filesystem::path& path, TResults& results, TReadError& error);
// The same from an open stream (standard input).
bool ReadResults(std::istream& in, TResults& results, TReadError& error);
// The same from bytes in memory.
bool ParseResults(std::string_view bytes, TResults& results, TReadError& error);

}  // namespace quelt::results
