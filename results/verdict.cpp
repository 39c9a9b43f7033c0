#include "results/verdict.h"

#include <algorithm>
#include <array>

#include "results/number.h"

namespace quelt::results {

namespace {

// A cell of the feature, when it holds a number: exactly as units of its
// last decimal where the table keeps it so, else as a double.
struct TValue {
    bool Present = false;
    bool Exact = true;
    int Decimals = 0;
    std::int64_t Units = 0;
    double Number = 0;  // only where not Exact
};

// Fills `v` in place: returning the struct through memory costs more than
// the work here.
inline void Fill(TValue& v, const TRowCells& cells, std::int32_t column) {
    if (column < 0) return;
    const auto c = static_cast<std::size_t>(column);
    if (!cells.IsNumber(c)) return;
    v.Present = true;
    v.Decimals = cells.Decimals(c);
    v.Exact = cells.Units(c, v.Units);
    if (!v.Exact) v.Number = cells.Number(c);
}

double NumberOf(const TValue& v) {
    return v.Exact ? FromUnits(v.Units, v.Decimals) : v.Number;
}

// The largest units that may be scaled up by 10^k.
constexpr auto kMaxUnitsToScale = [] {
    std::array<std::int64_t, kMaxScale + 1> limits{};
    for (std::size_t k = 0; k < limits.size(); ++k) limits[k] = kMaxExactUnits / kPow10Int[k];
    return limits;
}();

// `v` as units of `decimals` decimals, with room to add two of them.
bool ScaleTo(const TValue& v, int decimals, std::int64_t& units) {
    if (!v.Present) {
        units = 0;
        return true;
    }
    const int k = decimals - v.Decimals;
    if (k == 0 && v.Exact) {  // the common case: every cell with the same decimals
        units = v.Units;
        return true;
    }
    if (!v.Exact || k > kMaxScale) return false;
    const std::int64_t limit = kMaxUnitsToScale[static_cast<std::size_t>(k)];
    if (v.Units > limit || v.Units < -limit) return false;
    units = v.Units * kPow10Int[static_cast<std::size_t>(k)];
    return true;
}

// A value with its limits base + lower and base + upper, either of which
// may be absent.
struct TLimitCheck {
    TValue Value;
    TValue Base;
    TValue Lower;
    TValue Upper;

    bool Applies() const {
        return Value.Present && Base.Present && (Lower.Present || Upper.Present);
    }
    int Decimals() const {
        return std::max(std::max(Value.Decimals, Base.Decimals),
                        std::max(Lower.Decimals, Upper.Decimals));
    }
};

// Where the value lies: 1 above the upper limit, -1 below the lower one, 0
// within; exact on units where they fit, else in double. With `verdict`
// also the numbers of the value, the limits and the excess.
int Side(const TLimitCheck& c, TVerdict* verdict) {
    const int d = c.Decimals();
    std::int64_t x = 0, b = 0, lo = 0, up = 0;
    if (ScaleTo(c.Value, d, x) && ScaleTo(c.Base, d, b) && ScaleTo(c.Lower, d, lo) &&
        ScaleTo(c.Upper, d, up)) {
        const int side = c.Upper.Present && x > b + up ? 1 : c.Lower.Present && x < b + lo ? -1 : 0;
        if (verdict != nullptr) {
            verdict->Value = FromUnits(x, d);
            verdict->Lower = c.Lower.Present ? FromUnits(b + lo, d) : 0;
            verdict->Upper = c.Upper.Present ? FromUnits(b + up, d) : 0;
            verdict->Excess = side > 0   ? FromUnits(x - (b + up), d)
                              : side < 0 ? FromUnits(x - (b + lo), d)
                                         : 0;
        }
        return side;
    }
    const double value = NumberOf(c.Value);
    const double lower = NumberOf(c.Base) + NumberOf(c.Lower);
    const double upper = NumberOf(c.Base) + NumberOf(c.Upper);
    const int side = c.Upper.Present && value > upper   ? 1
                     : c.Lower.Present && value < lower ? -1
                                                        : 0;
    if (verdict != nullptr) {
        verdict->Value = value;
        verdict->Lower = c.Lower.Present ? lower : 0;
        verdict->Upper = c.Upper.Present ? upper : 0;
        verdict->Excess = side > 0 ? value - upper : side < 0 ? value - lower : 0;
    }
    return side;
}

// The cells of one row and feature that the rules look at.
struct TRuleCells {
    TLimitCheck Act;
    TLimitCheck Dev;
    std::int32_t ExcColumn = -1;

    TRuleCells(const TRowCells& cells, const std::array<std::int32_t, kKinds>& columns) {
        const auto column = [&columns](TKind kind) { return columns[static_cast<int>(kind)]; };
        Fill(Act.Lower, cells, column(TKind::Ltol));
        Fill(Act.Upper, cells, column(TKind::Utol));
        Fill(Act.Value, cells, column(TKind::Act));
        Fill(Act.Base, cells, column(TKind::Nom));
        Fill(Dev.Lower, cells, column(TKind::Ltol));
        Fill(Dev.Upper, cells, column(TKind::Utol));
        Fill(Dev.Value, cells, column(TKind::Dev));
        Dev.Base.Present = true;  // DEV's limits are the tolerances themselves
        ExcColumn = column(TKind::Exc);
    }
};

TState ExcState(const TRowCells& cells, std::int32_t column) {
    if (column < 0) return TState::None;
    const auto c = static_cast<std::size_t>(column);
    if (cells.IsNumber(c)) return cells.Number(c) != 0 ? TState::Out : TState::In;
    return cells.IsEmpty(c) ? TState::In : TState::None;
}

// The state of each rule, ACT, DEV, EXC, and the one that gives the verdict:
// the first found out, else the first found in.
TRule Decide(const TRowCells& cells, const TRuleCells& rules, TState& state) {
    TState states[3] = {TState::None, TState::None, TState::None};
    if (rules.Act.Applies()) states[0] = Side(rules.Act, nullptr) != 0 ? TState::Out : TState::In;
    if (rules.Dev.Applies()) states[1] = Side(rules.Dev, nullptr) != 0 ? TState::Out : TState::In;
    states[2] = ExcState(cells, rules.ExcColumn);
    constexpr TRule kRules[3] = {TRule::Act, TRule::Dev, TRule::Exc};
    for (const TState wanted : {TState::Out, TState::In}) {
        for (int i = 0; i < 3; ++i) {
            if (states[i] != wanted) continue;
            state = wanted;
            return kRules[i];
        }
    }
    state = TState::None;
    return TRule::None;
}

}  // namespace

std::string_view RuleName(TRule rule) {
    switch (rule) {
        case TRule::Exc:
            return KindName(TKind::Exc);
        case TRule::Dev:
            return KindName(TKind::Dev);
        case TRule::Act:
            return KindName(TKind::Act);
        case TRule::None:
            break;
    }
    return {};
}

TVerdict Judge(const TTable& table, std::size_t row, std::size_t feature) {
    return Judge(table.RowCells(row), table.Feature(feature));
}

TVerdict Judge(const TRowCells& cells, const TFeature& feature) {
    const TRuleCells rules(cells, feature.Columns);
    TVerdict v;
    v.Rule = Decide(cells, rules, v.State);
    if (v.Rule == TRule::Exc) {
        const auto c = static_cast<std::size_t>(rules.ExcColumn);
        v.Value = cells.Number(c);
        v.Decimals = cells.Decimals(c);
        v.Excess = v.State == TState::Out ? v.Value : 0;
    } else if (v.Rule != TRule::None) {
        const TLimitCheck& check = v.Rule == TRule::Act ? rules.Act : rules.Dev;
        v.Decimals = check.Decimals();
        v.HasLower = check.Lower.Present;
        v.HasUpper = check.Upper.Present;
        Side(check, &v);
    }
    return v;
}

TVerdicts::TVerdicts(const TTable& table) {
    Start(table);
    codes_.reserve(table.RowCount() * features_);
    for (std::size_t row = 0; row < table.RowCount(); ++row) AddRow(table, row);
}

void TVerdicts::Start(const TTable& table, TKeep keep) {
    keep_ = keep;
    features_ = table.FeatureCount();
    codes_.clear();
    judged_.assign(features_, 0);
    out_.assign(features_, 0);
    outTotal_ = outRows_ = 0;
    columnFeature_.clear();
    for (const TColumn& column : table.Columns()) columnFeature_.push_back(column.Feature);
    featureColumns_.clear();
    for (const TFeature& feature : table.Features()) featureColumns_.push_back(feature.Columns);
}

void TVerdicts::AddRow(const TTable& table, std::size_t row) {
    AddRow(table.RowCells(row), table.IsErrorRow(row));
}

void TVerdicts::AddRow(const TRowCells& cells, bool errorRow) {
    const std::size_t row =
        features_ == 0 || keep_ == TKeep::LastRow ? 0 : codes_.size() / features_;
    if (keep_ == TKeep::LastRow)
        codes_.assign(features_, 0);
    else
        codes_.resize(codes_.size() + features_);
    if (errorRow) return;
    std::uint8_t* codes = codes_.data() + row * features_;
    bool rowOut = false;
    for (std::size_t f = 0; f < features_; ++f) {
        TState state = TState::None;
        const TRule rule = Decide(cells, TRuleCells(cells, featureColumns_[f]), state);
        codes[f] = static_cast<std::uint8_t>(static_cast<int>(state) | static_cast<int>(rule) << 2);
        if (state == TState::None) continue;
        ++judged_[f];
        if (state != TState::Out) continue;
        ++out_[f];
        ++outTotal_;
        rowOut = true;
    }
    if (rowOut) ++outRows_;
}

void TVerdicts::Append(const TVerdicts& next) {
    codes_.insert(codes_.end(), next.codes_.begin(), next.codes_.end());
    for (std::size_t f = 0; f < features_; ++f) {
        judged_[f] += next.judged_[f];
        out_[f] += next.out_[f];
    }
    outTotal_ += next.outTotal_;
    outRows_ += next.outRows_;
}

TState TVerdicts::StateAt(std::size_t row, std::size_t column) const {
    const std::int32_t feature = columnFeature_[column];
    return feature < 0 ? TState::None : StateOf(row, static_cast<std::size_t>(feature));
}

}  // namespace quelt::results
