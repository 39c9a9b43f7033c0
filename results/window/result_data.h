#pragma once
// A result file as the Results window shows it: its table, verdicts,
// statistics and summary table, read together (off the GUI thread) and then
// shared, unchanged, by the window's models.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "results/reader.h"
#include "results/report.h"
#include "results/summary.h"
#include "results/table.h"
#include "results/verdict.h"

namespace quelt {

// What tells one state of a file from the next: its size and modification
// time, with nanoseconds where the file system keeps them.
struct TFileStamp {
    bool Exists = false;
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Modified{};

    bool operator==(const TFileStamp&) const = default;
};

TFileStamp StampOf(const std::filesystem::path& path);

struct TResultData {
    std::filesystem::path Path;
    TFileStamp Stamp;  // taken before the read: a change during it shows as a change
    results::TTable Table;
    results::TVerdicts Verdicts;
    results::TSummary Summary;
    results::TTextTable SummaryText;  // quelt-report's summary, one line per value column
    results::TReadError Error;        // Failure is None when the file was read

    bool Ok() const { return Error.Failure == results::TReadFailure::None; }
};

// Reads `path` whole; any failure is in the answer's Error.
std::shared_ptr<const TResultData> LoadResult(const std::filesystem::path& path);

}  // namespace quelt
