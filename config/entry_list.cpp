/*
 * Builds, takes apart, orders and finds entry lines. FormatEntryLine and Find share one key
 * builder, so a line the form would write is found by the same leading text. Insertion is a binary
 * search in the order CompareEntryLines defines, which works only while the list stays sorted;
 * Assign sets up that order, and Insert and Erase keep it.
 */
#include "config/entry_list.h"

#include <algorithm>
#include <utility>

#include "extract/extract.h"

namespace quelt {

namespace {

// Of the text before a line's first TAB, loading looks at this many
// characters: an address and one more.
constexpr std::size_t kLoadedAddressLength = kEntryAddressLength + 1;
// A flag and the TAB in front of it.
constexpr std::size_t kFlagStep = 2;

// Folding to lower case shapes the list order: the underscore, 0x5F, sorts before the letters,
// where folding to upper case would put it after them.
unsigned char FoldCase(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The line's beginning up to and with the TAB after the SY: what makes two
// lines the same entry.
std::string EntryKey(std::string_view address, std::string_view sy) {
    // Address 10 with SY X gives two blanks, 10, TAB, X, TAB. The closing TAB keeps SY X from
    // matching a line whose SY is XY.
    char justified[kEntryAddressLength + 1] = {};
    const std::size_t n = std::min(address.size(), kEntryAddressLength);
    address.copy(justified, n);
    TExtract::RightJustify(justified, kEntryAddressLength, n);
    std::string key = justified;
    key += '\t';
    key += sy;
    key += '\t';
    return key;
}

}  // namespace

bool TEntryFields::AnyWanted() const {
    return std::find(Wanted.begin(), Wanted.end(), true) != Wanted.end();
}

std::string FormatEntryLine(const TEntryFields& fields) {
    std::string line = EntryKey(fields.Address, fields.SY);
    for (int kind = 0; kind < kValueKinds; ++kind) {
        // The key already ends in a TAB, so only the later kinds put one in front.
        if (kind > 0) line += '\t';
        line += fields.Wanted[static_cast<std::size_t>(kind)] ? 'X' : ' ';
    }
    return line;
}

TEntryFields ParseEntryLine(std::string_view line) {
    TEntryFields fields;
    // Without a TAB the whole line counts as address text. The clamped positions here and below
    // stay within the line, so substr cannot throw.
    const std::size_t tab = std::min(line.find('\t'), line.size());
    const std::size_t addressEnd = std::min(tab, kLoadedAddressLength);
    for (std::size_t i = 0; i < addressEnd && line[i] != '\0'; ++i)
        if (line[i] != ' ') fields.Address += line[i];

    const std::size_t syAt = std::min(tab + 1, line.size());
    const std::size_t syLength =
        syAt + 1 < line.size() && line[syAt + 1] == '\t' ? 1 : kEntrySYLength;
    fields.SY = line.substr(syAt, syLength);

    const std::size_t afterSY = syAt + syLength;
    for (int kind = 0; kind < kValueKinds; ++kind) {
        // In a line of two blanks, 10, TAB, X, TAB, X the SY is at 5, afterSY is 6 and the first
        // flag is read at 7; a two-character SY shifts it to 8.
        const std::size_t at = afterSY + 1 + kFlagStep * static_cast<std::size_t>(kind);
        fields.Wanted[static_cast<std::size_t>(kind)] = at < line.size() && line[at] == 'X';
    }
    return fields;
}

int CompareEntryLines(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

void TEntryList::Assign(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    std::stable_sort(lines_.begin(), lines_.end(), EntryLineLess);
}

std::size_t TEntryList::Find(std::string_view address, std::string_view sy) const {
    const std::string key = EntryKey(address, sy);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        if (line.size() >= key.size() && CompareEntryLines(line.substr(0, key.size()), key) == 0)
            return i;
    }
    return npos;
}

std::size_t InsertEntryLine(std::vector<std::string>& lines, std::string line) {
    const auto at = std::upper_bound(
        lines.begin(), lines.end(), line,
        [](const std::string& x, const std::string& y) { return EntryLineLess(x, y); });
    // Taken before the insert, which invalidates the iterator.
    const auto index = static_cast<std::size_t>(at - lines.begin());
    lines.insert(at, std::move(line));
    return index;
}

std::size_t TEntryList::Insert(std::string line) {
    return InsertEntryLine(lines_, std::move(line));
}

void TEntryList::Erase(std::size_t index) {
    // The index must be below Size(), so a caller has to rule out npos from Find first.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace quelt
