#pragma once
// Files for the config and adjust tests, beside the shared ones: the names in
// a folder, runs in a child process under a file size limit or as an
// ordinary user, and a child process that holds something (a lock, a file
// being written) while the test looks on.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

// A child process that takes something and holds it: `body` runs in the
// child, takes what it holds (false: it could not) and calls the hold it is
// given, which returns once the test releases the child or `holdFor` has
// passed; what `body` holds goes when it returns, as at the end of any run.
// Kill() ends the child by SIGKILL instead, leaving things as a killed
// process leaves them.
class THoldingChild {
  public:
    using THold = std::function<void()>;
    static constexpr std::chrono::milliseconds kUntilReleased{-1};

    explicit THoldingChild(const std::function<bool(const THold&)>& body,
                           std::chrono::milliseconds holdFor = kUntilReleased) {
        int ready[2];
        int go[2];
        // Not handed on to programs the test starts, which would keep the
        // child from seeing its release.
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        if (pipe2(go, O_CLOEXEC) != 0) {
            close(ready[0]);
            close(ready[1]);
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(go[1]);
            const THold hold = [&] {
                const char byte = 1;
                (void)!write(ready[1], &byte, 1);
                pollfd wait{go[0], POLLIN, 0};
                poll(&wait, 1, holdFor.count() < 0 ? -1 : static_cast<int>(holdFor.count()));
            };
            _exit(body(hold) ? 0 : 1);
        }
        close(ready[1]);
        close(go[0]);
        go_ = go[1];
        char byte = 0;
        ready_ = child_ > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~THoldingChild() { Release(); }
    THoldingChild(const THoldingChild&) = delete;
    THoldingChild& operator=(const THoldingChild&) = delete;

    // The child holds what it took.
    bool Ready() const { return ready_; }
    // Lets the child go and waits for its end; true when its body succeeded.
    bool Release() {
        if (go_ >= 0) close(go_);
        go_ = -1;
        return Wait();
    }
    void Kill() {
        if (child_ > 0) kill(child_, SIGKILL);
        Release();
    }

  private:
    bool Wait() {
        if (child_ <= 0) return false;
        int status = 0;
        const bool ended = waitpid(child_, &status, 0) == child_;
        child_ = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    pid_t child_ = -1;
    int go_ = -1;
    bool ready_ = false;
};

}  // namespace quelt::testing_files
