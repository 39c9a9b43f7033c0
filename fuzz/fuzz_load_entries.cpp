// LoadEntries over arbitrary bytes, then the header row it implies.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "extract/extract.h"
#include "formats/csv.h"
#include "io/text_stream.h"

namespace {

// Traps rather than asserts, so that a broken promise stops the fuzzer even in a build with
// NDEBUG.
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Opened once and kept for the whole run, so each input costs no new file; the header rows are
    // discarded.
    static quelt::TCsvWriter* sink = [] {
        auto* out = new quelt::TCsvWriter;
        out->Open("/dev/null");
        return out;
    }();

    quelt::TInStream in;
    in.OpenText(std::string_view(reinterpret_cast<const char*>(data), size));
    quelt::TExtract engine;
    // Refusing a malformed table is a valid outcome; the checks below hold only for a loaded one.
    if (!engine.LoadEntries(in)) return 0;

    Check(engine.EntryCount() >= 0 && engine.EntryCount() <= quelt::TExtract::kMaxEntries);
    for (int i = 0; i < engine.EntryCount(); ++i) {
        const quelt::TExtractEntry& entry = engine.Entry(i);
        Check(entry.Captured == 0);
        Check(entry.SYText().size() == 0 || entry.SYText().size() == 2);
        for (int kind = 0; kind < quelt::kValueKinds; ++kind) {
            Check(entry.Wanted(kind) == 0 || entry.Wanted(kind) == 1);
            // Before any scan, a wanted value reads as a single space.
            if (entry.Wanted(kind)) Check(std::string_view(entry.Value(kind)) == " ");
        }
    }
    engine.WriteHeader(*sink);
    return 0;
}
