// A Windows program for the Windows run of the quelt-adjust tests: takes the
// save lock of the file its argument names, says "held" on standard output
// and keeps the lock until its standard input ends. Under Wine a lock of the
// Windows build is seen by Windows processes only, so the test holds it
// through this program, built from the same lock code as the tools.

#include <chrono>
#include <cstdio>
#include <string>

#include "io/safe_save.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: hold_save_lock FILE\n", stderr);
        return 2;
    }
    quelt::TSaveLock lock;
    std::string reason;
    if (!lock.Acquire(quelt::os::PathFromBytes(argv[1]), std::chrono::milliseconds(0), reason) ||
        !lock.Held()) {
        std::fprintf(stderr, "hold_save_lock: %s\n", reason.c_str());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
