#pragma once
// Test cases of a parameter table show as their names in test listings:
// `using testing_support::PrintTo;` in the namespace of the case structs
// lets GoogleTest find this for every struct with a `Name` member.

#include <ostream>

namespace quelt::testing_support {

template <class T>
requires requires(const T& t) {
    t.Name;
}
void PrintTo(const T& c, std::ostream* os) {
    *os << c.Name;
}

}  // namespace quelt::testing_support
