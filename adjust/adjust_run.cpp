#include "adjust/adjust_run.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "extract/extract.h"
#include "io/os.h"
#include "io/safe_save.h"
#include "io/text_stream.h"

namespace quelt {

namespace {

constexpr long long kLowestAddress = 1;
constexpr long long kHighestAddress = 9999;
// Values whose decimal text fits the four columns of the address field.
constexpr long long kLowestWritable = -999;

struct TAdjustLine {
    long long Address;
    bool Shift;
    std::string Rest;  // everything after the number, without the line end
};

struct TAdjustText {
    std::string Description;
    long long Count = 0;
    std::vector<TAdjustLine> Lines;
};

// The rest of the current line, whatever its length; the line end is
// consumed and not kept.
std::string ReadRestOfLine(TInStream& in) {
    // Sized to the line, not to the rest of the file: memory stays in
    // proportion to the file however many lines it has.
    const std::size_t length = in.NextLineLength();
    std::string text(length + 1, '\0');
    const std::size_t taken = in.ReadLineHead(text.data(), length);
    // With room for the whole rest, all of the line is stored; only a line
    // that the end of the file ends has no LF taken with it.
    text.resize(in.Eof() ? taken : taken - 1);
    return text;
}

// Reads the config text whole. The count and each address are decimal
// integer reads, which skip line ends, blank lines and the blanks in front
// of a number; a read that meets the end of the file ends the entries. A
// count missing at the end of the file counts as 0.
TAdjustEnd ParseConfig(std::string_view bytes, long long start, long long end, long long amount,
                       TAdjustText& text) {
    TInStream in;
    in.OpenText(bytes);
    text.Description = ReadRestOfLine(in);
    if (!in.ReadInt(text.Count) && !in.Eof()) return TAdjustEnd::InvalidAddress;
    for (;;) {
        long long address = 0;
        if (!in.ReadInt(address)) {
            if (in.Eof()) break;
            return TAdjustEnd::InvalidAddress;
        }
        if (address < kLowestWritable || address > kHighestAddress)
            return TAdjustEnd::InvalidAddress;
        const bool shift = start <= address && address <= end;
        if (shift) {
            address += amount;
            if (address < kLowestAddress || address > kHighestAddress)
                return TAdjustEnd::OutOfRange;
        }
        text.Lines.push_back({address, shift, ReadRestOfLine(in)});
        if (in.Eof()) break;
    }
    return TAdjustEnd::Completed;
}

// The address right-justified in four columns.
void AppendAddress(std::string& out, long long address) {
    const std::string digits = std::to_string(address);
    char field[4 + 1] = {};
    digits.copy(field, 4);
    TExtract::RightJustify(field, 4, digits.size());
    out += field;
}

}  // namespace

bool TempPathFor(std::string_view configPath, std::string& tempPath) {
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < configPath.size(); ++i)
        if (os::IsPathSeparator(configPath[i])) nameStart = i + 1;
    const std::size_t period = configPath.rfind('.');
    if (period == std::string_view::npos || period < nameStart) return false;
    tempPath.assign(configPath);
    if (period + 1 < tempPath.size())
        tempPath[period + 1] = '~';
    else
        tempPath += '~';
    return true;
}

TAdjustEnd AdjustConfigFile(std::string_view configPath, std::int16_t start, std::int16_t end,
                            std::int16_t amount, const TTextOutlet& status,
                            const TTextOutlet& error) {
    const auto fail = [&](TAdjustEnd way, std::string_view message) {
        error(message);
        return way;
    };
    std::string tempText;
    if (!TempPathFor(configPath, tempText)) return fail(TAdjustEnd::NoPeriod, kNoPeriodText);
    const std::filesystem::path config = os::PathFromBytes(configPath);
    const std::filesystem::path temp = os::PathFromBytes(tempText);

    status(kOpeningStatus);
    std::string old;
    if (!ReadFileBytes(config, old)) return fail(TAdjustEnd::ConfigFileFailed, kConfigFileText);
    // A config file named like its own temp file ("part1.~fg"), or reached
    // through it, would lose its old content to the copy.
    std::error_code ec;
    if (tempText == configPath || std::filesystem::equivalent(config, temp, ec))
        return fail(TAdjustEnd::TempFileFailed, kTempFileText);

    TAdjustText text;
    switch (ParseConfig(old, start, end, amount, text)) {
        case TAdjustEnd::InvalidAddress:
            return fail(TAdjustEnd::InvalidAddress, kInvalidAddressText);
        case TAdjustEnd::OutOfRange:
            return fail(TAdjustEnd::OutOfRange, kOutOfRangeText);
        default:
            break;
    }

    // The copy never goes through a link planted under its name, and is no
    // more readable than the config it copies.
    if (!SafeSave(temp, old, TLinks::ReplaceName, config))
        return fail(TAdjustEnd::TempFileFailed, kTempFileText);

    status(kProcessingStatus);
    std::string out = text.Description + "\r\n" + std::to_string(text.Count) + "\r\n";
    for (const TAdjustLine& line : text.Lines) {
        status(kSearchingStatus);
        if (line.Shift) status(kAdjustingStatus);
        AppendAddress(out, line.Address);
        out += line.Rest;
        out += "\r\n";
    }
    if (!SafeSave(config, out)) return fail(TAdjustEnd::ConfigFileFailed, kConfigFileText);
    status(kCompleteStatus);
    return TAdjustEnd::Completed;
}

}  // namespace quelt
