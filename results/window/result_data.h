#pragma once
// A result file as the Results window shows it, in steps, all read off the
// GUI thread and then shared, unchanged, by the window's models: for a large
// file first the rows at its start (a preview, so that the window shows
// something at once, also from a slow network share), then the whole table,
// then the figures worked out from it (verdicts, statistics, the summary
// table).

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
    results::TReadError Error;  // Failure is None when the file was read
    bool Complete = true;       // false: the rows at the start of the file only

    bool Ok() const { return Error.Failure == results::TReadFailure::None; }
};

struct TResultFigures {
    std::shared_ptr<const TResultData> Source;  // the table they are of
    results::TVerdicts Verdicts;
    results::TSummary Summary;
    results::TTextTable SummaryText;  // quelt-report's summary, one line per value column

    const results::TTable& Table() const { return Source->Table; }
};

// Reads `path` whole; any failure is in the answer's Error.
std::shared_ptr<const TResultData> ReadResult(const std::filesystem::path& path);
// The files a preview is read of, and how much of them it reads.
inline constexpr std::uintmax_t kPreviewFrom = 4u << 20;
inline constexpr std::size_t kPreviewBytes = 1u << 20;
// The complete rows in the first kPreviewBytes of a file of kPreviewFrom bytes
// or more; nullptr for a smaller file and for one not read as a result.
std::shared_ptr<const TResultData> ReadPreview(const std::filesystem::path& path);
// The figures of a table read without failure.
std::shared_ptr<const TResultFigures> FiguresOf(std::shared_ptr<const TResultData> data);

}  // namespace quelt
