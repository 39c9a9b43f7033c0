#include "config/features.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "config/config_file.h"
#include "config/entry_list.h"
#include "io/text_stream.h"
#include "vocabulary/result_layout.h"

namespace quelt {

namespace {

constexpr std::size_t kAddressLength = 4;
constexpr std::size_t kSYColumn = 25;  // 1-based, two columns wide
constexpr std::size_t kNameColumn = 5;
constexpr std::size_t kNameLastColumn = 24;
constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

unsigned char FoldCase(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Only the space counts as blank here, so TABs stay. An all-blank text returns early because
// substr from npos would throw.
std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Blanks, then at least one digit.
bool IsRecordNumber(const char* address) {
    std::size_t i = 0;
    while (i < kAddressLength && address[i] == ' ') ++i;
    if (i == kAddressLength) return false;
    for (; i < kAddressLength; ++i)
        if (address[i] < '0' || address[i] > '9') return false;
    return true;
}

// Two printable characters (8-bit ones included), not both blank.
bool IsSYText(const char* sy) {
    if (sy[0] == ' ' && sy[1] == ' ') return false;
    for (int i = 0; i < 2; ++i) {
        const auto c = static_cast<unsigned char>(sy[i]);
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// The SY characters the engine compares for the line it holds: 0, 1 or 2.
std::size_t SYLength(const TExtract& engine) {
    if (engine.LineLength() < kSYColumn) return 0;
    return std::min<std::size_t>(engine.LineLength() - (kSYColumn - 1), 2);
}

// The engine's SY of an entry line's SY field: a single character gets a
// blank beside it.
std::string EngineSY(std::string_view sy) {
    // X becomes X and a blank, while an empty SY stays empty and stands for an entry without one.
    std::string text(sy.substr(0, 2));
    if (text.size() == 1) text += ' ';
    return text;
}

std::string Justified(std::string_view address) {
    // Cut first, so the number of padding blanks cannot wrap below zero: 10 gets two blanks, 12345
    // becomes 1234.
    address = address.substr(0, kAddressLength);
    return std::string(kAddressLength - address.size(), ' ') + std::string(address);
}

// The feature of the line the engine holds. Its values come from the
// engine's own capture into the one entry of its table, which wants them all.
void TakeFeature(TExtract& engine, TFeature& feature) {
    feature.Address.assign(engine.CurrentAddress(), kAddressLength);
    feature.SY.assign(engine.Line() + (kSYColumn - 1), 2);
    const std::size_t nameEnd = std::min(engine.LineLength(), kNameLastColumn);
    feature.Name = TrimBlanks(
        std::string_view(engine.Line() + (kNameColumn - 1), nameEnd - (kNameColumn - 1)));
    engine.CaptureValues(0);
    for (int kind = 0; kind < kValueKinds; ++kind)
        feature.Values[static_cast<std::size_t>(kind)].assign(engine.Entry(0).Value(kind));
}

// The engine as it stands after loading `line` as the one entry line of a
// config file; false when that loads no entry.
bool LoadEntryLine(std::string_view line, TExtract& engine) {
    std::string text = "\n1\n";
    text += line;
    text += '\n';
    TInStream in;
    in.OpenText(text);
    return engine.LoadEntries(in) && engine.EntryCount() == 1;
}

}  // namespace

std::string_view ValueKindName(int kind) {
    return KindInfo(kind).Name;
}

std::optional<int> ValueKindByName(std::string_view name) {
    for (int kind = 0; kind < kValueKinds; ++kind) {
        const std::string_view known = ValueKindName(kind);
        // The lengths are compared first because std::equal is bounded by the known name alone and
        // could read past the end of a shorter one.
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                return FoldCase(static_cast<unsigned char>(a)) ==
                       FoldCase(static_cast<unsigned char>(b));
            }))
            return kind;
    }
    return std::nullopt;
}

TKindSet TFeature::Present() const {
    TKindSet present{};
    for (int kind = 0; kind < kValueKinds; ++kind)
        present[static_cast<std::size_t>(kind)] = HasValue(kind);
    return present;
}

std::string TFeature::ShortAddress() const {
    return Address.substr(std::min(Address.find_first_not_of(' '), Address.size()));
}

std::string TFeature::EntrySY() const {
    return SY.size() == 2 && SY[1] == ' ' ? SY.substr(0, 1) : SY;
}

std::string TFeature::Label() const {
    return FeatureLabel(Address, SY);
}

std::string FeatureLabel(std::string_view address, std::string_view sy) {
    address.remove_prefix(std::min(address.find_first_not_of(' '), address.size()));
    // Address 10 behind two blanks with SY X and a blank gives 10/X. An empty SY leaves the slash
    // at the end, as in 10/.
    if (sy.size() == 2 && sy[1] == ' ') sy.remove_suffix(1);
    std::string label(address);
    label += '/';
    label += sy;
    return label;
}

TFeaturesRead ScanFeatures(TInStream& data, TFeatureScan& scan) {
    scan.RepeatedLines = 0;
    if (!data.IsOpen()) return TFeaturesRead::OpenFailed;
    TExtract engine;
    if (!engine.LoadEveryKindEntry()) throw std::bad_alloc();
    if (!engine.FindHeader(data)) return TFeaturesRead::NoHeader;

    std::unordered_set<std::string> listed;
    TFeature feature;
    const auto examine = [&] {
        const std::size_t syLength = SYLength(engine);
        if (syLength == 1) return;  // no entry has a one-character SY text
        const char* sy = engine.Line() + (kSYColumn - 1);
        std::string key(engine.CurrentAddress(), kAddressLength);
        key.append(sy, syLength);
        if (scan.Line) scan.Line(key);
        if (syLength != 2 || !IsRecordNumber(engine.CurrentAddress()) || !IsSYText(sy)) return;
        if (!listed.insert(std::move(key)).second) {
            ++scan.RepeatedLines;
            return;
        }
        TakeFeature(engine, feature);
        if (scan.Feature) scan.Feature(feature);
    };
    // The lines as the engine's scan meets them, the header line first.
    examine();
    for (;;) {
        engine.ReadLine(data);
        if (engine.LineTaken() == 0) break;
        examine();
        if (data.Eof()) break;
    }
    return TFeaturesRead::Ok;
}

TFeaturesRead ReadFeatures(const std::filesystem::path& path, TFeatureList& list) {
    list = TFeatureList{};
    TInStream in;
    if (!in.Open(path)) return TFeaturesRead::OpenFailed;
    TFeatureScan scan;
    scan.Feature = [&list](const TFeature& feature) { list.Features.push_back(feature); };
    const TFeaturesRead read = ScanFeatures(in, scan);
    if (read != TFeaturesRead::Ok) {
        list.Features.clear();
        return read;
    }
    list.RepeatedLines = scan.RepeatedLines;
    return read;
}

std::string NoHeaderMessage(std::string_view name) {
    return ErrorRowText(name);
}

std::string FeatureKey(const TFeature& feature) {
    return feature.Address + feature.SY;
}

std::optional<std::string> EntryLineKey(std::string_view line) {
    TExtract engine;
    if (!LoadEntryLine(line, engine)) return std::nullopt;
    const TExtractEntry& entry = engine.Entry(0);
    return std::string(entry.Address, kAddressLength) + std::string(entry.SYText());
}

TFeaturePick PickOf(const TFeature& feature, const TKindSet& kinds) {
    return TFeaturePick{feature.Address, feature.EntrySY(), kinds};
}

std::string EntryLineOf(std::string_view address, std::string_view sy, const TKindSet& kinds) {
    std::string line = Justified(address);
    line += '\t';
    line += sy;
    for (const bool wanted : kinds) {
        line += '\t';
        line += wanted ? 'X' : ' ';
    }
    return line;
}

namespace {

// One entry line the merge writes: a line present that gets kinds added, or
// a new one.
struct TMergeTarget {
    std::size_t Line = kNoLine;  // index of the line present, or kNoLine
    std::string Address;
    std::string SY;
    TKindSet Kinds{};
    bool Changed = false;
};

// The first line of each key among `lines`.
std::unordered_map<std::string, std::size_t> LinesByKey(const std::vector<std::string>& lines) {
    // A line that loads no entry gets no key, so the merge never extends or rewrites it.
    std::unordered_map<std::string, std::size_t> byKey;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (std::optional<std::string> key = EntryLineKey(lines[i]))
            byKey.try_emplace(std::move(*key), i);
    return byKey;
}

// A line present as the engine loads it: address, SY and the kinds it wants.
TMergeTarget TargetOfLine(const std::vector<std::string>& lines, std::size_t index) {
    TMergeTarget target;
    target.Line = index;
    TExtract engine;
    if (!LoadEntryLine(lines[index], engine)) return target;
    const TExtractEntry& entry = engine.Entry(0);
    target.Address.assign(entry.Address, kAddressLength);
    target.SY = entry.SYText();
    // Goes back from a padded SY to the single character an entry line carries.
    if (target.SY.size() == 2 && target.SY[1] == ' ') target.SY.pop_back();
    for (int kind = 0; kind < kValueKinds; ++kind)
        target.Kinds[static_cast<std::size_t>(kind)] = entry.Wanted(kind) == 1;
    return target;
}

}  // namespace

TMergeCount MergeFeatures(std::vector<std::string>& lines, const std::vector<TFeaturePick>& picks) {
    // The map holds indexes into the lines as passed in, so none of them may move until every
    // target is settled.
    const std::unordered_map<std::string, std::size_t> present = LinesByKey(lines);
    std::unordered_map<std::string, std::size_t> targetOf;  // key -> index in targets
    std::vector<TMergeTarget> targets;
    for (const TFeaturePick& pick : picks) {
        if (std::none_of(pick.Kinds.begin(), pick.Kinds.end(), [](bool k) { return k; })) continue;
        const std::string address = Justified(pick.Address);
        const std::string sy = pick.SY.substr(0, 2);
        // The size is the index the push below will fill. Picks with the same key share one
        // target: two picks of 10/X with different kinds end as one line wanting both.
        const auto [at, fresh] = targetOf.try_emplace(address + EngineSY(sy), targets.size());
        if (fresh) {
            const auto line = present.find(at->first);
            targets.push_back(line != present.end() ? TargetOfLine(lines, line->second)
                                                    : TMergeTarget{kNoLine, address, sy});
        }
        // Bound only after the push, which may move the vector's elements.
        TMergeTarget& target = targets[at->second];
        for (std::size_t kind = 0; kind < target.Kinds.size(); ++kind) {
            // A kind the line already wants does not set Changed, so a line that gains nothing
            // stays byte for byte as it was.
            if (!pick.Kinds[kind] || target.Kinds[kind]) continue;
            target.Kinds[kind] = true;
            target.Changed = true;
        }
    }

    // Lines that change leave their places; they and the new lines go in at
    // theirs, each after the equal lines, as the form adds a line.
    TMergeCount count;
    // Marking instead of erasing keeps the indexes in the targets valid through the loop.
    std::vector<bool> leaving(lines.size(), false);
    std::vector<std::string> incoming;
    for (const TMergeTarget& target : targets) {
        if (!target.Changed) continue;
        if (target.Line != kNoLine) {
            leaving[target.Line] = true;
            ++count.Extended;
        } else {
            ++count.Added;
        }
        incoming.push_back(EntryLineOf(target.Address, target.SY, target.Kinds));
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (leaving[i]) continue;
        // With four lines and index 1 leaving, 2 moves to 1 and 3 to 2, and the resize leaves
        // three. The test avoids moving a string onto itself, which could lose its text.
        if (kept != i) lines[kept] = std::move(lines[i]);
        ++kept;
    }
    lines.resize(kept);
    // The place is found by binary search, so the lines must have come in list order; taking some
    // out has kept that order.
    for (std::string& line : incoming) InsertEntryLine(lines, std::move(line));
    return count;
}

std::string FeaturesDescription(std::string_view name) {
    std::string text = "Features of " + std::string(name);
    // A CR or LF would split the description over two lines, and 0x1A is the end-of-file mark of
    // Windows text files.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\x1a'; },
        '?');
    return text;
}

}  // namespace quelt
