/*
 * Turns a result format and a target into an opened writer, and answers which formats exist, what
 * they are called and which targets they refuse. RefusalOf is meant to be asked before a writer is
 * made, since the Make functions give only a null pointer for a pair they do not support, the same
 * as for a file that fails to open. One table of names, kept in enum order, serves the lookups in
 * both directions and the list of choices.
 */
#include "formats/result_format.h"

#include <iterator>

#include "formats/csv.h"
#ifdef QUELT_WITH_WORKBOOK
#include "formats/workbook/workbook_writer.h"
#endif

namespace quelt {

namespace {

// Builds the writer from `args`, then opens it at `path`; when Open fails the writer is destroyed
// here, so a caller never holds one that is not open.
template <class TWriter, class... TArgs>
std::unique_ptr<TResultWriter> Opened(const std::filesystem::path& path, TArgs... args) {
    auto writer = std::make_unique<TWriter>(args...);
    if (!writer->Open(path)) return nullptr;
    return writer;
}

struct TFormatName {
    TResultFormat Format;
    std::string_view Name;
};

constexpr TFormatName kFormatNames[] = {
    {TResultFormat::Csv, "csv"},
    {TResultFormat::CsvDecimalComma, "csv-decimal-comma"},
    {TResultFormat::Workbook, "xlsx"},
};

// FormatName uses the enum value as an index into the table, so an entry out of place would give
// another format's name. The size test counts on Workbook being the last enumerator: a format
// added after it would slip through.
constexpr bool InFormatOrder() {
    for (std::size_t i = 0; i < std::size(kFormatNames); ++i)
        if (static_cast<std::size_t>(kFormatNames[i].Format) != i) return false;
    return std::size(kFormatNames) == static_cast<std::size_t>(TResultFormat::Workbook) + 1;
}
static_assert(InFormatOrder(), "one name per format, in the order of TResultFormat");

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::unique_ptr<TResultWriter> MakeResultWriter(TResultFormat format,
                                                const std::filesystem::path& path) {
    switch (format) {
        case TResultFormat::Csv:
            return Opened<TCsvWriter>(path, TCsvStyle::Comma);
        case TResultFormat::CsvDecimalComma:
            return Opened<TCsvWriter>(path, TCsvStyle::DecimalComma);
        case TResultFormat::Workbook:
#ifdef QUELT_WITH_WORKBOOK
            return Opened<TWorkbookWriter>(path);
#else
            break;
#endif
    }
    return nullptr;
}

std::unique_ptr<TResultWriter> MakeStandardOutputWriter(TResultFormat format) {
    switch (format) {
        case TResultFormat::Csv:
        case TResultFormat::CsvDecimalComma: {
            auto writer = std::make_unique<TCsvWriter>(
                format == TResultFormat::Csv ? TCsvStyle::Comma : TCsvStyle::DecimalComma);
            writer->OpenStandardOutput();
            return writer;
        }
        case TResultFormat::Workbook:
            break;  // refused before (RefusalOf)
    }
    return nullptr;
}

std::unique_ptr<TResultWriter> MakeAppendingResultWriter(TResultFormat format,
                                                         const std::filesystem::path& path,
                                                         TResultHeld& held) {
    // Emptied first, so that a refused format or a failed Open leaves no rows of an earlier file
    // in `held`.
    held = {};
    switch (format) {
        case TResultFormat::Csv: {
            auto writer = std::make_unique<TCsvAppendWriter>();
            if (!writer->Open(path, held)) return nullptr;
            return writer;
        }
        case TResultFormat::CsvDecimalComma:
        case TResultFormat::Workbook:
            break;  // refused before (RefusalOf)
    }
    return nullptr;
}

bool IsResultOfSomeFormat(const std::filesystem::path& path) {
    // The two CSV tests do not overlap: the first wants the title at byte 0, the second wants a
    // byte-order mark before it. An empty file passes the first.
    if (IsResultFile(path) || LooksLikeDecimalCommaResult(path)) return true;
#ifdef QUELT_WITH_WORKBOOK
    return LooksLikeWorkbookResult(path);
#else
    return false;
#endif
}

bool FormatBuilt(TResultFormat format) {
#ifdef QUELT_WITH_WORKBOOK
    (void)format;
    return true;
#else
    return format != TResultFormat::Workbook;
#endif
}

std::string_view FormatName(TResultFormat format) {
    return kFormatNames[static_cast<std::size_t>(format)].Name;
}

// The match is exact, so "CSV" finds nothing. "xlsx" is found even in a build without workbooks;
// FormatBuilt tells that apart.
std::optional<TResultFormat> FormatFromName(std::string_view name) {
    for (const TFormatName& entry : kFormatNames)
        if (entry.Name == name) return entry.Format;
    return std::nullopt;
}

std::string FormatNames() {
    std::string names;
    for (const TFormatName& entry : kFormatNames) {
        // A build without a format does not offer it.
        if (!FormatBuilt(entry.Format)) continue;
        if (!names.empty()) names += '|';
        names += entry.Name;
    }
    return names;
}

TResultFormat FormatForName(std::string_view name, TResultFormat otherwise) {
    constexpr std::string_view kWorkbookEnd = ".xlsx";
    // Without this test the unsigned subtraction below would wrap for a short name. "Report.XLSX"
    // has 11 characters, so its end starts at 6 and matches once lowered.
    if (name.size() < kWorkbookEnd.size()) return otherwise;
    const std::string_view end = name.substr(name.size() - kWorkbookEnd.size());
    for (std::size_t i = 0; i < end.size(); ++i)
        if (Lower(end[i]) != kWorkbookEnd[i]) return otherwise;
    return TResultFormat::Workbook;
}

// An empty text means the pair is allowed.
std::string_view RefusalOf(TResultFormat format, TResultTarget target) {
    // Rows are added to a comma-separated file only: its reader is the one
    // that knows the file's rows.
    if (format == TResultFormat::CsvDecimalComma && target == TResultTarget::Append)
        return "rows can be added to a comma-separated result only (--format csv)";
    if (format != TResultFormat::Workbook) return {};
    switch (target) {
        case TResultTarget::StandardOutput:
            return "a workbook (xlsx) cannot be written to standard output: it is written to a "
                   "file of its own and renamed into place; use --format csv or "
                   "csv-decimal-comma, or name a RESULT file";
        case TResultTarget::Append:
            return "rows cannot be added to a workbook (xlsx): --append and --watch work with "
                   "the comma-separated result only (--format csv)";
        case TResultTarget::NewFile:
            break;
    }
    return {};
}

}  // namespace quelt
