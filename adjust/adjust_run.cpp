#include "adjust/adjust_run.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "extract/extract.h"
#include "io/os.h"
#include "io/safe_save.h"
#include "io/utf8.h"

namespace quelt {

namespace {

constexpr long long kLowestAddress = 1;
constexpr long long kHighestAddress = 9999;
constexpr long long kHighestCount = 9999;
constexpr char kCtrlZ = 26;

// An entry line's address field: the blanks, sign and digits it begins with.
struct TAddressField {
    std::size_t At = 0;
    std::size_t Length = 0;
    long long Address = 0;  // as read; once shifted, the new one
    bool Shift = false;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits at `at` as a number; values above 99999 stay 99999, which no
// range reaches. Returns where the digits end.
std::size_t ReadDigits(std::string_view line, std::size_t at, long long& value) {
    value = 0;
    for (; at < line.size() && IsDigit(line[at]); ++at)
        value = std::min(value * 10 + (line[at] - '0'), 99999LL);
    return at;
}

// The count line: a number 0..9999, an optional plus sign before it and
// blanks around it.
bool IsCountLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i < line.size() && line[i] == '+') ++i;
    long long count = 0;
    const std::size_t digits = ReadDigits(line, i, count);
    if (digits == i || count > kHighestCount) return false;
    for (i = digits; i < line.size(); ++i)
        if (!IsBlank(line[i])) return false;
    return true;
}

bool IsBlankLine(std::string_view line) {
    for (char c : line)
        if (!IsBlank(c)) return false;
    return true;
}

// Finds the address field of an entry line that starts at `at` in the text.
// False when the line does not start with a number.
bool ReadAddressField(std::string_view line, std::size_t at, TAddressField& field) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    long long address = 0;
    const std::size_t digits = ReadDigits(line, i, address);
    if (digits == i) return false;
    field.At = at;
    field.Length = digits;
    field.Address = negative ? -address : address;
    return true;
}

// Reads the text up to its first Ctrl-Z as lines ended by LF or CR LF: the
// description, the count line, then entry lines and blank lines. Finds the
// address field of every entry line and marks those in start..end with
// their shifted address. Every other byte is left alone, so it is neither
// looked at nor kept here.
TAdjustEnd PlanAdjust(std::string_view bytes, long long start, long long end, long long amount,
                      std::vector<TAddressField>& fields) {
    const std::string_view text = bytes.substr(0, bytes.find(kCtrlZ));
    std::size_t pos = text.find('\n');
    if (pos == std::string_view::npos) return TAdjustEnd::InvalidAddress;  // no count line
    bool countSeen = false;
    for (++pos; pos < text.size();) {
        const std::size_t lf = std::min(text.find('\n', pos), text.size());
        std::size_t lineEnd = lf;
        if (lf < text.size() && lineEnd > pos && text[lineEnd - 1] == '\r') --lineEnd;
        const std::string_view line = text.substr(pos, lineEnd - pos);
        // A CR of its own would end a line for one reader and not another.
        if (line.find('\r') != std::string_view::npos) return TAdjustEnd::InvalidAddress;
        if (!countSeen) {
            if (!IsCountLine(line)) return TAdjustEnd::InvalidAddress;
            countSeen = true;
        } else if (!IsBlankLine(line)) {
            TAddressField field;
            if (!ReadAddressField(line, pos, field)) return TAdjustEnd::InvalidAddress;
            field.Shift = start <= field.Address && field.Address <= end;
            if (field.Shift) {
                field.Address += amount;
                if (field.Address < kLowestAddress || field.Address > kHighestAddress)
                    return TAdjustEnd::OutOfRange;
            }
            fields.push_back(field);
        }
        pos = lf + 1;
    }
    return countSeen ? TAdjustEnd::Completed : TAdjustEnd::InvalidAddress;
}

// The address right-justified in four columns.
void AppendAddress(std::string& out, long long address) {
    const std::string digits = std::to_string(address);
    char field[4 + 1] = {};
    digits.copy(field, 4);
    TExtract::RightJustify(field, 4, digits.size());
    out += field;
}

// The system's reason for the file operation that failed last, empty when
// none is known.
std::string LastReason() {
    const int error = errno;
    return error == 0 ? std::string() : os::ErrorText(error);
}

}  // namespace

bool TempPathFor(std::string_view configPath, std::string& tempPath) {
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < configPath.size(); ++i)
        if (os::IsPathSeparator(configPath[i])) nameStart = i + 1;
    const std::size_t period = configPath.rfind('.');
    if (period == std::string_view::npos || period < nameStart) return false;
    tempPath.assign(configPath.substr(0, period + 1));
    tempPath += '~';
    if (period + 1 < configPath.size())
        tempPath +=
            configPath.substr(period + 1 + utf8::CharacterLength(configPath.substr(period + 1)));
    return true;
}

TAdjustEnd AdjustConfigFile(std::string_view configPath, std::int16_t start, std::int16_t end,
                            std::int16_t amount, const TTextOutlet& status,
                            const TErrorOutlet& error, std::chrono::milliseconds lockWait,
                            std::size_t* shifted) {
    const auto fail = [&](TAdjustEnd way, std::string_view message, std::string_view reason = {}) {
        error(message, reason);
        return way;
    };
    std::string tempText;
    if (!TempPathFor(configPath, tempText)) return fail(TAdjustEnd::NoPeriod, kNoPeriodText);
    const std::filesystem::path config = os::PathFromBytes(configPath);
    const std::filesystem::path temp = os::PathFromBytes(tempText);

    status(kOpeningStatus);
    TSaveLock lock;
    std::string reason;
    if (!lock.Acquire(config, lockWait, reason))
        return fail(TAdjustEnd::ConfigFileFailed, kConfigFileText, reason);
    std::string old;
    if (!ReadFileBytes(config, old))
        return fail(TAdjustEnd::ConfigFileFailed, kConfigFileText, LastReason());
    // A config file named like its own temp file ("part1.~fg"), or reached
    // through it, would lose its old content to the copy.
    std::error_code ec;
    if (tempText == configPath || std::filesystem::equivalent(config, temp, ec))
        return fail(TAdjustEnd::TempFileFailed, kTempFileText);

    std::vector<TAddressField> fields;
    switch (PlanAdjust(old, start, end, amount, fields)) {
        case TAdjustEnd::InvalidAddress:
            return fail(TAdjustEnd::InvalidAddress, kInvalidAddressText);
        case TAdjustEnd::OutOfRange:
            return fail(TAdjustEnd::OutOfRange, kOutOfRangeText);
        default:
            break;
    }

    const std::size_t count = static_cast<std::size_t>(std::count_if(
        fields.begin(), fields.end(), [](const TAddressField& f) { return f.Shift; }));
    if (shifted != nullptr) *shifted = count;
    // Nothing to shift: the temp file keeps what an earlier run left in it,
    // which may be the only copy of the file from before that run.
    if (count == 0) {
        status(kProcessingStatus);
        for (std::size_t i = 0; i < fields.size(); ++i) status(kSearchingStatus);
        status(kCompleteStatus);
        return TAdjustEnd::Unchanged;
    }

    // The copy never goes through a link planted under its name, and is no
    // more readable than the config it copies.
    if (!SafeSave(temp, old, TLinks::ReplaceName, config))
        return fail(TAdjustEnd::TempFileFailed, kTempFileText, LastReason());

    status(kProcessingStatus);
    std::string out;
    out.reserve(old.size() + 4 * fields.size());
    std::size_t copied = 0;
    for (const TAddressField& field : fields) {
        status(kSearchingStatus);
        if (!field.Shift) continue;
        status(kAdjustingStatus);
        out.append(old, copied, field.At - copied);
        AppendAddress(out, field.Address);
        copied = field.At + field.Length;
    }
    out.append(old, copied);
    if (!SafeSave(config, out))
        return fail(TAdjustEnd::ConfigFileFailed, kConfigFileText, LastReason());
    status(kCompleteStatus);
    return TAdjustEnd::Completed;
}

}  // namespace quelt
