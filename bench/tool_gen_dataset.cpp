// Writes a data set for timing a batch run: FOLDER/config.cfg with ENTRIES
// entries and FOLDER/data/part-NNNNN.dat, FILES data files of LINES feature
// lines each. Values come from a fixed generator, so every run writes the
// same bytes.
//
//   tool_gen_dataset FOLDER FILES [ENTRIES=60] [LINES=400]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class TValues {
  public:
    explicit TValues(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    // A value such as "-12.345", at most 8 characters.
    std::string Next() {
        state_ = state_ * 1664525u + 1013904223u;
        const int thousandths = static_cast<int>(state_ >> 12) % 200000 - 100000;
        char text[16];
        std::snprintf(text, sizeof text, "%.3f", thousandths / 1000.0);
        return text;
    }

  private:
    std::uint32_t state_;
};

std::string RightJustified(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Feature line i of a file: two SYs ("X", "Y") per address; the second line
// of every tenth address leaves its address columns blank.
std::string FeatureLine(int i, TValues& values) {
    const int address = 1 + i / 2;
    const bool second = i % 2 == 1;
    std::string line = (second && address % 10 == 0) ? std::string(4, ' ')
                                                     : RightJustified(std::to_string(address), 4);
    line += "FEATURE " + RightJustified(std::to_string(address), 5) + "       ";
    line += second ? "Y " : "X ";
    line += RightJustified(values.Next(), 11);  // ACT
    line += RightJustified(values.Next(), 11);  // NOM
    line += RightJustified("0.050", 8);         // UTOL
    line += RightJustified("-0.050", 8);        // LTOL
    line += RightJustified(values.Next(), 8);   // DEV
    line += RightJustified("", 8);              // EXC
    return line + "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER FILES [ENTRIES=60] [LINES=400]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int files = std::atoi(argv[2]);
    const int entries = argc > 3 ? std::atoi(argv[3]) : 60;
    const int lines = argc > 4 ? std::atoi(argv[4]) : 400;
    if (files < 0 || entries < 0 || entries > 9999 || lines < 0) {
        std::fprintf(stderr, "%s: FILES, ENTRIES (up to 9999) and LINES must be counts\n", argv[0]);
        return 2;
    }

    std::filesystem::create_directories(folder / "data");
    {
        std::ofstream config(folder / "config.cfg", std::ios::binary);
        config << "Generated config of " << entries << " entries\r\n" << entries << "\r\n";
        // Entries spread over the addresses the data files hold, ACT and DEV
        // wanted, NOM for every third.
        const int addresses = lines / 2 > 0 ? lines / 2 : 1;
        for (int k = 0; k < entries; ++k) {
            const int address = 1 + (k * 3) % addresses;
            config << RightJustified(std::to_string(address), 4) << '\t' << (k % 2 ? 'Y' : 'X')
                   << "\tX\t" << (k % 3 == 0 ? 'X' : ' ') << "\t \t \tX\t \r\n";
        }
        if (!config) return 1;
    }

    for (int f = 0; f < files; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "part-%05d.dat", f);
        std::ofstream data(folder / "data" / name, std::ios::binary);
        TValues values(static_cast<std::uint32_t>(f));
        data << "MEASUREMENT REPORT   PART " << f << "\r\nDATE 2024-03-05   MACHINE 2\r\n"
             << "ADR|NAME                SY     ACTUAL    NOMINAL    UTOL    LTOL     DEV     "
                "EXC\r\n";
        for (int i = 0; i < lines; ++i) data << FeatureLine(i, values);
        if (!data) return 1;
    }
    return 0;
}
