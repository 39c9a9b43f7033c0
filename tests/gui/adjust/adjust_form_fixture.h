#pragma once
// The Config Adjust form under test: scripted services, a scratch folder,
// and helpers that work the form's controls as a user does while it runs.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "adjust/form/adjust_form.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "platform/text.h"
#include "resources/resource_ids.h"
#include "tests/support/test_files.h"

namespace quelt::adjust_test {

namespace res = quelt::res;

inline constexpr int kConfigEdit = res::kAdjustConfigFile;
inline constexpr int kStartEdit = res::kAdjustStart;
inline constexpr int kEndEdit = res::kAdjustEnd;
inline constexpr int kAmountEdit = res::kAdjustAmount;

inline const TFileRequest kBrowseRequest{"Select Config File",
                                         "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||", "cfg",
                                         kHideReadOnly | kPathMustExist | kFileMustExist};

// A config file as the Configuration form writes it, with the ways hand-made
// files differ from it: an unpadded and a zero-padded address, a blank line,
// and a last line without its line end.
inline constexpr std::string_view kPart1 =
    "Housing A, bore positions\r\n"
    "6\r\n"
    "   4\tX\tX\t \t \t \t \r\n"
    "   5\tX\t \t \t \tX\t \r\n"
    "12\tZ\tX\tX\tX\tX\tX\tX\r\n"
    "\r\n"
    "0013\tY\t \tX\t \t \t \t \r\n"
    "1234\tXY\tX\t \t \t \t \tX\r\n"
    " 999\tX\tX\t \t \t \tX";

using testing_support::ReadBytes;

inline bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

class AdjustFormFixture {
  protected:
    testing::TScriptedServices services;
    TAdjust form{services, nullptr};
    testing_support::TScratchDir dir;

    // Runs the form with `script`; a form the script leaves open is closed.
    int RunForm(const std::function<void()>& script) { return testing::ExecuteWith(form, script); }

    std::string Path(std::string_view name) const { return dir.File(name); }
    std::string Put(std::string_view name, std::string_view bytes) const {
        return dir.Put(name, bytes);
    }

    QLineEdit* Edit(int id) const { return form.ControlAs<QLineEdit>(id); }
    std::string Text(int id) const { return form.GetText(id); }
    std::string Status() const { return form.GetText(res::kAdjustStatus); }

    void Type(int id, std::string_view utf8) const { Edit(id)->setText(QStringFromUtf8(utf8)); }
    void Fill(std::string_view config, std::string_view start, std::string_view end,
              std::string_view amount) {
        form.SetPathText(kConfigEdit, config);
        Type(kStartEdit, start);
        Type(kEndEdit, end);
        Type(kAmountEdit, amount);
    }
    void Click(int button) const {
        QTest::mouseClick(form.ControlAs<QPushButton>(button), Qt::LeftButton);
    }
    // Lets the event loop deliver what the form posted to itself.
    static void Deliver() { testing::PumpEvents(30); }
    // Presses Process and lets the posted run go.
    void Process() const {
        Click(res::kAdjustProcess);
        Deliver();
    }
};

}  // namespace quelt::adjust_test
