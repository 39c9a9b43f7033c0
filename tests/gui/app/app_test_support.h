#pragma once
// Shared by the shell's GUI tests: a scratch folder (the current folder is
// restored afterwards, since every batch run moves it) with file helpers
// relative to it, and the small config and data files of a batch.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>

#include "app/user_settings.h"
#include "tests/support/test_files.h"

namespace quelt::testing {

namespace fs = std::filesystem;

class TScratch {
  public:
    TScratch() : cwd_(fs::current_path()) {}
    ~TScratch() {
        std::error_code ec;
        fs::current_path(cwd_, ec);
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;

    fs::path Path(std::string_view relative) const { return Root() / relative; }
    std::string Text(std::string_view relative) const { return Path(relative).string(); }
    const fs::path& Root() const { return dir_.Path(); }

    void Write(std::string_view relative, std::string_view bytes) const {
        testing_support::WriteBytes(Path(relative), bytes);
    }
    std::string Read(std::string_view relative) const {
        return testing_support::ReadBytes(Path(relative));
    }

  private:
    // The current folder before the test; restored before the scratch folder goes.
    fs::path cwd_;
    testing_support::TScratchDir dir_;
};

// One entry, address 12 SY X, ACT and DEV wanted.
inline constexpr std::string_view kConfig =
    "Bore 12 of the test part\r\n1\r\n  12\tX\tX\t \t \t \tX\t \r\n";
inline constexpr std::string_view kHeaderRow = "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\n";

inline std::string DataFile(std::string_view act = "12.345", std::string_view dev = "0.005") {
    return "PART A\r\nADR|  FEATURE             SY ACTUAL\r\n" +
           testing_support::FeatureLine("  12", "X ", act, dev);
}
inline std::string DataWithoutHeader() {
    return "PART C\r\n" + testing_support::FeatureLine("  12", "X ", "9", "9");
}

}  // namespace quelt::testing
