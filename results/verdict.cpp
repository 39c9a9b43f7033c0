#include "results/verdict.h"

#include <algorithm>

#include "results/number.h"

namespace quelt::results {

namespace {

// A cell of the feature, when it holds a number.
struct TValue {
    bool Present = false;
    double Number = 0;
    int Decimals = 0;
};

TValue ValueOf(const TTable& table, std::size_t row, const TFeature& feature, TKind kind) {
    const std::int32_t column = feature.ColumnOf(kind);
    if (column < 0) return {};
    const auto c = static_cast<std::size_t>(column);
    if (!table.IsNumberAt(row, c)) return {};
    return TValue{true, table.NumberAt(row, c), table.DecimalsAt(row, c)};
}

// `value` against the limits `base` + `lower` and `base` + `upper`, either
// of which may be absent.
TVerdict CheckLimits(TRule rule, const TValue& value, const TValue& base, const TValue& lower,
                     const TValue& upper) {
    TVerdict v;
    if (!value.Present || !base.Present || (!lower.Present && !upper.Present)) return v;
    const int decimals = std::max({value.Decimals, base.Decimals, lower.Decimals, upper.Decimals});
    v.Rule = rule;
    v.State = TState::In;
    v.Value = value.Number;
    v.Decimals = decimals;
    v.HasLower = lower.Present;
    v.HasUpper = upper.Present;
    if (v.HasLower) v.Lower = AddDecimal(base.Number, lower.Number, decimals);
    if (v.HasUpper) v.Upper = AddDecimal(base.Number, upper.Number, decimals);
    if (v.HasUpper && CompareDecimal(v.Value, v.Upper, decimals) > 0) {
        v.State = TState::Out;
        v.Excess = SubtractDecimal(v.Value, v.Upper, decimals);
    } else if (v.HasLower && CompareDecimal(v.Value, v.Lower, decimals) < 0) {
        v.State = TState::Out;
        v.Excess = SubtractDecimal(v.Value, v.Lower, decimals);
    }
    return v;
}

TVerdict CheckExc(const TTable& table, std::size_t row, const TFeature& feature) {
    TVerdict v;
    const std::int32_t column = feature.ColumnOf(TKind::Exc);
    if (column < 0) return v;
    const auto c = static_cast<std::size_t>(column);
    const TCellKind kind = table.KindAt(row, c);
    if (kind == TCellKind::Empty) {
        v.State = TState::In;
    } else if (kind == TCellKind::Number) {
        v.Value = table.NumberAt(row, c);
        v.Decimals = table.DecimalsAt(row, c);
        v.State = v.Value != 0 ? TState::Out : TState::In;
        if (v.State == TState::Out) v.Excess = v.Value;
    } else {
        return v;
    }
    v.Rule = TRule::Exc;
    return v;
}

}  // namespace

std::string_view RuleName(TRule rule) {
    switch (rule) {
        case TRule::Exc:
            return "EXC";
        case TRule::Dev:
            return "DEV";
        case TRule::Act:
            return "ACT";
        case TRule::None:
            break;
    }
    return {};
}

TVerdict Judge(const TTable& table, std::size_t row, std::size_t feature) {
    const TFeature& f = table.Feature(feature);
    const TValue utol = ValueOf(table, row, f, TKind::Utol);
    const TValue ltol = ValueOf(table, row, f, TKind::Ltol);
    const TVerdict rules[] = {
        CheckLimits(TRule::Act, ValueOf(table, row, f, TKind::Act),
                    ValueOf(table, row, f, TKind::Nom), ltol, utol),
        CheckLimits(TRule::Dev, ValueOf(table, row, f, TKind::Dev), TValue{true, 0, 0}, ltol, utol),
        CheckExc(table, row, f),
    };
    for (const TVerdict& v : rules)
        if (v.State == TState::Out) return v;
    for (const TVerdict& v : rules)
        if (v.State == TState::In) return v;
    return {};
}

TVerdicts::TVerdicts(const TTable& table)
    : features_(table.FeatureCount()),
      codes_(table.RowCount() * table.FeatureCount()),
      judged_(table.FeatureCount()),
      out_(table.FeatureCount()) {
    columnFeature_.reserve(table.ColumnCount());
    for (const TColumn& column : table.Columns()) columnFeature_.push_back(column.Feature);
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        if (table.IsErrorRow(row)) continue;
        bool rowOut = false;
        for (std::size_t f = 0; f < features_; ++f) {
            const TVerdict v = Judge(table, row, f);
            codes_[row * features_ + f] = static_cast<std::uint8_t>(static_cast<int>(v.State) |
                                                                    static_cast<int>(v.Rule) << 2);
            if (v.State == TState::None) continue;
            ++judged_[f];
            if (v.State != TState::Out) continue;
            ++out_[f];
            ++outTotal_;
            rowOut = true;
        }
        if (rowOut) ++outRows_;
    }
}

TState TVerdicts::StateAt(std::size_t row, std::size_t column) const {
    const std::int32_t feature = columnFeature_[column];
    return feature < 0 ? TState::None : StateOf(row, static_cast<std::size_t>(feature));
}

}  // namespace quelt::results
