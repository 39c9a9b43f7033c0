#pragma once
// Files for tests: a fresh folder that is removed with everything in it, and
// whole-file reads and writes byte for byte.

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

namespace quelt::testing_files {

class TempFolder {
  public:
    TempFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "quelt-test-XXXXXX").string();
        path_ = mkdtemp(name.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void Put(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::set<std::string> Names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// Runs `body` in a child process and returns its result, or -1 when the
// child could not be set up or did not exit. With `fileSizeLimit`, the
// child's files may not grow beyond that many bytes; SIGXFSZ is ignored, so a
// write past the limit falls short or fails instead of killing the child.
// With `unprivileged`, a child started as root runs as user and group
// kNobody, so that permissions bind it.
inline constexpr uid_t kNobody = 65534;
inline constexpr rlim_t kNoLimit = RLIM_INFINITY;

inline int RunInChild(const std::function<int()>& body, rlim_t fileSizeLimit = kNoLimit,
                      bool unprivileged = false) {
    const pid_t child = fork();
    if (child == 0) {
        if (unprivileged && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(100);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit r{fileSizeLimit, fileSizeLimit};
        if (fileSizeLimit != kNoLimit && setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(100);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 100) return -1;
    return WEXITSTATUS(status);
}

// Hands the folder and the file in it to kNobody when running as root, so
// that a child dropped to that user owns them as an ordinary user would.
inline bool HandToUnprivileged(const std::filesystem::path& folder,
                               const std::filesystem::path& file) {
    if (geteuid() != 0) return true;
    return chown(folder.c_str(), kNobody, kNobody) == 0 &&
           chown(file.c_str(), kNobody, kNobody) == 0;
}

}  // namespace quelt::testing_files
