#include "config/config_check.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "io/text_stream.h"

namespace quelt {

namespace {

constexpr std::size_t kAddressLength = 4;
// The amount field of an adjust holds four characters: "-999" is the lowest.
constexpr int kLowestAmount = -999;
// Shifts tried in full, of those that explain most missing entries.
constexpr std::size_t kAmountsTried = 4;
// Key sets (the most common ones) that propose shifts, and the work that
// may go into it.
constexpr std::size_t kProposingSets = 8;
constexpr std::size_t kProposalWork = 50'000'000;

constexpr std::uint32_t kSYPart = 0x1FFFF;  // has-SY bit and the two SY bytes
constexpr int kNumberShift = 17;

// A key (four address characters, then an SY of none or two characters) as
// a number: the address record number, whether there is an SY, the SY's
// bytes. Only an address written as a run reads data files, right-justified
// without leading zeros, has one.
std::optional<std::uint32_t> KeyCode(std::string_view key) {
    if (key.size() != kAddressLength && key.size() != kAddressLength + 2) return std::nullopt;
    std::size_t i = 0;
    while (i < kAddressLength && key[i] == ' ') ++i;
    if (i == kAddressLength || (key[i] == '0' && i + 1 < kAddressLength)) return std::nullopt;
    std::uint32_t number = 0;
    for (; i < kAddressLength; ++i) {
        if (key[i] < '0' || key[i] > '9') return std::nullopt;
        number = number * 10 + static_cast<std::uint32_t>(key[i] - '0');
    }
    std::uint32_t code = number << kNumberShift;
    if (key.size() > kAddressLength)
        code |= 0x10000u | static_cast<std::uint32_t>(static_cast<unsigned char>(key[4])) << 8 |
                static_cast<unsigned char>(key[5]);
    return code;
}

int NumberOf(std::uint32_t code) {
    return static_cast<int>(code >> kNumberShift);
}

std::uint32_t WithNumber(std::uint32_t code, int number) {
    return static_cast<std::uint32_t>(number) << kNumberShift | (code & kSYPart);
}

// A key that a feature has: two printable SY characters, not both blank.
bool IsFeatureCode(std::uint32_t code) {
    if ((code & 0x10000u) == 0) return false;
    const unsigned first = (code >> 8) & 0xFF;
    const unsigned second = code & 0xFF;
    if (first == ' ' && second == ' ') return false;
    for (const unsigned c : {first, second})
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string Justified(int number) {
    std::string digits = std::to_string(number);
    return std::string(kAddressLength - std::min(digits.size(), kAddressLength), ' ') + digits;
}

using TKeys = std::vector<std::uint32_t>;

bool Holds(const TKeys& keys, std::uint32_t code) {
    return std::binary_search(keys.begin(), keys.end(), code);
}

// The entries (their keys) a file lacks.
std::size_t MissingFrom(const TKeys& keys, const std::vector<std::uint32_t>& entries) {
    return static_cast<std::size_t>(std::count_if(
        entries.begin(), entries.end(), [&](std::uint32_t code) { return !Holds(keys, code); }));
}

// The features of a file that no entry (keys `config`, sorted) names.
std::size_t NotInConfig(const TKeys& keys, const TKeys& config) {
    return static_cast<std::size_t>(std::count_if(keys.begin(), keys.end(), [&](std::uint32_t c) {
        return IsFeatureCode(c) && !Holds(config, c);
    }));
}

TKeys Sorted(std::vector<std::uint32_t> codes) {
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

// The shift of one amount: the range of entry addresses over which shifting
// removes most missing entries, weighted by files, where an adjust may shift.
struct TRange {
    long long Gain = 0;
    std::size_t Length = 0;
    std::size_t First = 0;
    std::size_t Last = 0;
    bool operator<(const TRange& other) const {
        return Gain != other.Gain ? Gain < other.Gain : Length < other.Length;
    }
};

}  // namespace

std::string TCheckEntry::Label() const {
    return FeatureLabel(Address, SY);
}

TConfigLoad TConfigCheck::Load(const std::filesystem::path& config) {
    entries_.clear();
    TInStream in;
    if (!in.OpenWhole(config, TExtract::kMaxConfigBytes)) {
        Index();
        return TConfigLoad::OpenFailed;
    }
    TExtract engine;
    if (!engine.LoadEntries(in)) {
        Index();
        return TConfigLoad::Invalid;
    }
    for (int i = 0; i < engine.EntryCount(); ++i) {
        const TExtractEntry& entry = engine.Entry(i);
        TCheckEntry& taken = entries_.emplace_back();
        taken.Address.assign(entry.Address, 4);
        taken.SY = entry.SYText();
    }
    Index();
    return TConfigLoad::Ok;
}

void TConfigCheck::Index() {
    byKey_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        byKey_[entries_[i].Address + entries_[i].SY].push_back(i);
    foundSomewhere_.assign(entries_.size(), false);
    keySets_.clear();
}

TFileCheck TConfigCheck::CheckFile(const std::filesystem::path& data) {
    TFileCheck check;
    TInStream in;
    if (!in.Open(data)) {
        check.Read = TFeaturesRead::OpenFailed;
        return check;
    }
    std::vector<bool> found(entries_.size(), false);
    std::vector<std::uint32_t> codes;
    TFeatureScan scan;
    scan.Line = [&](std::string_view key) {
        if (const std::optional<std::uint32_t> code = KeyCode(key)) codes.push_back(*code);
        const auto at = byKey_.find(std::string(key));
        if (at == byKey_.end()) return;
        for (const std::size_t i : at->second) found[i] = true;
    };
    scan.Feature = [&](const TFeature& feature) {
        if (!byKey_.contains(FeatureKey(feature))) check.NotInConfig.push_back(feature);
    };
    check.Read = ScanFeatures(in, scan);
    if (check.Read != TFeaturesRead::Ok) {
        check.NotInConfig.clear();
        return check;
    }
    ++keySets_[Sorted(std::move(codes))];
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

std::optional<TAddressShift> TConfigCheck::FindShift() const {
    std::vector<std::uint32_t> entries;
    for (const TCheckEntry& entry : entries_) {
        const std::optional<std::uint32_t> code = KeyCode(entry.Address + entry.SY);
        if (!code) return std::nullopt;
        entries.push_back(*code);
    }
    const TKeys config = Sorted(entries);

    // The sets, the most common first, and what the config finds in them.
    std::vector<std::pair<const TKeys*, std::size_t>> sets;
    for (const auto& [keys, files] : keySets_) sets.emplace_back(&keys, files);
    std::stable_sort(sets.begin(), sets.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::size_t> missingBefore;
    std::size_t missingTotal = 0;
    std::size_t findingsBefore = 0;
    for (const auto& [keys, files] : sets) {
        missingBefore.push_back(MissingFrom(*keys, entries));
        missingTotal += missingBefore.back() * files;
        findingsBefore += (missingBefore.back() + NotInConfig(*keys, config)) * files;
    }
    if (missingTotal == 0) return std::nullopt;

    // Amounts proposed by the missing entries: the same SY at another
    // address of a file that lacks the entry.
    std::unordered_map<int, std::size_t> votes;
    std::size_t work = 0;
    for (std::size_t s = 0; s < sets.size() && s < kProposingSets && work < kProposalWork; ++s) {
        const TKeys& keys = *sets[s].first;
        std::unordered_map<std::uint32_t, std::vector<int>> bySY;
        for (const std::uint32_t code : keys) bySY[code & kSYPart].push_back(NumberOf(code));
        for (const std::uint32_t code : entries) {
            if (Holds(keys, code)) continue;
            const auto at = bySY.find(code & kSYPart);
            if (at == bySY.end()) continue;
            work += at->second.size();
            for (const int number : at->second) {
                const int amount = number - NumberOf(code);
                if (amount != 0 && amount >= kLowestAmount) votes[amount] += sets[s].second;
            }
        }
    }
    std::vector<std::pair<int, std::size_t>> amounts(votes.begin(), votes.end());
    std::sort(amounts.begin(), amounts.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        if (std::abs(a.first) != std::abs(b.first)) return std::abs(a.first) < std::abs(b.first);
        return a.first > b.first;
    });
    if (amounts.size() > kAmountsTried) amounts.resize(kAmountsTried);

    // The entry addresses, each once, in order, with the entries they hold.
    std::vector<int> addresses;
    for (const std::uint32_t code : config) addresses.push_back(NumberOf(code));
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    const auto groupOf = [&](std::uint32_t code) {
        return static_cast<std::size_t>(
            std::lower_bound(addresses.begin(), addresses.end(), NumberOf(code)) -
            addresses.begin());
    };

    std::optional<TAddressShift> best;
    std::size_t bestFindings = findingsBefore;
    for (const auto& vote : amounts) {
        const int amount = vote.first;
        // What shifting each address removes (or adds) of the missing entries.
        std::vector<long long> gain(addresses.size(), 0);
        for (const std::uint32_t code : entries) {
            const int moved = NumberOf(code) + amount;
            if (moved < 1 || moved > kHighestAddress) continue;
            long long sum = 0;
            for (const auto& [keys, files] : sets)
                sum += (static_cast<long long>(!Holds(*keys, code)) -
                        static_cast<long long>(!Holds(*keys, WithNumber(code, moved)))) *
                       static_cast<long long>(files);
            gain[groupOf(code)] += sum;
        }
        // The best run of addresses that may be shifted together: every one
        // a record number the adjust accepts and moves within 1..9999, and no
        // address outside the run between an old and a new one.
        std::optional<TRange> run;
        std::optional<TRange> top;
        for (std::size_t g = 0; g < addresses.size(); ++g) {
            const int a = addresses[g];
            if (a < 1 || a + amount < 1 || a + amount > kHighestAddress) {
                run.reset();
                continue;
            }
            const bool mayStart = amount > 0 || g == 0 || addresses[g - 1] < a + amount;
            const bool mayEnd =
                amount < 0 || g + 1 == addresses.size() || addresses[g + 1] > a + amount;
            std::optional<TRange> here;
            if (mayStart) here = TRange{gain[g], 1, g, g};
            if (run) {
                const TRange longer{run->Gain + gain[g], run->Length + 1, run->First, g};
                if (!here || *here < longer) here = longer;
            }
            run = here;
            if (run && mayEnd && run->Gain > 0 && (!top || *top < *run)) top = run;
        }
        if (!top) continue;

        TAddressShift shift{addresses[top->First], addresses[top->Last], amount,
                            top->Last + 1 == addresses.size()};
        std::vector<std::uint32_t> after = entries;
        for (std::uint32_t& code : after)
            if (NumberOf(code) >= shift.Start && NumberOf(code) <= shift.End)
                code = WithNumber(code, NumberOf(code) + amount);
        const TKeys afterConfig = Sorted(after);
        bool noFileWorse = true;
        std::size_t findings = 0;
        for (std::size_t s = 0; s < sets.size(); ++s) {
            const std::size_t missing = MissingFrom(*sets[s].first, after);
            noFileWorse = noFileWorse && missing <= missingBefore[s];
            findings += (missing + NotInConfig(*sets[s].first, afterConfig)) * sets[s].second;
        }
        if (noFileWorse && findings < bestFindings) {
            best = shift;
            bestFindings = findings;
        }
    }
    return best;
}

void TConfigCheck::ApplyShift(const TAddressShift& shift) {
    const int end = shift.ToTheTop ? kHighestAddress : shift.End;
    for (TCheckEntry& entry : entries_) {
        const std::optional<std::uint32_t> code = KeyCode(entry.Address + entry.SY);
        if (!code) continue;
        const int number = NumberOf(*code);
        if (number >= shift.Start && number <= end)
            entry.Address = Justified(number + shift.Amount);
    }
    Index();
}

}  // namespace quelt
