#pragma once
// Files for every test: a scratch folder of its own that goes with everything
// in it, whole-file reads and writes byte for byte, and data file lines in
// their fixed columns. Standard library only, so core and GUI tests share it.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace quelt::testing_support {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards
// with everything in it, also where a test left parts of it read-only.
class TScratchDir {
  public:
    TScratchDir() {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // Tests of several processes run at once: the random part keeps them apart.
        path_ = fs::temp_directory_path() /
                ("quelt-test-" + std::to_string(stamp) + "-" +
                 std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~TScratchDir() {
        AllowOwner(path_);
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;

    const fs::path& Path() const { return path_; }
    std::string Text() const { return path_.string(); }
    // The path text of `name` in the folder.
    std::string File(std::string_view name) const { return (path_ / name).string(); }
    // Writes `bytes` as the file `name` in the folder; gives its path text.
    std::string Put(std::string_view name, std::string_view bytes) const;

  private:
    // Gives the owner back every right on `folder` and the folders below it,
    // which removal needs; links are not followed out of the tree.
    static void AllowOwner(const fs::path& folder) {
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code kind;
            if (it->is_directory(kind) && !it->is_symlink(kind)) AllowOwner(it->path());
        }
    }

    fs::path path_;
};

// Writes `bytes` as the whole file, making the folders it lies in first.
inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string TScratchDir::Put(std::string_view name, std::string_view bytes) const {
    WriteBytes(path_ / name, bytes);
    return File(name);
}

// The whole file, or nothing when it cannot be read.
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

}  // namespace quelt::testing_support
