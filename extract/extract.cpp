#include "extract/extract.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "io/os.h"
#include "vocabulary/result_layout.h"

namespace quelt {

namespace {

constexpr char kHeaderMark[4] = {'A', 'D', 'R', '|'};
constexpr std::size_t kSYColumn = 25;  // 1-based, two columns wide

// Every entry line that does not end the config file takes at least one
// character per read: address, SY and a flag for each kind.
constexpr std::size_t kMinEntryChars = 2 + kValueKinds;

// Key of an address and an SY text of 0, 1 or 2 characters; never 0, which
// marks an empty slot of the index.
std::uint64_t MakeKey(const char* address, const char* sy, std::size_t syLength) {
    std::uint64_t key = std::uint64_t{1} << 63;
    for (int i = 0; i < 4; ++i)
        key |= std::uint64_t{static_cast<unsigned char>(address[i])} << (8 * i);
    for (std::size_t i = 0; i < syLength; ++i)
        key |= std::uint64_t{static_cast<unsigned char>(sy[i])} << (32 + 8 * i);
    key |= std::uint64_t{syLength} << 48;
    return key;
}

std::size_t Slot(std::uint64_t key, int shift) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
}

bool IsCountSpace(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The count line's text as a number: leading white space, an optional sign,
// digits up to the first other character; no digits give 0.
long CountFromText(const char* text) {
    while (IsCountSpace(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long n = 0;
    while (*text >= '0' && *text <= '9') n = n * 10 + (*text++ - '0');
    return negative ? -n : n;
}

}  // namespace

std::string_view TExtractEntry::SYText() const {
    return SY[0] == '\0' ? std::string_view() : std::string_view(SY, 2);
}

TExtract::TExtract() {
    std::memset(blankAddress_, ' ', sizeof blankAddress_);
    std::memset(currentAddress_, ' ', sizeof currentAddress_);
    flagText_[0] = '\0';
    line_[0] = '\0';
}

TExtract::~TExtract() = default;

bool TExtract::AllocEntries(int count) {
    if (count < 0) return false;
    entries_.reset(new (std::nothrow) TExtractEntry[static_cast<std::size_t>(count)]());
    indexedCount_ = -1;
    if (entries_ == nullptr) {
        allocated_ = 0;
        return false;
    }
    allocated_ = count;
    return true;
}

void TExtract::FreeEntries() {
    entries_.reset();
    allocated_ = 0;
    entryCount_ = 0;
    indexedCount_ = -1;
    index_.clear();
    index_.shrink_to_fit();
    indexNext_.clear();
    indexNext_.shrink_to_fit();
}

bool TExtract::LoadEveryKindEntry() {
    FreeEntries();
    if (!AllocEntries(1)) return false;
    entryCount_ = 1;
    for (int kind = 0; kind < kValueKinds; ++kind) entries_[0].Wanted(kind) = 1;
    return true;
}

bool TExtract::LoadEntries(TInStream& config) {
    entryCount_ = 0;

    // The description and count lines are each read whole, up to and with
    // their line end, so that neither a long description nor a four-digit
    // count leaves a line end behind for the next read.
    char unused[1];
    config.ReadLineHead(unused, 0);
    char countText[4 + 1];
    config.ReadLineHead(countText, 4);
    const long wanted = CountFromText(countText);
    if (wanted < 0) return false;

    // The table never needs more entries than the rest of the file can hold,
    // so a short file asking for many entries costs no more than its size.
    const std::size_t fit = config.Remaining() / kMinEntryChars + 1;
    const int room = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(wanted), fit));
    if (!AllocEntries(room)) return false;
    if (config.Failed()) return false;

    // The fields are read with the bounded read exactly: a field longer than
    // its limit leaves its delimiter unread, and every later field of the line
    // takes the text of the field in front of it.
    char field[5 + 1];
    while (!config.Eof() && entryCount_ != wanted && entryCount_ < allocated_) {
        TExtractEntry& entry = entries_[static_cast<std::size_t>(entryCount_)];

        // After the line end of the last entry line the end of the file has
        // not been met yet; a read that then finds nothing is no entry line,
        // so the table holds the lines present.
        const std::size_t addressTaken = config.ReadBounded(field, 5, '\t');
        if (addressTaken == 0) break;
        if (addressTaken >= 5) {
            std::memcpy(entry.Address, field, 4);
        } else {
            const std::size_t k = addressTaken - 1;
            std::memset(entry.Address, ' ', 4 - k);
            std::memcpy(entry.Address + (4 - k), field, k);
        }

        const std::size_t syTaken = config.ReadBounded(field, 4, '\t');
        entry.SY[0] = field[0];
        entry.SY[1] = syTaken < 3 ? ' ' : field[1];

        for (int kind = 0; kind < kValueKinds; ++kind) {
            const char delim = kind == kValueKinds - 1 ? '\n' : '\t';
            config.ReadBounded(flagText_, 2, delim);
            if (flagText_[0] == 'X') {
                entry.Wanted(kind) = 1;
                std::strcpy(entry.Value(kind), " ");
            } else {
                entry.Wanted(kind) = 0;
            }
        }
        entry.Captured = 0;
        ++entryCount_;
    }
    BuildIndex();
    return true;
}

void TExtract::BuildIndex() {
    const auto count = static_cast<std::size_t>(std::max<int>(entryCount_, 0));
    std::size_t slots = 16;
    int shift = 60;
    while (slots < 2 * count) {
        slots *= 2;
        --shift;
    }
    index_.assign(slots, IndexSlot{0, -1});
    indexNext_.assign(count, -1);
    indexShift_ = shift;
    std::vector<std::int32_t> last(slots, -1);  // chain tails, once per table
    for (std::size_t i = 0; i < count; ++i) {
        const TExtractEntry& entry = entries_[i];
        const std::string_view sy = entry.SYText();
        const std::uint64_t key = MakeKey(entry.Address, sy.data(), sy.size());
        std::size_t slot = Slot(key, shift);
        while (index_[slot].Key != 0 && index_[slot].Key != key) slot = (slot + 1) & (slots - 1);
        if (index_[slot].Key == 0) {
            index_[slot] = IndexSlot{key, static_cast<std::int32_t>(i)};
        } else {
            indexNext_[static_cast<std::size_t>(last[slot])] = static_cast<std::int32_t>(i);
        }
        last[slot] = static_cast<std::int32_t>(i);
    }
    indexedCount_ = entryCount_;
}

void TExtract::WriteHeader(TResultWriter& result) {
    std::vector<std::string> titles;
    for (int i = 0; i < entryCount_; ++i) {
        const TExtractEntry& entry = entries_[static_cast<std::size_t>(i)];
        char address[4 + 1];
        std::memcpy(address, entry.Address, 4);
        address[4] = '\0';
        StripBlanks(address, 4);
        char sy[2 + 1] = {};
        const std::string_view syText = entry.SYText();
        syText.copy(sy, syText.size());
        StripBlanks(sy, 2);
        for (int kind = 0; kind < kValueKinds; ++kind)
            if (entry.Wanted(kind) == 1) titles.push_back(ColumnTitle(address, sy, kind));
    }
    std::vector<std::string_view> cells;
    cells.reserve(titles.size() + 1);
    cells.emplace_back(kFileNameTitle);
    cells.insert(cells.end(), titles.begin(), titles.end());
    result.Header(cells);
}

void TExtract::ReadLine(TInStream& data) {
    lineTaken_ = data.ReadBounded(line_, kFeatureLineLength, '\n');
    lineLength_ = data.LastStored();
    if (lineTaken_ >= 5 && std::memcmp(line_, blankAddress_, 4) != 0)
        std::memcpy(currentAddress_, line_, 4);
}

bool TExtract::FindHeader(TInStream& data) {
    if (data.Failed()) return false;
    for (;;) {
        ReadLine(data);
        if (lineLength_ >= 4 && std::memcmp(line_, kHeaderMark, 4) == 0) return !data.Eof();
        if (data.Eof()) return false;
    }
}

void TExtract::ExamineLine() {
    const std::size_t syLength =
        lineLength_ < kSYColumn ? 0 : std::min<std::size_t>(lineLength_ - (kSYColumn - 1), 2);
    if (syLength == 1) return;  // no entry has a one-character SY text
    const std::uint64_t key = MakeKey(currentAddress_, line_ + (kSYColumn - 1), syLength);
    const std::size_t mask = index_.size() - 1;
    for (std::size_t slot = Slot(key, indexShift_); index_[slot].Key != 0;
         slot = (slot + 1) & mask) {
        if (index_[slot].Key != key) continue;
        for (std::int32_t i = index_[slot].First; i >= 0;
             i = indexNext_[static_cast<std::size_t>(i)]) {
            TExtractEntry& entry = entries_[static_cast<std::size_t>(i)];
            if (entry.Captured != 0) continue;
            CaptureValues(i);
            entry.Captured = 1;
        }
        return;
    }
}

bool TExtract::ScanFile(TInStream& data, std::string_view name, TResultWriter& result) {
    if (indexedCount_ != entryCount_) BuildIndex();
    ExamineLine();  // the header line
    for (;;) {
        ReadLine(data);
        if (lineTaken_ == 0) break;
        ExamineLine();
        if (data.Eof()) break;
    }
    // A file cut short by a failed read would pass for one without the rest.
    if (data.ReadFailed()) {
        ClearValues(entryCount_);
        return false;
    }
    WriteRow(entryCount_, name, result);
    return true;
}

void TExtract::CaptureValues(int index) {
    TExtractEntry& entry = entries_[static_cast<std::size_t>(index)];
    for (int kind = 0; kind < kValueKinds; ++kind) {
        if (entry.Wanted(kind) != 1) continue;
        const TValueKindInfo& info = KindInfo(kind);
        const std::size_t from = info.FirstColumn - 1;
        const std::size_t length =
            lineLength_ > from ? std::min(info.Width, lineLength_ - from) : std::size_t{0};
        char* value = entry.Value(kind);
        std::memcpy(value, line_ + from, length);
        value[length] = '\0';
        StripBlanks(value, length);
    }
}

void TExtract::WriteRow(int count, std::string_view name, TResultWriter& result) {
    count = std::clamp<int>(count, 0, entryCount_);
    rowCells_.clear();
    rowCells_.push_back(name);
    for (int i = 0; i < count; ++i) {
        const TExtractEntry& entry = entries_[static_cast<std::size_t>(i)];
        for (int kind = 0; kind < kValueKinds; ++kind)
            if (entry.Wanted(kind) == 1) rowCells_.emplace_back(entry.Value(kind));
    }
    result.Row(rowCells_);
    ClearValues(count);
}

void TExtract::ClearValues(int count) {
    count = std::clamp<int>(count, 0, entryCount_);
    for (int i = 0; i < count; ++i) {
        TExtractEntry& entry = entries_[static_cast<std::size_t>(i)];
        for (int kind = 0; kind < kValueKinds; ++kind)
            if (entry.Wanted(kind) == 1) std::strcpy(entry.Value(kind), " ");
        entry.Captured = 0;
    }
}

void TExtract::StripBlanks(char* text, std::size_t n) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n && text[i] != '\0'; ++i)
        if (text[i] != ' ') text[kept++] = text[i];
    text[kept] = '\0';
}

void TExtract::RightJustify(char* text, std::size_t width, std::size_t n) {
    n = std::min(n, width);
    // Move the characters first: text and result share the buffer.
    std::memmove(text + (width - n), text, n);
    std::memset(text, ' ', width - n);
    text[width] = '\0';
}

}  // namespace quelt
