#include "results/window/result_data.h"

#include <system_error>

#include "io/os.h"

namespace quelt {

TFileStamp StampOf(const std::filesystem::path& path) {
    std::error_code ec;
    TFileStamp stamp;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return stamp;
    stamp.Size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    stamp.Modified = std::filesystem::last_write_time(path, ec);
    if (ec) return {};
    stamp.Exists = true;
    return stamp;
}

std::shared_ptr<const TResultData> LoadResult(const std::filesystem::path& path) {
    auto data = std::make_shared<TResultData>();
    data->Path = path;
    data->Stamp = StampOf(path);
    if (!results::ReadResultFile(path, data->Table, data->Error)) {
        data->Table = results::TTable();  // the part read before the failure is not shown
        return data;
    }
    data->Verdicts = results::TVerdicts(data->Table);
    data->Summary = results::Summarize(data->Table, data->Verdicts);
    const std::string label = os::BytesFromPath(path);
    data->SummaryText = results::SummaryTable({data->Table, data->Verdicts, data->Summary, label});
    return data;
}

}  // namespace quelt
