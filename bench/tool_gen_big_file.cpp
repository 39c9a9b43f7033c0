// Writes one large data file for timing a batch run on it:
// FOLDER/config.cfg with 60 entries and FOLDER/data/big.dat of about
// MEGABYTES MiB: the header lines, then the same block of 400 feature lines
// over and over. Every run writes the same bytes.
//
//   tool_gen_big_file FOLDER MEGABYTES

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string RightJustified(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// 400 feature lines: two SYs ("X", "Y") for each of the addresses 1 to 200.
std::string Block() {
    std::string block;
    for (int i = 0; i < 400; ++i) {
        const int address = 1 + i / 2;
        const bool second = i % 2 == 1;
        char act[16];
        std::snprintf(act, sizeof act, "%.3f", address + i / 1000.0);
        std::string line = RightJustified(std::to_string(address), 4);
        line += "FEATURE " + RightJustified(std::to_string(address), 5) + "       ";
        line += second ? "Y " : "X ";
        line += RightJustified(act, 11) + RightJustified(act, 11);
        line += RightJustified("0.050", 8) + RightJustified("-0.050", 8);
        line += RightJustified("0.001", 8) + RightJustified("", 8);
        block += line + "\r\n";
    }
    return block;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER MEGABYTES\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const long long megabytes = std::atoll(argv[2]);
    if (megabytes <= 0) {
        std::fprintf(stderr, "%s: MEGABYTES must be a positive count\n", argv[0]);
        return 2;
    }
    std::filesystem::create_directories(folder / "data");
    {
        std::ofstream config(folder / "config.cfg", std::ios::binary);
        config << "Generated config of 60 entries\r\n60\r\n";
        for (int k = 0; k < 60; ++k)
            config << RightJustified(std::to_string(1 + k * 3), 4) << '\t' << (k % 2 ? 'Y' : 'X')
                   << "\tX\t \t \t \tX\t \r\n";
        if (!config) return 1;
    }
    std::ofstream data(folder / "data" / "big.dat", std::ios::binary);
    data << "MEASUREMENT REPORT   PART 1\r\nDATE 2024-03-05   MACHINE 2\r\n"
         << "ADR|NAME                SY     ACTUAL    NOMINAL    UTOL    LTOL     DEV     EXC\r\n";
    const std::string block = Block();
    const long long wanted = megabytes * 1024 * 1024;
    for (long long written = 0; written < wanted; written += static_cast<long long>(block.size()))
        data.write(block.data(), static_cast<std::streamsize>(block.size()));
    return data ? 0 : 1;
}
