#pragma once
// Small helpers shared by the batch tests: a scratch folder, whole-file reads
// and writes, data file lines in their fixed columns.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace quelt::testing_support {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class TScratchDir {
  public:
    TScratchDir() {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // Tests of several processes run at once: the random part keeps them apart.
        path_ = fs::temp_directory_path() /
                ("quelt-batch-" + std::to_string(stamp) + "-" +
                 std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~TScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;

    const fs::path& Path() const { return path_; }
    std::string Text() const { return path_.string(); }

  private:
    fs::path path_;
};

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A feature line: address in columns 1-4, SY in 25-26, ACT in 27-37 and DEV
// in 65-72, values right-justified as the machine writes them; CR LF.
inline std::string FeatureLine(std::string_view address, std::string_view sy, std::string_view act,
                               std::string_view dev) {
    std::string line(80, ' ');
    line.replace(0, address.size(), address);
    line.replace(4, 8, "FEATURE ");
    line.replace(24, sy.size(), sy);
    line.replace(37 - act.size(), act.size(), act);
    line.replace(72 - dev.size(), dev.size(), dev);
    return line + "\r\n";
}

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
