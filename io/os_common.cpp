// What io/os.h promises that is the same on every system: path text split
// and joined by the system's separators, file identities compared, error
// texts, and the stop signal a handler noted. The rest is in os_posix.cpp
// and os_windows.cpp, one of which CMake builds.
#include "io/os.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include "io/os_stop.h"

namespace quelt::os {

namespace {

bool IsDriveAlone(std::string_view text) {
    if (!kHasDrives || text.size() != 2 || text[1] != ':') return false;
    const char letter = text[0];
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

}  // namespace

std::size_t FolderPartLength(std::string_view path) {
    std::size_t last = path.size();
    while (last > 0 && !IsPathSeparator(path[last - 1])) --last;
    if (last == 0 && path.size() >= 2 && IsDriveAlone(path.substr(0, 2))) return 2;
    return last;
}

std::string JoinName(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    if (!joined.empty() && !IsPathSeparator(joined.back()) && !IsDriveAlone(folder))
        joined += kPreferredSeparator;
    joined += name;
    return joined;
}

namespace {

// Set by the signal handler: lock-free atomics are safe there.
std::atomic<int> stopSignal{0};
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "flags set by a signal handler");

}  // namespace

void NoteStopSignal(int number) {
    int none = 0;
    stopSignal.compare_exchange_strong(none, number);
    stopRequested.store(true);
}

bool SameFile(const TFileId& a, const TFileId& b) {
    return a.Known && b.Known && a.Device == b.Device && a.Index == b.Index &&
           a.IndexHigh == b.IndexHigh;
}

int OpenError(const std::filesystem::path& path, int error) {
    if (!kHasDrives || error != EINVAL) return error;
    const auto name = path.filename().native();
    return name.find_first_of(std::filesystem::path("*?").native()) != name.npos ? ENOENT : error;
}

std::string ErrorText(int error) {
    if (error == kErrorNotRegularFile) return "not a regular file";
    if (error == kErrorBeyondSheet) return "more rows or columns than a sheet holds";
    return std::strerror(error);
}

int StopSignal() {
    return stopSignal.load();
}

const std::atomic<bool>& StopRequested() {
    return stopRequested;
}

}  // namespace quelt::os
