// The Config Adjust form's paths: Browse opens where it was last left, the
// config field offers the files last used in it, and a config file dropped
// on the form fills it.

#include <string>
#include <vector>

#include "adjust_form_fixture.h"

namespace quelt::adjust_test {
namespace {

using testing::InFolder;

class AdjustFormPaths : public AdjustFormFixture, public ::testing::Test {
  protected:
    std::vector<std::string> Completions() const { return testing::Completions(form, kConfigEdit); }
};

TEST_F(AdjustFormPaths, BrowseOpensWhereItWasLastLeft) {
    const std::string picked = Put("line 3/part1.cfg", kPart1);
    services.ExpectFileOpen(kBrowseRequest, {picked});
    RunForm([&] { Click(res::kAdjustBrowse); });
    // Another opening, another form: the same folder.
    services.ExpectFileOpen(InFolder(kBrowseRequest, Path("line 3")), {});
    TAdjust other{services, nullptr};
    testing::ExecuteWith(other, [&] { testing::Click(other, res::kAdjustBrowse); });
}

// Files picked and files of runs that passed the checks, the latest first.
TEST_F(AdjustFormPaths, ConfigFieldOffersTheFilesLastUsed) {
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

// While the field offers them, a click on another field lands there, as the
// window system delivers it.
TEST_F(AdjustFormPaths, AClickElsewhereLandsWhileFilesAreOffered) {
    const std::string config = Put("part1.cfg", kPart1);
    services.UserSettings().WriteList("AdjustForm/ConfigHistory", {config});
    RunForm([&] {
        testing::TypeInWindow(form, Path("par"));
        ASSERT_TRUE(testing::CompletionsOpen(form, kConfigEdit));
        testing::ClickInWindow(form, kStartEdit);
        EXPECT_FALSE(testing::CompletionsOpen(form, kConfigEdit));
        EXPECT_EQ(form.FocusedId(), kStartEdit);
        testing::TypeInWindow(form, "7");
        EXPECT_EQ(Text(kStartEdit), "7");
        EXPECT_EQ(form.GetPathText(kConfigEdit), Path("par"));
    });
}

// As Browse fills the field; anything but one config file is refused by the
// cursor and not taken.
TEST_F(AdjustFormPaths, DroppedConfigFileFillsTheConfigField) {
    const std::string config = Put("line 3/part1.cfg", kPart1);
    const std::string data = Put("part.dat", "ADR|\r\n");
    RunForm([&] {
        form.SetPathText(kConfigEdit, "typed.cfg");
        for (const std::vector<std::string>& refused :
             {std::vector<std::string>{data}, {config, config}, {Path("line 3")}}) {
            EXPECT_FALSE(testing::DragFiles(form.Control(kStartEdit), refused)) << refused.front();
            EXPECT_FALSE(testing::DropFiles(form.Window(), refused)) << refused.front();
        }
        EXPECT_EQ(form.GetPathText(kConfigEdit), "typed.cfg");
        EXPECT_EQ(Text(res::kAdjustDescription), "");

        EXPECT_TRUE(testing::DragFiles(form.Control(kConfigEdit), {config}));
        EXPECT_TRUE(testing::DropFiles(form.Control(kConfigEdit), {config}));
        EXPECT_EQ(form.GetPathText(kConfigEdit), config);
        EXPECT_EQ(Text(res::kAdjustDescription), "Housing A, bore positions");
        EXPECT_EQ(form.FocusedId(), kStartEdit);
        EXPECT_EQ(Completions(), std::vector<std::string>{config});
    });
}

}  // namespace
}  // namespace quelt::adjust_test
