#pragma once
// Statistics of a result file: per value column the usual figures of its
// numbers, per feature with ACT and limits the limits and the process
// capability, and per feature the verdicts out of tolerance.

#include <cstddef>
#include <vector>

#include "results/table.h"
#include "results/verdict.h"

namespace quelt::results {

struct TColumnStats {
    std::size_t Count = 0;  // cells holding a number
    double Mean = 0;
    double StdDev = 0;  // sample standard deviation (n - 1); with HasStdDev
    double Min = 0;
    double Max = 0;
    double Range = 0;
    bool HasStdDev = false;  // two numbers or more
    int Decimals = 0;        // the most decimals of the column's numbers
};

struct TFeatureStats {
    // ACT, NOM and at least one of UTOL and LTOL are columns of the feature
    // and some row holds the limits.
    bool HasLimits = false;
    // The limits differ between rows: Lower, Upper, Cp and Cpk are not given.
    bool LimitsVary = false;
    bool HasLower = false;
    bool HasUpper = false;
    double Lower = 0;  // NOM + LTOL
    double Upper = 0;  // NOM + UTOL
    int LimitDecimals = 0;
    // Cp needs both limits; Cpk is the one-sided figure when one is given.
    // Neither without limits, with limits that vary, or with a standard
    // deviation of 0 or none.
    bool HasCp = false;
    bool HasCpk = false;
    double Cp = 0;
    double Cpk = 0;
    int CapabilityDecimals = 0;  // the ACT column's decimals plus two

    std::size_t Judged = 0;  // rows with a verdict
    std::size_t Out = 0;     // of them out of tolerance
    // Out / Judged; 0 without verdicts.
    double OutShare() const { return Judged == 0 ? 0.0 : static_cast<double>(Out) / Judged; }
};

struct TSummary {
    std::vector<TColumnStats> Columns;    // by value column
    std::vector<TFeatureStats> Features;  // by feature
    std::size_t Rows = 0;
    std::size_t ErrorRows = 0;
    std::size_t MalformedRows = 0;
    std::size_t OutTotal = 0;  // verdicts out of tolerance
    std::size_t OutRows = 0;   // rows holding one
};

TSummary Summarize(const TTable& table, const TVerdicts& verdicts);

// The decimals a column's standard deviation is printed with.
inline int StdDevDecimals(const TColumnStats& stats) {
    return stats.Decimals + 2;
}

}  // namespace quelt::results
