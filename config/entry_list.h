#pragma once
// The entry lines of a config file and the list that keeps them, as the
// Configuration form makes, shows and edits them.
//
// An entry line is the address right-justified to four characters, a TAB,
// the SY (one or two characters), then for each value kind, in the order of
// the kind table, a TAB and its flag: 'X' when the kind's value is wanted,
// else a blank. Lines the file holds are kept byte for byte, however they
// were made.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/value_kind.h"

namespace quelt {

inline constexpr std::size_t kEntryAddressLength = 4;
inline constexpr std::size_t kEntrySYLength = 2;
// Longest entry line read from a file: the longest line the form writes and
// one character more. The rest of a longer line is read as the next line.
inline constexpr std::size_t kEntryLineLength =
    kEntryAddressLength + 1 + kEntrySYLength + 2 * kValueKinds + 1;

// An entry as the form's fields show it: address and SY as bytes, and the
// value kinds wanted.
struct TEntryFields {
    std::string Address;
    std::string SY;
    std::array<bool, kValueKinds> Wanted{};

    bool AnyWanted() const;
};

// The entry line of `fields`: the first four bytes of the address
// right-justified (the address ends at a NUL byte), the SY as it is, the
// flags of the kinds.
std::string FormatEntryLine(const TEntryFields& fields);

// An entry line taken apart by position, as the form loads a line back. The
// address is the text before the first TAB: the non-blank characters among
// its first five, up to a NUL byte. The SY is the two characters after that
// TAB, or one when a TAB follows the first. The flags are read by position:
// the 2nd, 4th, 6th, ... characters after the SY, one per kind in turn. What
// a short hand-made line lacks comes back empty and not wanted.
TEntryFields ParseEntryLine(std::string_view line);

// List order of entry lines: whole lines compared byte by byte, ASCII letters
// without regard to case, every other byte by its unsigned code; a line that
// is the beginning of another comes first. Negative, 0 or positive.
int CompareEntryLines(std::string_view a, std::string_view b);
inline bool EntryLineLess(std::string_view a, std::string_view b) {
    return CompareEntryLines(a, b) < 0;
}

// Puts `line` into `lines`, which are in list order, after every line that
// is not after it; gives its place.
std::size_t InsertEntryLine(std::vector<std::string>& lines, std::string line);

// Entry lines kept in list order. Indexes are the places in that order, the
// rows of the form's list.
class TEntryList {
  public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    const std::vector<std::string>& Lines() const { return lines_; }
    std::size_t Size() const { return lines_.size(); }
    bool Empty() const { return lines_.empty(); }
    const std::string& Line(std::size_t index) const { return lines_[index]; }

    // The lines of a file, put in list order; equal lines keep the order of
    // the file, as when each is inserted in turn.
    void Assign(std::vector<std::string> lines);
    void Clear() { lines_.clear(); }

    // The first line of the entry with this address and SY, as the form
    // would make its line: the same address and SY as whole fields, ASCII
    // letters without regard to case; the flags play no part. npos when no
    // line holds it.
    std::size_t Find(std::string_view address, std::string_view sy) const;

    // Puts `line` at its place, after any equal lines, and returns the index
    // it now has.
    std::size_t Insert(std::string line);
    void Erase(std::size_t index);

  private:
    std::vector<std::string> lines_;
};

}  // namespace quelt
