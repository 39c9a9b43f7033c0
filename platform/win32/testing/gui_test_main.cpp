// main() of every Win32 GUI test: common controls registered, the process
// aware of each monitor's DPI (as the program is, through its manifest), and
// a settings folder of its own, so that what the real services remember for
// the user (quelt\quelt.ini under APPDATA) never reaches the user's own.

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    std::error_code error;
    const std::filesystem::path settings =
        std::filesystem::temp_directory_path(error) /
        ("quelt-gui-test-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(settings, error);
    if (!error) SetEnvironmentVariableW(L"APPDATA", settings.wstring().c_str());
    const int status = RUN_ALL_TESTS();
    std::filesystem::remove_all(settings, error);
    return status;
}
