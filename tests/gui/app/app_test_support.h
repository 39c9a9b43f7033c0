#pragma once
// Shared by the shell's GUI tests: a scratch folder (the current folder is
// restored afterwards, since every batch run moves it), file helpers, and the
// small config and data files of a batch.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace quelt::testing {

namespace fs = std::filesystem;

class TScratch {
  public:
    TScratch() : cwd_(fs::current_path()) {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        root_ = fs::temp_directory_path() /
                ("quelt-app-" + std::to_string(stamp) + "-" +
                 std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
        fs::create_directories(root_);
    }
    ~TScratch() {
        std::error_code ec;
        fs::current_path(cwd_, ec);
        fs::remove_all(root_, ec);
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;

    fs::path Path(std::string_view relative) const { return root_ / relative; }
    std::string Text(std::string_view relative) const { return Path(relative).string(); }
    const fs::path& Root() const { return root_; }

    void Write(std::string_view relative, std::string_view bytes) const {
        const fs::path path = Path(relative);
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Read(std::string_view relative) const {
        std::ifstream in(Path(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    fs::path cwd_;
    fs::path root_;
};

// A feature line: address in columns 1-4, SY in 25-26, ACT in 27-37, DEV in
// 65-72; CR LF.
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

// One entry, address 12 SY X, ACT and DEV wanted.
inline constexpr std::string_view kConfig =
    "Bore 12 of the test part\r\n1\r\n  12\tX\tX\t \t \t \tX\t \r\n";
inline constexpr std::string_view kHeaderRow = "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\n";

inline std::string DataFile(std::string_view act = "12.345", std::string_view dev = "0.005") {
    return "PART A\r\nADR|  FEATURE             SY ACTUAL\r\n" +
           FeatureLine("  12", "X ", act, dev);
}
inline std::string DataWithoutHeader() {
    return "PART C\r\n" + FeatureLine("  12", "X ", "9", "9");
}

}  // namespace quelt::testing
