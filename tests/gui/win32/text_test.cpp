// Text at the border to Windows: UTF-8 inside, UTF-16 in every call, file
// content shown as Latin-1 when it is no UTF-8.

#include "platform/win32/text.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/text.h"

namespace quelt::win32 {
namespace {

struct TContentCase {
    const char* Name;
    std::string Bytes;
    std::wstring Shown;
};

TEST(Win32Text, ContentIsUtf8ElseLatin1AsAWhole) {
    const TContentCase cases[] = {
        {"ascii", "Part 7", L"Part 7"},
        {"utf8", "\xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80",
         L"\u00E9t\u00E9 \u2014 \U0001F600"},
        {"latin1", "caf\xE9", L"caf\u00E9"},
        // One bad byte makes all of it Latin-1, valid sequences included.
        {"mixed", "\xC3\xA9\xFF", L"\u00C3\u00A9\u00FF"},
        {"empty", "", L""},
    };
    for (const TContentCase& c : cases) EXPECT_EQ(WideFromContent(c.Bytes), c.Shown) << c.Name;
}

TEST(Win32Text, ProgramTextRoundTripsAndMarksBadBytes) {
    const std::string text = "\xC3\x84nderung \xE2\x82\xAC";
    EXPECT_EQ(Utf8FromWide(WideFromUtf8(text)), text);
    EXPECT_EQ(WideFromUtf8("a\xFF"
                           "b"),
              L"a\uFFFDb");
    // An unpaired surrogate from Windows becomes U+FFFD, never bad UTF-8.
    EXPECT_EQ(Utf8FromWide(std::wstring{L'x', wchar_t(0xD800)}), "x\xEF\xBF\xBD");
    EXPECT_EQ(Utf8FromPathText("C:\\Messungen\\\xC3\xA4.txt"), "C:\\Messungen\\\xC3\xA4.txt");
}

TEST(Win32Text, WindowTextGoesThroughWindowsUnchanged) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    const std::wstring text = WideFromContent(
        "Gr\xF6\xDF"
        "e \xB5m");
    SetWindowTextWide(window, text);
    EXPECT_EQ(WindowTextOf(window), L"Gr\u00F6\u00DFe \u00B5m");
    SetWindowTextWide(window, L"");
    EXPECT_EQ(WindowTextOf(window), L"");
    DestroyWindow(window);
}

}  // namespace
}  // namespace quelt::win32
