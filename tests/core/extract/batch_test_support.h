#pragma once
// The batch tests' config and data files, built on the shared file helpers.

#include <string>
#include <string_view>

#include "tests/support/test_files.h"

namespace quelt::testing_support {

// Config of one entry, address 12 SY X, ACT and DEV wanted.
inline constexpr std::string_view kConfig12X = "Test config\r\n1\r\n  12\tX\tX\t \t \t \tX\t \r\n";
inline constexpr std::string_view kHeaderRow12X = "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\n";

// A data file holding feature 12 X with ACT 12.345 and DEV 0.005.
inline std::string DataWith12X() {
    return "PART A\r\nADR|  FEATURE             SY ACTUAL\r\n" +
           FeatureLine("  12", "X ", "12.345", "0.005");
}
// A data file with a header line but without feature 12 X.
inline std::string DataWithout12X() {
    return "PART B\r\nADR|\r\n" + FeatureLine("  13", "X ", "1.0", "0.1");
}
// A data file without header line.
inline std::string DataWithoutHeader() {
    return "PART C\r\n" + FeatureLine("  12", "X ", "9", "9");
}

}  // namespace quelt::testing_support
