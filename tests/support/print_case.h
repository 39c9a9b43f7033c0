#pragma once
// Test cases of a parameter table show as their names in test listings:
// `using testing_support::PrintTo;` in the namespace of the case structs
// lets GoogleTest find this for every struct with a `Name` member.

#include <ostream>
#include <string>

namespace quelt::testing_support {

template <class T>
requires requires(const T& t) {
    t.Name;
}
void PrintTo(const T& c, std::ostream* os) {
    *os << c.Name;
}

// The name of a table case as its test's name:
// INSTANTIATE_TEST_SUITE_P(Area, Test, ValuesIn(kCases), testing_support::CaseName).
inline constexpr auto CaseName = [](const auto& info) { return std::string(info.param.Name); };

}  // namespace quelt::testing_support
