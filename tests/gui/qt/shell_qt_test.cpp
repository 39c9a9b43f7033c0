// What only the Qt backend shows of the program's shell and settings: the
// splash's window and timer, the About box's centred version line, and the
// user's settings file where QSettings keeps it.

#include <QLabel>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/about.h"
#include "app/splash.h"
#include "app/user_settings.h"
#include "platform/qt/testing/qt_test.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "platform/user_settings.h"
#include "resources/resource_ids.h"
#include "tests/support/test_files.h"

namespace quelt {
namespace {

using testing::ExecuteWith;
using testing::TScriptedServices;

// A window without a frame, with one timer of five seconds running.
TEST(Splash, IsFramelessWithItsOneTimerOfFiveSeconds) {
    TScriptedServices services;
    TTemporaryDialog splash(services);
    ExecuteWith(splash, [&] {
        QWidget* window = splash.Window();
        EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
        const QList<QTimer*> timers = window->findChildren<QTimer*>();
        ASSERT_EQ(timers.size(), 1);
        EXPECT_TRUE(timers[0]->isActive());
        EXPECT_EQ(timers[0]->interval(), 5000);
        QLabel* title = window->findChild<QLabel*>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Tamrel");
    });
}

TEST(About, VersionLineIsCentred) {
    TScriptedServices services;
    TAbout about(services, nullptr);
    ExecuteWith(about, [&] {
        EXPECT_EQ(about.ControlAs<QLabel>(res::kAboutVersion)->alignment() & Qt::AlignHCenter,
                  Qt::AlignHCenter);
    });
}

// The user's own settings file: quelt/quelt.ini in the user's settings
// folder, in INI form, beside the lists the forms remember.
TEST(UserSettings, KeptInTheUsersIniFile) {
    testing_support::TScratchDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(dir.Text()));
    TIniUserSettings settings;
    RememberValue(settings, "Process/ConfigHistory", "/data/a.cfg", kFieldHistoryLength);
    EXPECT_EQ(CsvFormatSetting(settings), TResultFormat::Csv);
    EXPECT_EQ(settings.Location(), (dir.Path() / "quelt" / "quelt.ini").string());
    ASSERT_TRUE(SetCsvFormatSetting(settings, TResultFormat::CsvDecimalComma));
    EXPECT_EQ(CsvFormatSetting(settings), TResultFormat::CsvDecimalComma);
    const std::string ini = testing_support::ReadBytes(dir.Path() / "quelt" / "quelt.ini");
    EXPECT_NE(ini.find("[Results]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CsvFormat=csv-decimal-comma"), std::string::npos) << ini;
    EXPECT_EQ(settings.ReadList("Process/ConfigHistory"), std::vector<std::string>{"/data/a.cfg"});
}

}  // namespace
}  // namespace quelt
