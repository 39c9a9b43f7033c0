#pragma once
// The Config Adjust form under test: the shared form fixture, and helpers
// that fill in the fields and run the adjustment.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "adjust/form/adjust_form.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "tests/support/form_fixture.h"
#include "tests/support/test_files.h"

namespace quelt::adjust_test {

namespace res = quelt::res;

inline constexpr int kConfigEdit = res::kAdjustConfigFile;
inline constexpr int kStartEdit = res::kAdjustStart;
inline constexpr int kEndEdit = res::kAdjustEnd;
inline constexpr int kAmountEdit = res::kAdjustAmount;

inline const TFileRequest kBrowseRequest{"Select Config File",
                                         "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||", "cfg",
                                         kHideReadOnly | kPathMustExist | kFileMustExist};

// A config file as the Configuration form writes it, with the ways hand-made
// files differ from it: an unpadded and a zero-padded address, a blank line,
// and a last line without its line end.
inline constexpr std::string_view kPart1 =
    "Housing A, bore positions\r\n"
    "6\r\n"
    "   4\tX\tX\t \t \t \t \r\n"
    "   5\tX\t \t \t \tX\t \r\n"
    "12\tZ\tX\tX\tX\tX\tX\tX\r\n"
    "\r\n"
    "0013\tY\t \tX\t \t \t \t \r\n"
    "1234\tXY\tX\t \t \t \t \tX\r\n"
    " 999\tX\tX\t \t \t \tX";

using testing_support::ReadBytes;

inline bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

class AdjustFormFixture : public testing_support::TFormFixture<TAdjust> {
  protected:
    std::string Status() const { return form.GetText(res::kAdjustStatus); }

    void Fill(std::string_view config, std::string_view start, std::string_view end,
              std::string_view amount) {
        form.SetPathText(kConfigEdit, config);
        Type(kStartEdit, start);
        Type(kEndEdit, end);
        Type(kAmountEdit, amount);
    }
    // Lets the event loop deliver what the form posted to itself.
    static void Deliver() { testing::PumpEvents(30); }
    // Presses Process and lets the posted run go.
    void Process() const {
        Click(res::kAdjustProcess);
        Deliver();
    }
};

}  // namespace quelt::adjust_test
