#pragma once
// Files for the config and adjust tests, beside the shared ones: the names in
// a folder, and runs in a child process under a file size limit or as an
// ordinary user.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "tests/support/test_files.h"

namespace quelt::testing_files {

// The shared scratch folder and file helpers, under this namespace too.
using testing_support::ReadBytes;
using testing_support::TScratchDir;
using testing_support::WriteBytes;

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
