#pragma once
// The adjust run: shifts the address record numbers of a config file that
// lie in a range by a fixed amount, and keeps the file's old content in a
// temp file beside it. No window of its own: progress and failures go to
// outlets its caller supplies.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "io/safe_save.h"

namespace quelt {

// The ways a run ends. Every one but Completed and Unchanged has passed its
// message to the error outlet; the config file is then left byte for byte
// as it was.
enum class TAdjustEnd {
    Completed,
    Unchanged,         // no address in the range: neither file was written
    NoPeriod,          // "Could not find period in file name"; nothing touched
    TempFileFailed,    // "Could not open Temp File"
    ConfigFileFailed,  // "Could not open Config File"
    InvalidAddress,    // "Invalid address record in Config File"
    OutOfRange,        // "Adjusted address record out of range"
};

inline constexpr std::string_view kNoPeriodText = "Could not find period in file name";
inline constexpr std::string_view kTempFileText = "Could not open Temp File";
inline constexpr std::string_view kConfigFileText = "Could not open Config File";
inline constexpr std::string_view kInvalidAddressText = "Invalid address record in Config File";
inline constexpr std::string_view kOutOfRangeText = "Adjusted address record out of range";

inline constexpr std::string_view kOpeningStatus = "Opening Files ...";
inline constexpr std::string_view kProcessingStatus = "Processing Config File ...";
inline constexpr std::string_view kSearchingStatus = "Searching for address record to Change ...";
inline constexpr std::string_view kAdjustingStatus = "Adjusting address record number ...";
inline constexpr std::string_view kCompleteStatus = "Processing Complete";

using TTextOutlet = std::function<void(std::string_view)>;
// A failure: its message and, where one is known, the reason (empty else).
using TErrorOutlet = std::function<void(std::string_view message, std::string_view reason)>;

// The temp path of a config file: the path with the character after the
// last period of its file name replaced by '~' ("part1.cfg" gives
// "part1.~fg"; a character of several UTF-8 bytes is replaced whole, so the
// name stays UTF-8), or '~' appended when the name ends in that period
// ("part1." gives "part1.~"). Periods in folder names do not count. False
// when the file name has no period.
bool TempPathFor(std::string_view configPath, std::string& tempPath);

// Adjusts the config file at `configPath` (8-bit text as typed): every entry
// whose address lies in start..end (both inclusive) gets `amount` added.
// The file is read and checked whole first; then its old content is copied
// into the temp file, and the new content replaces the file through the safe
// save. The new content is the old one byte for byte but for the address
// field of each shifted entry line (the number the line starts with and the
// blanks before it), which becomes the new address right-justified in four
// columns; line ends, the count line, blank lines, unshifted addresses and
// a Ctrl-Z with whatever follows it stay as written. Up to the first Ctrl-Z
// the file must read as a description line, a count line holding a number
// 0..9999 (blanks and a plus sign allowed), then entry lines that start with
// a number and blank lines, each line ended by LF or CR LF with no other CR
// after the description; else InvalidAddress. Shifted addresses must stay
// within 1..9999.
//
// A run whose range holds no address changes no byte: it writes neither the
// config nor the temp file, so a temp file kept by an earlier run survives,
// and ends Unchanged. `shifted`, when given, gets the number of address
// fields shifted. A failure passes the system's reason where one is known.
//
// The whole run holds the save lock of the config file: a second run, or a
// save of the Configuration form, waits for it up to `lockWait`; when the
// wait ends first, nothing is touched and ConfigFileFailed comes with the
// reason.
TAdjustEnd AdjustConfigFile(std::string_view configPath, std::int16_t start, std::int16_t end,
                            std::int16_t amount, const TTextOutlet& status,
                            const TErrorOutlet& error,
                            std::chrono::milliseconds lockWait = kSaveLockWait,
                            std::size_t* shifted = nullptr);

}  // namespace quelt
