// The Configuration form's paths: File / Recent Files with the last eight
// files opened or saved, the open and save dialogs, each opening where it
// was last left, and config files dropped on the form.

#include <filesystem>
#include <string>
#include <vector>

#include "config/form/import_dialog.h"
#include "config_form_fixture.h"
#include "platform/window.h"

namespace quelt::config_test {
namespace {

namespace fs = std::filesystem;
using testing::InFolder;

constexpr std::string_view k12Z = "  12\tZ\tX\t \t \t \t \t ";

class ConfigFormPaths : public ConfigFormFixture {
  protected:
    std::string PutConfig(const std::string& name) {
        return Put(name, FileText("Bore", {std::string(k12Z)}));
    }
    // File / Recent Files itself, its entries, and a click on one.
    testing::TMenuItemView RecentMenu() const {
        return testing::MenuItem(form.Window(), res::kCmFileRecent);
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> texts;
        for (const testing::TMenuItemView& entry :
             testing::SubmenuItems(form.Window(), res::kCmFileRecent))
            texts.push_back(entry.Text);
        return texts;
    }
    void Choose(int index) const {
        testing::TriggerSubmenuItem(form.Window(), res::kCmFileRecent, index);
    }
    void ExpectOpenError() {
        services.ExpectMessage("File open error", "Error", TButtons::Ok, TIcon::None, TAnswer::Ok);
    }
};

TEST_F(ConfigFormPaths, LastEightOpenedOrSavedMostRecentFirst) {
    std::vector<std::string> files;
    for (int i = 1; i <= 9; ++i) files.push_back(PutConfig("c" + std::to_string(i) + ".cfg"));
    RunForm([&] {
        ASSERT_TRUE(testing::HasMenuItem(form.Window(), res::kCmFileRecent));
        EXPECT_EQ(RecentMenu().Text, "&Recent Files");
        EXPECT_FALSE(RecentMenu().Enabled);
        for (const std::string& file : files) form.OpenFile(file);
        services.ExpectFileSave(kSaveRequest, {Path("saved & kept.cfg")});
        form.Dispatch(res::kCmFileSaveAs);
        EXPECT_TRUE(RecentMenu().Enabled);
        std::vector<std::string> want = {"&1 " + Path("saved && kept.cfg")};
        for (int i = 9; i >= 3; --i)
            want.push_back("&" + std::to_string(11 - i) + " " + files[i - 1]);
        EXPECT_EQ(Entries(), want);
    });
    // The list is the user's, not the form's: a new form shows it too.
    TConfig other{services, nullptr};
    testing::ExecuteWith(other, [&] {
        ASSERT_TRUE(testing::HasMenuItem(other.Window(), res::kCmFileRecent));
        EXPECT_EQ(testing::SubmenuItems(other.Window(), res::kCmFileRecent).size(), 8u);
    });
}

// An entry opens its file as File / Open does, through the change prompt,
// and moves to the front.
TEST_F(ConfigFormPaths, EntryOpensItsFileThroughTheChangePrompt) {
    const std::string first = PutConfig("first.cfg");
    const std::string second = Put("second.cfg", FileText("Radius", {std::string(k12Z)}));
    RunForm([&] {
        form.OpenFile(first);
        form.OpenFile(second);
        EnterEntry("30", "R", {kActual});
        services.ExpectMessage(kChangedText, "Information", TButtons::YesNoCancel, TIcon::Question,
                               TAnswer::No);
        Choose(1);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(form.FileName(), first);
        EXPECT_EQ(Text(res::kConfigDescription), "Bore");
        EXPECT_FALSE(form.IsChanged());
        EXPECT_EQ(Entries(), (std::vector<std::string>{"&1 " + first, "&2 " + second}));
    });
}

// A file that is gone says "File open error" and leaves the list; the form
// keeps what it holds and asks nothing.
TEST_F(ConfigFormPaths, EntryWhoseFileIsGoneLeavesTheList) {
    const std::string kept = PutConfig("kept.cfg");
    const std::string gone = PutConfig("gone.cfg");
    RunForm([&] {
        form.OpenFile(kept);
        form.OpenFile(gone);
        EnterEntry("30", "R", {kActual});
        fs::remove(gone);
        ExpectOpenError();
        Choose(0);
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(Entries(), std::vector<std::string>{"&1 " + kept});
        EXPECT_EQ(form.FileName(), gone);
        EXPECT_TRUE(form.IsChanged());
        EXPECT_EQ(form.EntryLines().size(), 2u);
    });
}

// Only files read or written join the list.
TEST_F(ConfigFormPaths, FileThatCouldNotBeReadIsNotListed) {
    RunForm([&] {
        ExpectOpenError();
        form.OpenFile(Path("missing.cfg"));
        EXPECT_TRUE(Entries().empty());
        EXPECT_FALSE(RecentMenu().Enabled);
    });
}

// Each dialog opens where it was last left; open and save apart.
TEST_F(ConfigFormPaths, OpenAndSaveDialogsOpenWhereEachWasLastLeft) {
    fs::create_directories(dir.Path() / "in");
    fs::create_directories(dir.Path() / "out");
    const std::string opened = PutConfig("in/a.cfg");
    RunForm([&] {
        services.ExpectFileOpen(kOpenRequest, {opened});
        form.Dispatch(res::kCmFileOpen);
        services.ExpectFileSave(kSaveRequest, {Path("out/b.cfg")});
        form.Dispatch(res::kCmFileSaveAs);
        services.ExpectFileOpen(InFolder(kOpenRequest, Path("in")), {});
        form.Dispatch(res::kCmFileOpen);
        services.ExpectFileSave(InFolder(kSaveRequest, Path("out")), {});
        form.Dispatch(res::kCmFileSaveAs);
        EXPECT_EQ(services.PendingExpectations(), 0u);
    });
}

// ---- Dropped files --------------------------------------------------------------

// A config file dropped on the form opens as File / Open opens it, through
// the change prompt; one other file is a data file whose features are
// imported; anything else is refused by the cursor and not taken.
TEST_F(ConfigFormPaths, DroppedConfigFileOpensThroughTheChangePrompt) {
    const std::string config = Put("Dropped.CFG", FileText("Radius", {std::string(k12Z)}));
    const std::string data = Put("part.dat", "ADR|\r\n");
    fs::create_directories(dir.Path() / "folder.cfg");
    RunForm([&] {
        EnterEntry("30", "R", {kActual});
        TWindowHandle list = form.Control(res::kConfigList);
        for (const std::vector<std::string>& refused : {std::vector<std::string>{data, data},
                                                        {config, config},
                                                        {Path("folder.cfg")},
                                                        {Path("gone.cfg")}}) {
            EXPECT_FALSE(testing::DragFiles(list, refused)) << refused.front();
            EXPECT_FALSE(testing::DropFiles(form.Window(), refused)) << refused.front();
        }
        EXPECT_EQ(form.FileName(), "Untitled");
        EXPECT_TRUE(form.IsChanged());

        services.ExpectMessage(kChangedText, "Information", TButtons::YesNoCancel, TIcon::Question,
                               TAnswer::Cancel);
        EXPECT_TRUE(testing::DropFiles(form.Control(res::kConfigDescription), {config}));
        EXPECT_EQ(form.FileName(), "Untitled");

        services.ExpectMessage(kChangedText, "Information", TButtons::YesNoCancel, TIcon::Question,
                               TAnswer::No);
        EXPECT_TRUE(testing::DropFiles(form.Window(), {config}));
        EXPECT_EQ(services.PendingExpectations(), 0u);
        EXPECT_EQ(form.FileName(), config);
        EXPECT_EQ(Text(res::kConfigDescription), "Radius");
        EXPECT_EQ(Entries(), std::vector<std::string>{"&1 " + config});
    });
}

TEST_F(ConfigFormPaths, DroppedDataFileOpensTheImportDialog) {
    const std::string data = Put("part.dat", "ADR|\r\n  10BORE 1              X      25.012\r\n");
    RunForm([&] {
        bool shown = false;
        testing::WhenModalOpens([&](TWindowHandle modal) {
            shown = testing::FormOf<TImportDialog>(modal) != nullptr;
            CloseWindow(modal);
        });
        EXPECT_TRUE(testing::DragFiles(form.Control(res::kConfigList), {data}));
        EXPECT_TRUE(testing::DropFiles(form.Window(), {data}));
        EXPECT_TRUE(shown);
        EXPECT_TRUE(form.EntryLines().empty());  // cancelled: nothing taken
        EXPECT_FALSE(form.IsChanged());
    });
}

}  // namespace
}  // namespace quelt::config_test
