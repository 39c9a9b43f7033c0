/*
 * Turns a result file on disk into the steps a window shows: the first rows of a large file, the
 * whole table, then the figures worked out from it. Each step is handed out as a shared pointer to
 * const data, and the figures keep the table they came from, so a receiver can match the two by
 * pointer.
 */
#include "results/window/result_data.h"

#include <fstream>
#include <string>
#include <system_error>

#include "io/os.h"

namespace quelt {

TFileStamp StampOf(const std::filesystem::path& path) {
    std::error_code ec;
    TFileStamp stamp;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return stamp;
    // A file that vanishes between these calls gives an empty stamp, so no half-filled one gets
    // out.
    stamp.Size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    stamp.Modified = std::filesystem::last_write_time(path, ec);
    if (ec) return {};
    stamp.Exists = true;
    return stamp;
}

std::shared_ptr<const TResultData> ReadResult(const std::filesystem::path& path) {
    auto data = std::make_shared<TResultData>();
    data->Path = path;
    data->Stamp = StampOf(path);
    if (!results::ReadResultFile(path, data->Table, data->Error))
        data->Table = results::TTable();  // the part read before the failure is not shown
    return data;
}

std::shared_ptr<const TResultData> ReadPreview(const std::filesystem::path& path) {
    std::error_code ec;
    // On an error file_size answers the largest value, which passes the size test, so ec is tested
    // as well.
    if (std::filesystem::file_size(path, ec) < kPreviewFrom || ec) return nullptr;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(kPreviewBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A short read must not hand the parser the zero bytes left in the buffer.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    auto data = std::make_shared<TResultData>();
    data->Path = path;
    data->Complete = false;
    results::TParser parser(data->Table);
    parser.Take(bytes, false);  // the unfinished last row stays out
    if (parser.Failed() || data->Table.RowCount() == 0) return nullptr;
    return data;
}

std::shared_ptr<const TResultFigures> FiguresOf(std::shared_ptr<const TResultData> data) {
    auto figures = std::make_shared<TResultFigures>();
    // Set first, as Table() reads through Source.
    figures->Source = std::move(data);
    const results::TTable& table = figures->Table();
    figures->Verdicts = results::TVerdicts(table);
    figures->Summary = results::Summarize(table, figures->Verdicts);
    const std::string label = os::BytesFromPath(figures->Source->Path);
    figures->SummaryText =
        results::SummaryTable({table, figures->Verdicts, figures->Summary, label});
    return figures;
}

}  // namespace quelt
