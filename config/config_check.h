#pragma once
// A config file checked against data files: which of its entries a data file
// lacks, which features a data file has that no entry names, and which
// entries no data file has. The config is loaded by the engine and every
// data file read and matched as a run matches it, so an entry reported
// missing is one whose cells a run leaves blank for that file.

#include <cstddef>
#include <filesystem>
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

  private:
    std::vector<TCheckEntry> entries_;
    std::unordered_map<std::string, std::vector<std::size_t>> byKey_;
    std::vector<bool> foundSomewhere_;
};

}  // namespace quelt
