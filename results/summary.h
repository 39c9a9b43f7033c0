#pragma once
// Statistics of a result file: per value column the usual figures of its
// numbers, per feature with ACT and limits the limits and the process
// capability, and per feature the verdicts out of tolerance.

#include <cstddef>
#include <cstdint>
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
    std::size_t UnfinishedRows = 0;  // 1 when the last row lacked its line end (left out)
    std::size_t OutTotal = 0;        // verdicts out of tolerance
    std::size_t OutRows = 0;         // rows holding one
};

// The statistics of a whole table.
TSummary Summarize(const TTable& table, const TVerdicts& verdicts);

// The figures are summed over runs of this many rows, then the runs are
// joined in order: so they come out the same to the last bit however many
// threads took the runs.
inline constexpr std::size_t kSummaryRunRows = 256;

// The same row by row, as a reader adds the rows: Start once the columns
// are known, AddRow for each row in order, Finish at the end.
class TSummaryBuilder {
  public:
    void Start(const TTable& table);
    void AddRow(const TTable& table, std::size_t row);
    // The same from the row's cells, which may be taken on another thread
    // while the reader goes on; then the figures of the next rows, taken by
    // a builder started on the same table, are merged in.
    void AddRow(const TRowCells& cells, bool errorRow);
    void Merge(const TSummaryBuilder& next);
    TSummary Finish(const TTable& table, const TVerdicts& verdicts) const;

  private:
    // Sums of the numbers less the column's first one, which keeps the sum
    // of squares from losing the digits that matter.
    struct TAccumulator {
        std::size_t Count = 0;
        double Shift = 0;
        double Sum = 0;
        double SumSquares = 0;
        double Min = 0;
        double Max = 0;
        int Decimals = 0;
    };
    struct TRowLimits {
        bool HasLower = false;
        bool HasUpper = false;
        double Lower = 0;
        double Upper = 0;
        int Decimals = 0;
    };
    // A feature's limits while the rows go by.
    struct TLimitScan {
        bool Wanted = false;  // ACT, NOM and a tolerance are columns of the feature
        bool Seen = false;
        bool Vary = false;
        TRowLimits First;
        // The cells of the row whose limits were looked at last, kept by
        // value: a writer judging row by row reuses one row's storage.
        bool HasLast = false;
        TRowCells::TKey Last[3];
        std::int32_t Columns[3] = {-1, -1, -1};  // NOM, LTOL, UTOL
    };

    static bool SameLimits(const TRowLimits& a, const TRowLimits& b);
    static void TakeLimits(const TRowCells& cells, TLimitScan& scan);

    std::vector<TAccumulator> sums_;
    std::vector<TLimitScan> scans_;
};

// The decimals a column's standard deviation is printed with.
inline int StdDevDecimals(const TColumnStats& stats) {
    return stats.Decimals + 2;
}

}  // namespace quelt::results
