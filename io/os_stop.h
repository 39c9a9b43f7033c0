#pragma once
// Between the system's own part of io/os (os_posix.cpp, os_windows.cpp) and
// the part every system shares (os_common.cpp): the stop signals.

namespace quelt::os {

// Remembers stop signal `number` for StopSignal and StopRequested: called by
// the system's signal handler, so it only stores to lock-free atomics.
void NoteStopSignal(int number);

}  // namespace quelt::os
