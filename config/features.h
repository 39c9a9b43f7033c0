#pragma once
// The features of a data file, read the way the engine reads it, and the
// entry lines made from chosen features.
//
// A data file is read with the engine's own line reading (TExtract::FindHeader
// and ReadLine over a TInStream): CR bytes are dropped, a Ctrl-Z ends the
// file, a line is read in pieces of at most 81 characters, and four blank
// address columns continue the address of the line above. So the address and
// SY of a listed feature are exactly what an entry must hold for the engine to
// find it, and its value texts are exactly the cells a run would write.

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extract/extract.h"

namespace quelt {

class TInStream;

// Which of the six values are wanted or present, by kind (ACT, NOM, UTOL,
// LTOL, DEV, EXC; index = TValueKind).
using TKindSet = std::array<bool, kValueKinds>;

// Most entry lines a config file can hold: its count line has four digits.
inline constexpr std::size_t kMaxConfigEntries = TExtract::kMaxEntries;

// "ACT", "NOM", "UTOL", "LTOL", "DEV", "EXC": the kinds as the result file's
// titles name them.
std::string_view ValueKindName(int kind);
// The kind of such a name, letters without regard to case.
std::optional<int> ValueKindByName(std::string_view name);

// One feature of a data file: the first line after the header line that
// holds its address and SY. A feature line is a line the engine examines
// whose address (its own, or the one it continues) is a record number
// (blanks, then digits) and whose columns 25-26 hold an SY value of printable
// characters, not two blanks.
struct TFeature {
    std::string Address;  // four characters, right-justified, as the engine holds it
    std::string SY;       // columns 25-26, two characters
    std::string Name;     // columns 5-24 of the line, blanks trimmed at both ends
    // The value texts as a run writes them into the result file (blanks
    // removed); empty when the line holds no value there.
    std::array<std::string, kValueKinds> Values;

    bool HasValue(int kind) const { return !Values[static_cast<std::size_t>(kind)].empty(); }
    TKindSet Present() const;
    // The address without its leading blanks ("10").
    std::string ShortAddress() const;
    // The SY as an entry line holds it: a trailing blank dropped ("X").
    std::string EntrySY() const;
    // "10/X", the form in which quelt-config names a feature.
    std::string Label() const;
};

struct TFeatureList {
    std::vector<TFeature> Features;  // in the order of the file
    // Feature lines whose address and SY an earlier line has already: the
    // engine never takes values from them, so they are not listed.
    std::size_t RepeatedLines = 0;
};

enum class TFeaturesRead {
    Ok,
    OpenFailed,  // the file could not be read (errno tells why)
    NoHeader,    // no header line: "Error in processing header for NAME"
};

// What a scan of a data stream hands on, line by line, as it reads: nothing
// but the stream's text and the keys of the features seen so far is held.
struct TFeatureScan {
    // Each feature, in file order.
    std::function<void(const TFeature&)> Feature;
    // When set: the key (see FeatureKey) of every line the engine examines,
    // the header line first, before the line's feature; lines with a
    // one-character SY, which no entry matches, are left out.
    std::function<void(std::string_view key)> Line;
    std::size_t RepeatedLines = 0;  // set by the scan
};
// Scans an open data stream from its current position.
TFeaturesRead ScanFeatures(TInStream& data, TFeatureScan& scan);
// The same into a list, from a file.
TFeaturesRead ReadFeatures(const std::filesystem::path& path, TFeatureList& list);

// The program's message for a data file without header line.
std::string NoHeaderMessage(std::string_view name);

// Address and SY as the engine matches them: the four address characters,
// then the SY text of two characters (or none). Equal keys are the same
// feature to the engine; letters differ by case.
std::string FeatureKey(const TFeature& feature);
// The key of an entry line as the engine loads it (a hand-made "10\tX..."
// has the key of "  10\tX..."); nothing for a line that loads no entry.
std::optional<std::string> EntryLineKey(std::string_view line);

// "10/X" of an address and SY: leading blanks of the address and a trailing
// blank of the SY dropped.
std::string FeatureLabel(std::string_view address, std::string_view sy);

// One chosen feature and the values wanted of it.
struct TFeaturePick {
    std::string Address;  // up to four characters; right-justified in the entry line
    std::string SY;       // one or two characters, as the entry line holds it
    TKindSet Kinds{};
};
TFeaturePick PickOf(const TFeature& feature, const TKindSet& kinds);

// The entry line the Configuration form makes of an address, SY and flags:
// address, TAB, SY, TAB, then the six flags ('X' or blank) between TABs.
std::string EntryLineOf(std::string_view address, std::string_view sy, const TKindSet& kinds);

struct TMergeCount {
    std::size_t Added = 0;     // new entry lines
    std::size_t Extended = 0;  // entry lines present that got kinds added
};
// Adds the picks to `lines` (kept in list order) as entry lines at their
// places. A pick whose address and SY an entry line already has, as the
// engine matches them, adds its kinds to that line, which is then written
// anew; picks of one feature are joined; a pick without kinds is left out.
// Lines that get nothing stay byte for byte as they were.
TMergeCount MergeFeatures(std::vector<std::string>& lines, const std::vector<TFeaturePick>& picks);

// "Features of NAME", the description of a config made from the data file
// NAME; characters a description line cannot hold (CR, LF, Ctrl-Z) become
// '?'. The file keeps its first 79 characters.
std::string FeaturesDescription(std::string_view name);

}  // namespace quelt
