// TDialog over the real templates: controls by id, dialog units, names and
// TAB order, the command table, posted commands, closing and default buttons.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/resources/resource_ids.h"
#include "app/resources/templates.h"
#include "platform/dialog.h"
#include "platform/dlu.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"

namespace quelt {
namespace {

using testing::ExecuteWith;
using testing::TScriptedServices;

// A dialog that records the commands it receives.
class TRecordingDialog : public TDialog {
  public:
    TRecordingDialog(TServices& s, int number) : TDialog(s, nullptr, number) {}
    std::vector<int> Received;
    int Setups = 0;
    bool AllowClose = true;
    int CanCloseAsked = 0;
    std::function<void()> OnSetup;

    void Record(int command) {
        Bind(command, [this, command] { Received.push_back(command); });
    }

  protected:
    void SetupWindow() override {
        ++Setups;
        if (OnSetup) OnSetup();
    }
    bool CanClose() override {
        ++CanCloseAsked;
        return AllowClose;
    }
};

class EveryTemplateBuilds : public ::testing::TestWithParam<int> {};

TEST_P(EveryTemplateBuilds, ControlsByIdInDialogUnits) {
    TScriptedServices services;
    TRecordingDialog dialog(services, GetParam());
    const TDialogTemplate& t = *res::FindDialogTemplate(GetParam());
    ExecuteWith(dialog, [&] {
        QDialog* window = dialog.Window();
        ASSERT_NE(window, nullptr);
        const TDluConverter dlu(window->font());
        EXPECT_EQ(window->windowTitle().toStdString(), t.Caption);
        QWidget* client = window->findChild<QWidget*>("client");
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->size(), QSize(dlu.X(t.Rect.W), dlu.Y(t.Rect.H)));
        for (std::size_t i = 0; i < t.Controls.size(); ++i) {
            const TControlSpec& c = t.Controls[i];
            QWidget* w = dialog.ControlAt(i);
            ASSERT_NE(w, nullptr);
            if (c.Id != -1) {
                EXPECT_EQ(dialog.Control(c.Id), w);
            }
            EXPECT_EQ(w->geometry(), dlu.Rect(c.Rect)) << "control " << c.Id;
            EXPECT_EQ(w->accessibleName().toStdString(), AccessibleNameOf(t, i));
            EXPECT_EQ(w->isEnabled(), !(c.Style & kDisabled));
        }
        EXPECT_EQ(window->findChild<QMenuBar*>() != nullptr, t.Menu != 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Templates, EveryTemplateBuilds,
                         ::testing::Values(res::kSplashDialog, res::kConfigDialog,
                                           res::kProcessDialog, res::kAdjustDialog,
                                           res::kAboutDialog),
                         [](const auto& i) { return std::to_string(i.param); });

TEST(DialogUnits, FollowTheFontMetrics) {
    const QFont font = TDluConverter::DialogFont(8);
    const TDluConverter dlu(font);
    const QFontMetrics fm(font);
    EXPECT_EQ(dlu.BaseY(), fm.height());
    EXPECT_NEAR(dlu.BaseX(), fm.horizontalAdvance("x") * 1.0, fm.height());
    EXPECT_EQ(dlu.X(4), dlu.BaseX());
    EXPECT_EQ(dlu.Y(8), dlu.BaseY());
    EXPECT_EQ(dlu.X(0), 0);
    // A bigger font makes a bigger dialog.
    const TDluConverter big(TDluConverter::DialogFont(16));
    EXPECT_GT(big.X(100), dlu.X(100));
    EXPECT_GT(big.Y(100), dlu.Y(100));
}

TEST(TabOrder, ProcessFormTabsThroughItsStopsAndStartsOnTheConfigField) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessDialog);
    ExecuteWith(dialog, [&] {
        EXPECT_EQ(dialog.FocusedId(), res::kProcessConfigFile);
        const std::vector<int> want = TabOrderOf(*dialog.Template());
        QWidget* w = dialog.Control(want.front());
        for (std::size_t i = 1; i < want.size(); ++i) {
            w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
            EXPECT_EQ(w, dialog.Control(want[i])) << "after " << want[i - 1];
        }
    });
}

TEST(TabOrder, ConfigurationListIsNoTabStop) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kConfigDialog);
    ExecuteWith(dialog, [&] {
        EXPECT_EQ(dialog.FocusedId(), res::kConfigAddress);
        EXPECT_FALSE(dialog.Control(res::kConfigList)->focusPolicy() & Qt::TabFocus);
        EXPECT_NE(dialog.ControlAs<QListWidget>(res::kConfigList), nullptr);
        EXPECT_NE(dialog.ControlAs<QLineEdit>(res::kConfigSY), nullptr);
    });
}

}  // namespace
}  // namespace quelt
