// The Config Adjust form's remembered paths: Browse opens where it was last
// left, and the config field offers the files last used in it.

#include <QCompleter>
#include <QStringListModel>

#include <string>
#include <vector>

#include "adjust_form_fixture.h"

namespace quelt::adjust_test {
namespace {

using testing::InFolder;

class RememberedPaths : public AdjustFormFixture, public ::testing::Test {
  protected:
    std::vector<std::string> Completions() const {
        std::vector<std::string> values;
        QCompleter* completer = Edit(kConfigEdit)->completer();
        if (!completer) return values;
        for (const QString& value :
             qobject_cast<QStringListModel*>(completer->model())->stringList())
            values.push_back(PathFromQString(value));
        return values;
    }
};

TEST_F(RememberedPaths, BrowseOpensWhereItWasLastLeft) {
    const std::string picked = Put("line 3/part1.cfg", kPart1);
    services.ExpectFileOpen(kBrowseRequest, {picked});
    RunForm([&] { Click(res::kAdjustBrowse); });
    // Another opening, another form: the same folder.
    services.ExpectFileOpen(InFolder(kBrowseRequest, Path("line 3")), {});
    TAdjust other{services, nullptr};
    testing::ExecuteWith(other, [&] {
        QTest::mouseClick(other.ControlAs<QPushButton>(res::kAdjustBrowse), Qt::LeftButton);
    });
}

// Files picked and files of runs that passed the checks, the latest first.
TEST_F(RememberedPaths, ConfigFieldOffersTheFilesLastUsed) {
    const std::string picked = Put("picked.cfg", kPart1);
    const std::string typed = Put("typed.cfg", kPart1);
    services.ExpectFileOpen(kBrowseRequest, {picked});
    services.ExpectMessage("No Start Number Entered", "Error", TButtons::Ok, TIcon::None,
                           TAnswer::Ok);
    RunForm([&] {
        EXPECT_TRUE(Completions().empty());
        Click(res::kAdjustBrowse);
        EXPECT_EQ(Completions(), std::vector<std::string>{picked});
        Fill(Path("refused.cfg"), "", "20", "5");
        Process();
        Fill(typed, "10", "20", "5");
        Process();
    });
    RunForm([&] { EXPECT_EQ(Completions(), (std::vector<std::string>{typed, picked})); });
}

}  // namespace
}  // namespace quelt::adjust_test
