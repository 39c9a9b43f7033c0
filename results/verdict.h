#pragma once
// Tolerance verdicts: for each row and feature, whether its values lie in
// tolerance, by the columns the result file holds. UTOL and LTOL are offsets
// from the nominal value, as the machine writes them. A value exactly on a
// limit is in tolerance; limits are worked out on the decimal values, so
// 25.000 + 0.020 is exactly 25.020.
//
// The rules, each where its cells hold numbers:
//   EXC  out when EXC holds a number other than 0; in when it holds 0 or is
//        empty (the machine writes nothing there for a value in tolerance)
//   DEV  out when DEV lies above UTOL or below LTOL
//   ACT  out when ACT lies above NOM + UTOL or below NOM + LTOL
// DEV and ACT need at least one of UTOL and LTOL and check the sides given.
// A feature is out when any rule finds it out; a row in which no rule
// applies has no verdict for that feature.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "results/table.h"

namespace quelt::results {

enum class TState : std::uint8_t { None, In, Out };
enum class TRule : std::uint8_t { None, Exc, Dev, Act };

// "EXC", "DEV", "ACT"; "" for None.
std::string_view RuleName(TRule rule);

struct TVerdict {
    TState State = TState::None;
    // The rule that gave the state: of several that found the value out, or
    // else of several that found it in, ACT before DEV before EXC.
    TRule Rule = TRule::None;
    double Value = 0;  // the value judged: ACT, DEV or EXC
    bool HasLower = false;
    bool HasUpper = false;
    double Lower = 0;  // ACT: NOM + LTOL; DEV: LTOL
    double Upper = 0;  // ACT: NOM + UTOL; DEV: UTOL
    // How far the value lies beyond its limit: above the upper one positive,
    // below the lower one negative; for EXC the EXC value; 0 when in.
    double Excess = 0;
    int Decimals = 0;  // the decimals Value, the limits and Excess deserve
};

// The verdict of one row and feature.
TVerdict Judge(const TTable& table, std::size_t row, std::size_t feature);
// The same from a row's cells and the feature's columns.
TVerdict Judge(const TRowCells& cells, const TFeature& feature);

// Every row's verdict for every feature, a byte each; the details of one
// come from Judge.
class TVerdicts {
  public:
    TVerdicts() = default;
    // Judges every row of the table.
    explicit TVerdicts(const TTable& table);

    // Row by row, as a reader adds them: Start once the columns are known,
    // then AddRow for each row in order. With TKeep::LastRow only the codes
    // of the row added last are kept, as row 0, so that memory does not grow
    // with the rows; the counts cover every row all the same.
    enum class TKeep { AllRows, LastRow };
    void Start(const TTable& table, TKeep keep = TKeep::AllRows);
    void AddRow(const TTable& table, std::size_t row);
    // The same from the row's cells, which may be judged on another thread
    // while the reader goes on; then the verdicts of the next rows, judged
    // by a TVerdicts started on the same table, are appended.
    void AddRow(const TRowCells& cells, bool errorRow);
    void Append(const TVerdicts& next);

    TState StateOf(std::size_t row, std::size_t feature) const {
        return static_cast<TState>(codes_[row * features_ + feature] & 3);
    }
    TRule RuleOf(std::size_t row, std::size_t feature) const {
        return static_cast<TRule>(codes_[row * features_ + feature] >> 2);
    }
    // The verdict of the feature a value column belongs to; None for other
    // columns.
    TState StateAt(std::size_t row, std::size_t column) const;

    // Rows with a verdict for the feature, and those out of tolerance.
    std::size_t JudgedCount(std::size_t feature) const { return judged_[feature]; }
    std::size_t OutCount(std::size_t feature) const { return out_[feature]; }
    // Verdicts out of tolerance over all features, and rows holding one.
    std::size_t OutTotal() const { return outTotal_; }
    std::size_t OutRows() const { return outRows_; }

  private:
    std::size_t features_ = 0;
    TKeep keep_ = TKeep::AllRows;
    std::vector<std::uint8_t> codes_;  // State | Rule << 2, by rows
    std::vector<std::int32_t> columnFeature_;
    std::vector<std::array<std::int32_t, kKinds>> featureColumns_;
    std::vector<std::size_t> judged_;
    std::vector<std::size_t> out_;
    std::size_t outTotal_ = 0;
    std::size_t outRows_ = 0;
};

}  // namespace quelt::results
