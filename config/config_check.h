#pragma once
// A config file checked against data files: which of its entries a data file
// lacks, which features a data file has that no entry names, and which
// entries no data file has. The config is loaded by the engine and every
// data file read and matched as a run matches it, so an entry reported
// missing is one whose cells a run leaves blank for that file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/features.h"

namespace quelt {

// One entry of the config as the engine loaded it.
struct TCheckEntry {
    std::string Address;  // four characters
    std::string SY;       // two characters, or empty for an entry without SY
    // "10/X", as quelt-config names a feature.
    std::string Label() const;
};

enum class TConfigLoad {
    Ok,
    OpenFailed,  // the file could not be read (errno tells why)
    Invalid,     // the engine refused it: "Error Processing Config File"
};

// A renumbering of the measuring program: the entries with addresses from
// Start to End (both are entry addresses) are found in the files at
// address + Amount. ToTheTop: no entry above End, so the range may reach
// the highest address, 9999.
struct TAddressShift {
    int Start = 0;
    int End = 0;
    int Amount = 0;
    bool ToTheTop = false;
};

// The highest address record number an address field holds.
inline constexpr int kHighestAddress = 9999;

struct TFileCheck {
    TFeaturesRead Read = TFeaturesRead::Ok;
    std::vector<std::size_t> Missing;   // indexes of the entries the file lacks
    std::vector<TFeature> NotInConfig;  // features of the file no entry names, in file order
};

class TConfigCheck {
  public:
    TConfigLoad Load(const std::filesystem::path& config);
    const std::vector<TCheckEntry>& Entries() const { return entries_; }

    // Checks one data file, which is read once and not kept. A file that
    // cannot be read, or has no header line, lacks nothing and has nothing
    // in this report but its Read.
    TFileCheck CheckFile(const std::filesystem::path& data);

    // Indexes of the entries that none of the data files checked so far has
    // (files that could not be read do not count).
    std::vector<std::size_t> InNoFile() const;

    // The one shift of a range of addresses that best explains the entries
    // missing from the files checked so far, as an adjust run would make it:
    // every entry of the range gets address + Amount, no entry outside the
    // range lies between an old and a new address, and every new address
    // stays from 1 to 9999. Given only when it leaves no file lacking more
    // entries than before and fewer findings (entries missing, features not
    // in the config) in all; nothing when no entry is missing, or when an
    // entry's address is not a record number (an adjust refuses that config).
    std::optional<TAddressShift> FindShift() const;

    // Shifts the entries as the adjust run of `shift` would and forgets the
    // files checked, so that they can be checked again against the config as
    // it would be.
    void ApplyShift(const TAddressShift& shift);

  private:
    void Index();

    std::vector<TCheckEntry> entries_;
    std::unordered_map<std::string, std::vector<std::size_t>> byKey_;
    std::vector<bool> foundSomewhere_;
    // The keys of each file read (address record numbers only, coded as
    // KeyCode gives them, sorted), the same set once, with the number of
    // files that hold it.
    std::map<std::vector<std::uint32_t>, std::size_t> keySets_;
};

}  // namespace quelt
