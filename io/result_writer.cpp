#include "io/result_writer.h"

#include "io/csv.h"

namespace quelt {

namespace {

template <class TWriter>
std::unique_ptr<TResultWriter> Opened(const std::filesystem::path& path) {
    auto writer = std::make_unique<TWriter>();
    if (!writer->Open(path)) return nullptr;
    return writer;
}

}  // namespace

std::unique_ptr<TResultWriter> MakeResultWriter(TResultFormat format,
                                                const std::filesystem::path& path) {
    switch (format) {
        case TResultFormat::Csv:
            return Opened<TCsvWriter>(path);
    }
    return nullptr;
}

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
    }
    return nullptr;
}

}  // namespace quelt
