// Arbitrary bytes through the UTF-8 module, checked against its own
// promises: a decoded sequence encodes back to its bytes, a text is valid
// exactly when it goes through UTF-16 and back unchanged, and a cut at a
// character boundary is the last character start at or before the limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/utf8.h"

namespace {

void Require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelt;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The characters as CharacterLength steps; each is a sequence that
    // encodes back to its bytes, or one byte that starts none.
    std::vector<std::size_t> starts;
    bool valid = true;
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        const utf8::TDecoded d = utf8::Decode(text.substr(i));
        Require(d.Length <= 4 && d.Length <= text.size() - i);
        if (d.Length > 0) {
            std::string again;
            utf8::Append(again, d.Code);
            Require(again == text.substr(i, d.Length));
        } else {
            valid = false;
        }
        const std::size_t length = utf8::CharacterLength(text.substr(i));
        Require(length == (d.Length == 0 ? 1 : d.Length));
        i += length;
    }
    starts.push_back(text.size());
    Require(utf8::IsValid(text) == valid);
    Require(utf8::CharacterCount(text) == starts.size() - 1);
    Require((utf8::FromUtf16(utf8::ToUtf16(text)) == text) == valid);

    // Every limit: the boundary is the greatest character start up to it.
    std::size_t k = 0;
    for (std::size_t limit = 0; limit <= text.size() + 1; ++limit) {
        while (k + 1 < starts.size() && starts[k + 1] <= limit) ++k;
        Require(utf8::CharacterBoundary(text, limit) == starts[k]);
    }

    // UTF-16 from the same bytes, taken two at a time: any code units, lone
    // surrogates too, give valid UTF-8.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    Require(utf8::IsValid(utf8::FromUtf16(units)));
    return 0;
}
