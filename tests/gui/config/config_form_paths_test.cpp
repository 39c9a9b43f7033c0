// The Configuration form's paths: File / Recent Files with the last eight
// files opened or saved, the open and save dialogs, each opening where it
// was last left, and config files dropped on the form.

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <string>
#include <vector>

#include "config/form/import_dialog.h"
#include "config_form_fixture.h"
#include "platform/qt/menu.h"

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
    QAction* RecentMenu() const {
        return FindMenuAction(*form.Window()->findChild<QMenuBar*>(), res::kCmFileRecent);
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> texts;
        for (QAction* entry : RecentMenu()->menu()->actions())
            texts.push_back(Utf8FromQString(entry->text()));
        return texts;
    }
    void Choose(int index) const { RecentMenu()->menu()->actions().at(index)->trigger(); }
    void ExpectOpenError() {
        services.ExpectMessage("File open error", "Error", TButtons::Ok, TIcon::None, TAnswer::Ok);
    }
};

TEST_F(ConfigFormPaths, LastEightOpenedOrSavedMostRecentFirst) {
    std::vector<std::string> files;
    for (int i = 1; i <= 9; ++i) files.push_back(PutConfig("c" + std::to_string(i) + ".cfg"));
    RunForm([&] {
        ASSERT_NE(RecentMenu(), nullptr);
        EXPECT_EQ(Utf8FromQString(RecentMenu()->text()), "&Recent Files");
        EXPECT_FALSE(RecentMenu()->isEnabled());
        for (const std::string& file : files) form.OpenFile(file);
        services.ExpectFileSave(kSaveRequest, {Path("saved & kept.cfg")});
        form.Dispatch(res::kCmFileSaveAs);
        EXPECT_TRUE(RecentMenu()->isEnabled());
        std::vector<std::string> want = {"&1 " + dir.Text() + "/saved && kept.cfg"};
        for (int i = 9; i >= 3; --i)
            want.push_back("&" + std::to_string(11 - i) + " " + files[i - 1]);
        EXPECT_EQ(Entries(), want);
    });
    // The list is the user's, not the form's: a new form shows it too.
    TConfig other{services, nullptr};
    testing::ExecuteWith(other, [&] {
        QAction* menu = FindMenuAction(*other.Window()->findChild<QMenuBar*>(), res::kCmFileRecent);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->menu()->actions().size(), 8);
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
        EXPECT_FALSE(RecentMenu()->isEnabled());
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
        QWidget* list = form.Control(res::kConfigList);
        for (const std::vector<std::string>& refused : {std::vector<std::string>{data, data},
                                                        {config, config},
                                                        {Path("folder.cfg")},
                                                        {Path("gone.cfg")}}) {
            const auto drag = testing::FileDrag(refused);
            EXPECT_FALSE(testing::DragOnto(list, *drag)) << refused.front();
            EXPECT_FALSE(testing::DropOnto(form.Window(), *drag)) << refused.front();
        }
        EXPECT_EQ(form.FileName(), "Untitled");
        EXPECT_TRUE(form.IsChanged());

        services.ExpectMessage(kChangedText, "Information", TButtons::YesNoCancel, TIcon::Question,
                               TAnswer::Cancel);
        const auto drag = testing::FileDrag({config});
        EXPECT_TRUE(testing::DropOnto(Edit(res::kConfigDescription), *drag));
        EXPECT_EQ(form.FileName(), "Untitled");

        services.ExpectMessage(kChangedText, "Information", TButtons::YesNoCancel, TIcon::Question,
                               TAnswer::No);
        EXPECT_TRUE(testing::DropOnto(form.Window(), *drag));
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
        testing::WhenModalOpens([&](QWidget* modal) {
            shown = testing::FormOf<TImportDialog>(modal) != nullptr;
            modal->close();
        });
        const auto drag = testing::FileDrag({data});
        EXPECT_TRUE(testing::DragOnto(form.Control(res::kConfigList), *drag));
        EXPECT_TRUE(testing::DropOnto(form.Window(), *drag));
        EXPECT_TRUE(shown);
        EXPECT_TRUE(form.EntryLines().empty());  // cancelled: nothing taken
        EXPECT_FALSE(form.IsChanged());
    });
}

}  // namespace
}  // namespace quelt::config_test
