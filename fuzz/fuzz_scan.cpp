// A fixed config, arbitrary data: FindHeader and ScanFile, checked against a
// scan that compares every entry with every line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "extract/extract.h"
#include "formats/csv.h"
#include "io/text_stream.h"

namespace {

// Addresses with and without padding, an entry without SY, one on the
// header's address, a shared key and one entry that wants nothing.
constexpr std::string_view kConfig =
    "fuzz\r\n9\r\n"
    "   7\tZ\tX\t \t \t \tX\t \r\n"
    "  12\tZA\tX\tX\tX\tX\tX\tX\r\n"
    "   7\t\tX\t \t \t \t \tX\r\n"
    "ADR|\t\tX\t \t \t \t \t \r\n"
    "    \tZ\t \tX\t \t \t \t \r\n"
    "   7\tZ\t \t \tX\t \t \t \r\n"
    "9999\t1\tX\t \t \t \t \t \r\n"
    "   7\tA\t \t \t \t \t \t \r\n"
    "  12\tZA\t \t \t \t \t \tX\r\n";

// Traps in each build, unlike assert, which NDEBUG removes.
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// A file that cannot be opened reads as empty text, so the caller checks Open and Close of both
// files before comparing.
std::string Slurp(const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
        std::fclose(f);
    }
    return text;
}

// The scan entry by entry over the engine's own reading steps, after
// FindHeader: each entry takes its values from the first line of its
// address and SY. Writes the row of an empty name.
void NaiveScan(quelt::TExtract& engine, quelt::TInStream& in, quelt::TResultWriter& out) {
    std::vector<char> captured(static_cast<std::size_t>(engine.EntryCount()), 0);
    const auto examine = [&] {
        const std::size_t n = engine.LineLength();
        const std::string_view sy(engine.Line() + 24, n < 25 ? 0 : (n - 24 < 2 ? n - 24 : 2));
        for (int i = 0; i < engine.EntryCount(); ++i) {
            const quelt::TExtractEntry& e = engine.Entry(i);
            if (std::memcmp(engine.CurrentAddress(), e.Address, 4) == 0 && e.SYText() == sy &&
                captured[static_cast<std::size_t>(i)] == 0) {
                engine.CaptureValues(i);
                captured[static_cast<std::size_t>(i)] = 1;
            }
        }
    };
    examine();
    for (;;) {
        engine.ReadLine(in);
        if (engine.LineTaken() == 0) break;
        examine();
        if (in.Eof()) break;
    }
    std::vector<std::string_view> cells{""};
    for (int i = 0; i < engine.EntryCount(); ++i)
        for (int kind = 0; kind < quelt::kValueKinds; ++kind)
            if (engine.Entry(i).Wanted(kind) == 1) cells.emplace_back(engine.Entry(i).Value(kind));
    out.Row(cells);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Parallel jobs each write their own pair of result files.
    static const std::string base = (std::filesystem::temp_directory_path() /
                                     ("quelt-fuzz-scan-" + std::to_string(std::random_device{}())))
                                        .string();
    // The indexed engine serves every input, as a run's serves every data
    // file; the reference starts from a table just loaded each time.
    static quelt::TExtract* indexed = nullptr;
    quelt::TInStream config;
    if (indexed == nullptr) {
        indexed = new quelt::TExtract;
        config.OpenText(kConfig);
        Check(indexed->LoadEntries(config));
    }
    quelt::TExtract naive;
    config.OpenText(kConfig);
    Check(naive.LoadEntries(config));
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    quelt::TInStream in;
    quelt::TCsvWriter out;
    in.OpenText(text);
    Check(out.Open(base + "-a.txt"));
    const bool found = indexed->FindHeader(in);
    if (found) indexed->ScanFile(in, "", out);
    Check(out.Close());

    in.OpenText(text);
    Check(out.Open(base + "-b.txt"));
    Check(naive.FindHeader(in) == found);
    if (found) NaiveScan(naive, in, out);
    Check(out.Close());

    Check(Slurp(base + "-a.txt") == Slurp(base + "-b.txt"));
    for (int i = 0; i < indexed->EntryCount(); ++i) Check(indexed->Entry(i).Captured == 0);
    return 0;
}
