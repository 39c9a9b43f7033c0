#include "config/config_file.h"

#include <algorithm>
#include <utility>

#include "io/safe_save.h"
#include "io/text_stream.h"

namespace quelt {

void ReadConfig(TInStream& in, TConfigFile& file) {
    char buffer[kDescriptionLength + 1];
    in.ReadBounded(buffer, kDescriptionLength, '\n');
    file.Description.assign(buffer, in.LastStored());

    long long count = 0;
    if (!in.ReadInt(count) || count < -32768 || count > 32767) count = 0;
    in.ReadBounded(buffer, kEntryLineLength, '\n');

    file.Lines.clear();
    for (long long i = 0; i < count; ++i) {
        in.ReadBounded(buffer, kEntryLineLength, '\n');
        file.Lines.emplace_back(buffer, in.LastStored());
    }
}

bool ReadConfigFile(const std::filesystem::path& path, TConfigFile& file) {
    file = TConfigFile{};
    TInStream in;
    if (!in.Open(path)) return false;
    ReadConfig(in, file);
    return true;
}

bool ReadConfigDescription(const std::filesystem::path& path, std::string& description) {
    description.clear();
    TInStream in;
    if (!in.Open(path)) return false;
    char buffer[kDescriptionLength + 1];
    in.ReadBounded(buffer, kDescriptionLength, '\n');
    description.assign(buffer, in.LastStored());
    return true;
}

std::string ConfigFileText(std::string_view description, const std::vector<std::string>& lines) {
    std::string text(description.substr(0, kDescriptionLength));
    text += "\r\n";
    text += std::to_string(lines.size());
    text += "\r\n";
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool WriteConfigFile(const std::filesystem::path& path, std::string_view description,
                     const std::vector<std::string>& lines) {
    return SafeSave(path, ConfigFileText(description, lines));
}

}  // namespace quelt
