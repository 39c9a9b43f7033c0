#pragma once
// The Configuration form under test: the shared form fixture with services
// that record the wait cursor, and helpers for the value boxes and the list.

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "config/form/config_form.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "tests/support/form_fixture.h"
#include "tests/support/test_files.h"

namespace quelt::config_test {

namespace res = quelt::res;

inline constexpr const char* kFilter = "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||";
inline const TFileRequest kOpenRequest{"", kFilter, "cfg",
                                       kFileMustExist | kPathMustExist | kHideReadOnly};
inline const TFileRequest kSaveRequest{"", kFilter, "cfg",
                                       kOverwritePrompt | kPathMustExist | kHideReadOnly};
inline const TFileRequest kImportRequest{"Import Features from Data File",
                                         "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||", "dat",
                                         kFileMustExist | kPathMustExist | kHideReadOnly};
inline constexpr const char* kChangedText = "File has Changed.\n Do you want to save your changes?";

// The value boxes in the order of an entry line's flags.
inline constexpr int kActual = res::kConfigActual;
inline constexpr int kNominal = res::kConfigNominal;
inline constexpr int kUpperTol = res::kConfigUpperTol;
inline constexpr int kLowerTol = res::kConfigLowerTol;
inline constexpr int kDeviation = res::kConfigDeviation;
inline constexpr int kException = res::kConfigException;
inline constexpr int kAllBoxes[] = {kActual,   kNominal,   kUpperTol,
                                    kLowerTol, kDeviation, kException};

// Records how deep the wait cursor was whenever a message box came up.
class TFormServices : public testing::TScriptedServices {
  public:
    int WaitBegins = 0;
    std::vector<int> DepthAtMessage;

    void BeginWaitCursor() override {
        ++WaitBegins;
        TScriptedServices::BeginWaitCursor();
    }
    TAnswer MessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                       TButtons buttons, TIcon icon) override {
        DepthAtMessage.push_back(WaitCursorDepth());
        return TScriptedServices::MessageBox(owner, text, caption, buttons, icon);
    }
};

using testing_support::ReadBytes;
using testing_support::WriteBytes;

class ConfigFormFixture : public ::testing::Test,
                          public testing_support::TFormFixture<TConfig, TFormServices> {
  protected:
    QListWidget* List() const { return form.ControlAs<QListWidget>(res::kConfigList); }

    void Tick(std::initializer_list<int> boxes) const {
        for (int box : boxes) QTest::mouseClick(form.ControlAs<QCheckBox>(box), Qt::LeftButton);
    }
    std::vector<int> Ticked() const {
        std::vector<int> ticked;
        for (int box : kAllBoxes)
            if (form.IsChecked(box)) ticked.push_back(box);
        return ticked;
    }
    void EnterEntry(std::string_view address, std::string_view sy,
                    std::initializer_list<int> boxes) const {
        Type(res::kConfigAddress, address);
        Type(res::kConfigSY, sy);
        Tick(boxes);
        Click(res::kConfigEnter);
    }

    QPoint LinePoint(int row) const { return List()->visualItemRect(List()->item(row)).center(); }
    void ClickLine(int row) const {
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, LinePoint(row));
    }
    void DoubleClickLine(int row) const {
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, LinePoint(row));
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, LinePoint(row));
    }
    int SelectedRow() const {
        const QList<QListWidgetItem*> selected = List()->selectedItems();
        return selected.isEmpty() ? -1 : List()->row(selected.front());
    }

    // File / Open of `path`, answering an unchanged form's dialog.
    void Open(const std::string& path) {
        services.ExpectFileOpen(kOpenRequest, {path});
        form.Dispatch(res::kCmFileOpen);
    }
    // A file with `description` and `lines` in the form's own layout.
    static std::string FileText(std::string_view description,
                                const std::vector<std::string>& lines) {
        std::string text =
            std::string(description) + "\r\n" + std::to_string(lines.size()) + "\r\n";
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }
};

}  // namespace quelt::config_test
