// The shell: the splash (centring, its one timer, closing itself), the About
// box, the main window's menu commands, and the start-up order of the
// application.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

#include "app/about.h"
#include "app/application.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/process.h"
#include "app/splash.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "tests/gui/app/app_test_support.h"
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

using testing::ExecuteWith;
using testing::MainWindowOf;
using testing::PumpUntil;
using testing::TScriptedServices;

// ---- Splash -------------------------------------------------------------------

struct TCentreCase {
    const char* Name;
    TRect Desktop;
    TRect Splash;
    TPoint Want;
};

constexpr TCentreCase kCentreCases[] = {
    {"EvenSizes", {0, 0, 1280, 800}, {10, 20, 310, 220}, {490, 300}},
    // Each half is truncated before the subtraction: 512 - 150, not 723 / 2.
    {"HalvesTruncatedEachByItself", {0, 0, 1024, 768}, {0, 0, 301, 201}, {362, 284}},
    {"OddDesktop", {0, 0, 1025, 769}, {0, 0, 300, 200}, {362, 284}},
    // A splash wider than the desktop: truncation toward zero, not down.
    {"SplashLargerThanDesktop", {0, 0, 100, 60}, {0, 0, 303, 125}, {-101, -32}},
    // Only the desktop's size counts, not where it starts.
    {"DesktopNotAtTheOrigin", {1280, 0, 2304, 768}, {5, 5, 306, 206}, {362, 284}},
};

class SplashCentre : public ::testing::TestWithParam<TCentreCase> {};

TEST_P(SplashCentre, HalfTheDesktopLessHalfTheSplash) {
    const TCentreCase& c = GetParam();
    const TPoint got = CentredOrigin(c.Desktop, c.Splash);
    EXPECT_EQ(got.X, c.Want.X);
    EXPECT_EQ(got.Y, c.Want.Y);
}

INSTANTIATE_TEST_SUITE_P(Splash, SplashCentre, ::testing::ValuesIn(kCentreCases),
                         quelt::testing_support::CaseName);

// Counts the timer messages that reach the splash.
class TCountingSplash : public TTemporaryDialog {
  public:
    using TTemporaryDialog::TTemporaryDialog;
    int Timers = 0;

  protected:
    void EvTimer(int id) override {
        ++Timers;
        TTemporaryDialog::EvTimer(id);
    }
};

TEST(Splash, OpensCentredWithItsOneTimerOfFiveSeconds) {
    TScriptedServices services;
    TTemporaryDialog splash(services);
    ExecuteWith(splash, [&] {
        QWidget* window = splash.Window();
        EXPECT_EQ(window->parentWidget(), nullptr);
        EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
        const TRect desktop = splash.DesktopRect();
        const TRect rect = splash.WindowRect();
        const TPoint want = CentredOrigin(desktop, rect);
        EXPECT_EQ(rect.Left, want.X);
        EXPECT_EQ(rect.Top, want.Y);
        const QList<QTimer*> timers = window->findChildren<QTimer*>();
        ASSERT_EQ(timers.size(), 1);
        EXPECT_TRUE(timers[0]->isActive());
        EXPECT_EQ(timers[0]->interval(), 5000);
        QLabel* title = window->findChild<QLabel*>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Tamrel");
    });
}

TEST(Splash, ClosesItselfWhenItsTimerFiresOnce) {
    TScriptedServices services;
    TCountingSplash splash(services, nullptr, 40);
    EXPECT_EQ(splash.Execute(), kIdCancel);
    EXPECT_FALSE(splash.IsOpen());
    testing::PumpEvents(150);
    EXPECT_EQ(splash.Timers, 1);
    // Run again from the same object, it closes itself again.
    EXPECT_EQ(splash.Execute(), kIdCancel);
    EXPECT_EQ(splash.Timers, 2);
}

// ---- About --------------------------------------------------------------------

TEST(About, ShowsTheVersionEveryTimeAndOkClosesIt) {
    TScriptedServices services;
    for (int round = 0; round < 2; ++round) {
        TAbout about(services, nullptr);
        const int result = ExecuteWith(about, [&] {
            EXPECT_EQ(about.Window()->windowTitle(), "About quelt");
            EXPECT_EQ(about.GetText(res::kAboutVersion), "1.1");
            EXPECT_EQ(about.ControlAs<QLabel>(res::kAboutVersion)->alignment() & Qt::AlignHCenter,
                      Qt::AlignHCenter);
            EXPECT_TRUE(about.IsDefaultButton(kIdOk));
            QTest::keyClick(about.Window(), Qt::Key_Return);
        });
        EXPECT_EQ(result, kIdOk) << "round " << round;
    }
}

// ---- Main window --------------------------------------------------------------

QStringList ItemTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Runs `inside` once the next modal window is open (from its event loop), then
// makes `trigger` open it; fails when nothing opened.
void WithModal(const std::function<void(QDialog*)>& inside, const std::function<void()>& trigger) {
    bool opened = false;
    testing::WhenModalOpens([&](QWidget* modal) {
        opened = true;
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        inside(dialog);
        if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    });
    trigger();
    EXPECT_TRUE(opened);
}

class MainWindow : public ::testing::Test {
  protected:
    TScriptedServices services;
    TQueltDlgWindow window{services, "Tamrel"};
};

TEST_F(MainWindow, CaptionMenuIconAndEmptyClientArea) {
    EXPECT_EQ(MainWindowOf(window)->windowTitle(), "Tamrel");
    EXPECT_EQ(MainWindowOf(window)->parentWidget(), nullptr);
    const QIcon icon = MainWindowOf(window)->windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(48, 48)));

    const QList<QAction*> top = MainWindowOf(window)->menuBar()->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), "&Functions");
    EXPECT_EQ(top[1]->text(), "&Help");
    QStringList functions;
    functions << "&Config";
    functions << "&Process";
    functions << "&Results\tCtrl+R";
    functions << "&Adjust";
    functions << "&Options...";
    functions << "-"
              << "E&xit";
    EXPECT_EQ(ItemTexts(top[0]->menu()), functions);
    EXPECT_EQ(ItemTexts(top[1]->menu()), QStringList({"&Contents", "-", "&About..."}));
    ASSERT_NE(MainWindowOf(window)->centralWidget(), nullptr);
    EXPECT_TRUE(MainWindowOf(window)->centralWidget()->children().isEmpty());
    // The Process form is made with the window, but has no window of its own yet.
    EXPECT_FALSE(window.Process().IsOpen());
}

TEST_F(MainWindow, ProcessTwiceGivesAnEmptyFormServedByTheSameObject) {
    TProcess* first = &window.Process();
    QDialog* firstWindow = nullptr;
    WithModal(
        [&](QDialog* dialog) {
            firstWindow = dialog;
            EXPECT_EQ(dialog->windowTitle(), "Process");
            EXPECT_EQ(dialog->parentWidget(), window.Window());
            EXPECT_EQ(window.Process().Window(), dialog);
            window.Process().SetPathText(res::kProcessConfigFile, "left over");
            window.Process().SetText(res::kProcessStatus, "left over");
        },
        [&] { window.MenuAction(res::kCmFunctionsProcess)->trigger(); });
    EXPECT_FALSE(window.Process().IsOpen());
    WithModal(
        [&](QDialog* dialog) {
            EXPECT_EQ(window.Process().Window(), dialog);
            EXPECT_EQ(window.Process().GetText(res::kProcessConfigFile), "");
            EXPECT_EQ(window.Process().GetText(res::kProcessStatus), "");
        },
        [&] { window.MenuAction(res::kCmFunctionsProcess)->trigger(); });
    EXPECT_EQ(&window.Process(), first);
    EXPECT_NE(firstWindow, nullptr);
}

TEST_F(MainWindow, AboutTwiceShowsTheVersionEachTime) {
    for (int round = 0; round < 2; ++round) {
        WithModal(
            [&](QDialog* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "About quelt");
                EXPECT_EQ(dialog->parentWidget(), window.Window());
                auto* version = dialog->findChild<QLabel*>("control22001");
                ASSERT_NE(version, nullptr);
                EXPECT_EQ(version->text(), "1.1");
                auto* ok = dialog->findChild<QPushButton*>("control1");
                ASSERT_NE(ok, nullptr);
                QTest::mouseClick(ok, Qt::LeftButton);
                EXPECT_FALSE(dialog->isVisible());
            },
            [&] { window.MenuAction(res::kCmHelpAbout)->trigger(); });
    }
}

TEST_F(MainWindow, HelpContentsReadsTheWholeSettingAnewEachTime) {
    const std::string longPath = "/srv/" + std::string(300, 'p') + "/quelt.html";
    services.ExpectHelp("", THelpCommand::Contents);
    services.ExpectHelp(longPath, THelpCommand::Contents);
    services.ExpectHelp("/usr/share/quelt/help/quelt.html", THelpCommand::Contents);
    window.MenuAction(res::kCmHelpContents)->trigger();
    services.SetSetting("Application", "HelpDir", longPath);
    window.MenuAction(res::kCmHelpContents)->trigger();
    services.SetSetting("Application", "HelpDir", "/usr/share/quelt/help/quelt.html");
    window.Dispatch(res::kCmHelpContents);
    ASSERT_FALSE(services.Calls().empty());
    EXPECT_EQ(services.Calls().back().Owner, window.Window());
    EXPECT_EQ(services.Calls().front().What, "ReadSetting(\"Application\", \"HelpDir\")");
}

TEST_F(MainWindow, ExitClosesTheWindow) {
    bool closed = false;
    window.SetOnClosed([&] { closed = true; });
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Window()));
    window.MenuAction(kCmFrameExit)->trigger();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window.IsVisible());
}

TEST_F(MainWindow, ConfigOpensTheConfigurationFormAfreshEachTime) {
    for (int round = 0; round < 2; ++round) {
        WithModal(
            [&](QDialog* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "Configuration");
                EXPECT_EQ(dialog->parentWidget(), window.Window());
            },
            [&] { window.MenuAction(res::kCmFunctionsConfig)->trigger(); });
    }
}

TEST_F(MainWindow, AdjustOpensTheConfigAdjustFormAfreshEachTime) {
    for (int round = 0; round < 2; ++round) {
        WithModal(
            [&](QDialog* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "Config Adjust");
                EXPECT_EQ(dialog->parentWidget(), window.Window());
                for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
                    EXPECT_EQ(field->text(), "");
            },
            [&] { window.MenuAction(res::kCmFunctionsAdjust)->trigger(); });
    }
}

// Options... opens the Options dialog over the window, on the window's own
// settings, which the Process form reads too.
TEST_F(MainWindow, OptionsOpensTheOptionsDialog) {
    EXPECT_EQ(window.MenuAction(res::kCmFunctionsOptions)->statusTip(),
              "Sets how result files are written");
    TUserSettings& settings = services.UserSettings();
    settings.WriteValue("Results/CsvFormat", "csv-decimal-comma");
    WithModal(
        [&](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Options");
            EXPECT_EQ(dialog->parentWidget(), window.Window());
            TOptions* options = window.Options();
            ASSERT_NE(options, nullptr);
            EXPECT_EQ(options->Window(), dialog);
            EXPECT_TRUE(options->IsChecked(res::kOptionsDecimalComma));
            testing::Click(*options, res::kOptionsComma);
            testing::Click(*options, kIdOk);
        },
        [&] { window.MenuAction(res::kCmFunctionsOptions)->trigger(); });
    EXPECT_EQ(settings.ReadValue("Results/CsvFormat", ""), "csv");
}

// ---- Start-up -----------------------------------------------------------------

// Records the top-level windows as they show and hide.
class TWindowLog : public QObject {
  public:
    std::vector<std::string> Events;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() &&
            (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
            // The one frame window of this test is the main window.
            const std::string name =
                qobject_cast<QMainWindow*>(widget) ? "main" : widget->objectName().toStdString();
            if (!name.empty())
                Events.push_back((event->type() == QEvent::Show ? "show " : "hide ") + name);
        }
        return false;
    }
};

TEST(Application, MainWindowShowsOnlyAfterTheSplashHasClosedAndExitEndsTheRun) {
    TScriptedServices services;
    TWindowLog log;
    qApp->installEventFilter(&log);
    TQueltDlgApp app(services, 60);
    bool sawMain = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TQueltDlgWindow* main = app.MainWindow();
        if (!main || !main->IsVisible()) return;
        sawMain = true;
        EXPECT_EQ(MainWindowOf(*main)->windowTitle(), "Tamrel");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        poll.stop();
        main->Dispatch(kCmFrameExit);
    });
    poll.start(10);
    EXPECT_EQ(app.Run(), 0);
    qApp->removeEventFilter(&log);
    EXPECT_TRUE(sawMain);
    EXPECT_EQ(app.MainWindow(), nullptr);
    const std::vector<std::string> want = {"show dialog1000", "hide dialog1000", "show main",
                                           "hide main"};
    EXPECT_EQ(log.Events, want);
}

}  // namespace
}  // namespace quelt
