#include "io/result_writer.h"

#include <string_view>

#include "io/csv.h"
#include "io/os.h"
#include "vocabulary/result_layout.h"

namespace quelt {

namespace {

// Bytes read from the start of a file to judge whether it is a result file.
constexpr std::size_t kHeadBytes = 256;

// Each format's test of the first bytes of a file; one more format is one
// more function in kResultHeads.
bool IsCsvHead(std::string_view head) {
    constexpr std::string_view kFirstCell = kFileNameTitle;
    if (head.substr(0, kFirstCell.size()) != kFirstCell) return false;
    // The first cell ends there: another cell or the line end follows.
    return head.size() == kFirstCell.size() ||
           std::string_view(",\r\n").find(head[kFirstCell.size()]) != std::string_view::npos;
}

constexpr bool (*kResultHeads[])(std::string_view) = {IsCsvHead};

}  // namespace

std::unique_ptr<TResultWriter> MakeAppendingResultWriter(TResultFormat format,
                                                         const std::filesystem::path& path,
                                                         TResultHeld& held) {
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

bool IsResultFile(const std::filesystem::path& path) {
    int error = 0;
    os::TOpenedFile opened;
    const os::FileHandle file = os::OpenForReading(path, true, error, opened);
    if (file == os::kNoFile) return false;
    char head[kHeadBytes];
    std::size_t size = 0;
    long long got = 0;
    while (size < kHeadBytes && (got = os::ReadSome(file, head + size, kHeadBytes - size)) > 0)
        size += static_cast<std::size_t>(got);
    os::CloseFile(file);
    if (got < 0) return false;
    if (size == 0) return true;
    for (const auto isHead : kResultHeads)
        if (isHead(std::string_view(head, size))) return true;
    return false;
}

}  // namespace quelt
