// main() of every GUI test: a QApplication without native dialogs, offscreen
// when there is no display, the modal watchdog around each test, and a
// configuration folder of its own, so that what the real services remember
// for the user (quelt/quelt.ini) never reaches the user's own.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    const QTemporaryDir configHome;
    if (configHome.isValid()) qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new TWatchdogListener);
    return RUN_ALL_TESTS();
}
