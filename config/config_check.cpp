/*
 * Matches the entries of one config against data files, one file at a time, by a key of address
 * and SY text. Load must come first: it fills the entries and an index from key to entry places.
 * CheckFile then scans a file with callbacks that look keys up in that index, and adds the hits to
 * a tally over the files, from which InNoFile answers.
 */
#include "config/config_check.h"

#include "io/text_stream.h"

namespace quelt {

std::string TCheckEntry::Label() const {
    return FeatureLabel(Address, SY);
}

TConfigLoad TConfigCheck::Load(const std::filesystem::path& config) {
    entries_.clear();
    byKey_.clear();
    foundSomewhere_.clear();
    TInStream in;
    if (!in.OpenWhole(config, TExtract::kMaxConfigBytes)) return TConfigLoad::OpenFailed;
    TExtract engine;
    if (!engine.LoadEntries(in)) return TConfigLoad::Invalid;
    for (int i = 0; i < engine.EntryCount; ++i) {
        const TExtractEntry& entry = engine.Entry(i);
        TCheckEntry& taken = entries_.emplace_back();
        taken.Address.assign(entry.Address, 4);
        taken.SY = entry.SYText();
        // Entries that repeat an address and SY share one key, so each place is kept and a single
        // data line marks them all found.
        byKey_[taken.Address + taken.SY].push_back(entries_.size() - 1);
    }
    foundSomewhere_.assign(entries_.size(), false);
    return TConfigLoad::Ok;
}

TFileCheck TConfigCheck::CheckFile(const std::filesystem::path& data) {
    TFileCheck check;
    TInStream in;
    if (!in.Open(data)) {
        check.Read = TFeaturesRead::OpenFailed;
        return check;
    }
    std::vector<bool> found(entries_.size(), false);
    TFeatureScan scan;
    scan.Line = [&](std::string_view key) {
        const auto at = byKey_.find(std::string(key));
        if (at == byKey_.end()) return;
        for (const std::size_t i : at->second) found[i] = true;
    };
    scan.Feature = [&](const TFeature& feature) {
        if (!byKey_.contains(FeatureKey(feature))) check.NotInConfig.push_back(feature);
    };
    check.Read = ScanFeatures(in, scan);
    // Hits reach the tally only past this point, so a file that fails to read marks no entry as
    // found.
    if (check.Read != TFeaturesRead::Ok) {
        check.NotInConfig.clear();
        return check;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (found[i])
            foundSomewhere_[i] = true;
        else
            check.Missing.push_back(i);
    }
    return check;
}

std::vector<std::size_t> TConfigCheck::InNoFile() const {
    std::vector<std::size_t> none;
    for (std::size_t i = 0; i < foundSomewhere_.size(); ++i)
        if (!foundSomewhere_[i]) none.push_back(i);
    return none;
}

}  // namespace quelt
