#pragma once
// Result files for timing the results core and quelt-report: data rows of
// value columns of the six kinds ACT NOM UTOL LTOL DEV EXC as quelt-extract
// writes them. About one ACT in 40 lies out of tolerance (its EXC then holds
// the excess), one feature in 500 is missing from its data file (single
// blanks), and every 1000th row is an error row. Values come from a fixed
// generator, so every run gives the same bytes.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quelt::bench {

class TResultGenerator {
  public:
    // Without `outOfTolerance`, every value lies within its tolerance.
    explicit TResultGenerator(long columns, bool outOfTolerance = true)
        : columns_(columns), outOfTolerance_(outOfTolerance) {}

    void AppendHeader(std::string& out) const {
        static constexpr const char* kKinds[6] = {"ACT", "NOM", "UTOL", "LTOL", "DEV", "EXC"};
        out += "File Name";
        for (long c = 0; c < columns_; ++c) {
            const long feature = c / 6;
            out += ",ADR:" + std::to_string(10 + 10 * (feature / 2)) +
                   " SY:" + (feature % 2 == 0 ? "X " : "Y ") + kKinds[c % 6];
        }
        out += "\r\n";
    }

    // Row `r` (from 0) of the file.
    void AppendRow(std::string& out, long r) {
        char name[32];
        std::snprintf(name, sizeof name, "part-%05ld.dat", r + 1);
        if (r % 1000 == 999) {
            out += "Error in processing header for ";
            out += name;
            out += "\r\n";
            return;
        }
        out += name;
        for (long f = 0; 6 * f < columns_; ++f)
            AppendFeature(out, static_cast<int>(f),
                          static_cast<int>(std::min(6L, columns_ - 6 * f)));
        out += "\r\n";
    }

  private:
    // 0 .. n-1
    std::uint32_t Below(std::uint32_t n) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>((state_ >> 33) % n);
    }

    // Thousandths as the machine prints them: "-12.345".
    static void AppendFixed3(std::string& out, long thousandths) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(thousandths) / 1000.0);
        out += text;
    }

    void AppendFeature(std::string& out, int feature, int kinds) {
        const long nominal = 1000L * (5 + feature % 200) + 250L * (feature % 4);
        const long tolerance = 20 + 10 * (feature % 4);
        const bool missing = Below(500) == 0;
        // Mostly within the tolerance; one in 40 beyond it.
        long deviation =
            static_cast<long>(Below(static_cast<std::uint32_t>(2 * tolerance + 1))) - tolerance;
        if (Below(40) == 0 && outOfTolerance_)
            deviation += deviation < 0 ? -tolerance / 2 - 1 : tolerance / 2 + 1;
        const long excess = deviation > tolerance    ? deviation - tolerance
                            : deviation < -tolerance ? deviation + tolerance
                                                     : 0;
        const long values[6] = {nominal + deviation, nominal,   tolerance,
                                -tolerance,          deviation, excess};
        for (int k = 0; k < kinds; ++k) {
            out += ',';
            if (missing)
                out += ' ';
            else if (k != 5 || excess != 0)
                AppendFixed3(out, values[k]);
        }
    }

    long columns_;
    bool outOfTolerance_;
    std::uint64_t state_ = 7 * 0x9E3779B97F4A7C15ull + 1;
};

}  // namespace quelt::bench
