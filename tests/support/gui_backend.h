#pragma once
// Which backend the GUI tests are built with, for the few cases whose
// behaviour is the backend's own way: QUELT_NOT_ON_WIN32("reason") skips a
// case on the Win32 backend and names why, as QUELT_NOT_ON_WINDOWS does for
// the command-line tools.

#include <gtest/gtest.h>

namespace quelt::testing_support {

#if defined(QUELT_GUI_BACKEND_WIN32)
inline constexpr bool kWin32Backend = true;
#else
inline constexpr bool kWin32Backend = false;
#endif

}  // namespace quelt::testing_support

#define QUELT_NOT_ON_WIN32(reason)                                          \
    do {                                                                    \
        if (::quelt::testing_support::kWin32Backend)                        \
            GTEST_SKIP() << "cannot hold on the Win32 backend: " << reason; \
    } while (false)
