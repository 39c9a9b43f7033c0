// main() of every Win32 GUI test: the application (common controls, the GUI
// thread's message window), the modal watchdog around each test, and a
// settings folder of its own, so that what the real services remember for
// the user (quelt\quelt.ini under APPDATA) never reaches the user's own.

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include <windows.h>

#include "platform/event_loop.h"
#include "platform/testing/gui_test.h"

namespace {

class TWatchdogListener : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo&) override { watchdog_.Start(); }
    void OnTestEnd(const ::testing::TestInfo&) override { watchdog_.Stop(); }

  private:
    quelt::testing::TModalWatchdog watchdog_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    std::error_code error;
    const std::filesystem::path settings =
        std::filesystem::temp_directory_path(error) /
        ("quelt-gui-test-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(settings, error);
    if (!error) SetEnvironmentVariableW(L"APPDATA", settings.wstring().c_str());
    int status = 0;
    {
        quelt::TApplication application(argc, argv, "quelt");
        ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
        listeners.Append(new TWatchdogListener);
        status = RUN_ALL_TESTS();
    }
    std::filesystem::remove_all(settings, error);
    return status;
}
