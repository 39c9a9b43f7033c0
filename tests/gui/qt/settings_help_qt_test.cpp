// The Qt backend's side of the services: where the settings file is looked
// for, the file dialog's filters as Qt's name filters, text and paths as
// QString, and the help viewer.

#include <filesystem>
#include <ostream>

#include <QCoreApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "platform/qt/file_filter.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/testing/qt_test.h"
#include "platform/qt/text.h"
#include "platform/settings.h"
#include "platform/testing/gui_test.h"
#include "tests/support/print_case.h"
#include "tests/support/test_files.h"

namespace quelt {
namespace {

// Parameters show as their case names in test listings.
using testing_support::PrintTo;

namespace fs = std::filesystem;

using testing_support::WriteBytes;

// ---- Settings search order --------------------------------------------------

// Points the XDG variables and HOME at a temporary folder for one test.
class SettingsSearch : public ::testing::Test {
  protected:
    // The old values are saved before the first qputenv, or TearDown would put back the test's own
    // folders. If the temporary folder can't be made, the assertion leaves saved_ empty and
    // TearDown then changes nothing.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = fs::path(dir_.path().toStdString());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "HOME"})
            saved_.emplace_back(name, qgetenv(name));
        qputenv("HOME", QByteArray::fromStdString((root_ / "home").string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((root_ / "config").string()));
        // Two folders in one list, separated by a colon: a is searched before b.
        qputenv("XDG_CONFIG_DIRS",
                QByteArray::fromStdString((root_ / "a").string() + ":" + (root_ / "b").string()));
    }
    void TearDown() override {
        // qgetenv gives a null array for a variable that was not set and an empty one for a
        // variable set to nothing; isNull keeps the two apart, so the first is removed again and
        // the second set to empty.
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    void Ini(const fs::path& folder, std::string_view value) {
        WriteBytes(folder / "Tamrel.ini", "[Application]\nHelpDir=" + std::string(value) + "\n");
    }
    // The folder of the running test program. Qt needs the application object to exist before it
    // can tell this.
    static fs::path ExeDir() {
        return fs::path(QCoreApplication::applicationDirPath().toStdString());
    }

    QTemporaryDir dir_;
    fs::path root_;
    // The names are string literals, so keeping bare pointers to them is enough.
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

// Compares the whole list, so an extra folder or a swapped pair fails too. For a program in /x/bin
// the last two entries are /x/etc/xdg and /x/bin.
TEST_F(SettingsSearch, FoldersInOrder) {
    const std::vector<fs::path> want = {root_ / "config", root_ / "a", root_ / "b",
                                        ExeDir().parent_path() / "etc" / "xdg", ExeDir()};
    EXPECT_EQ(SettingsFolders(), want);
}

// "relative/dir::" splits into one relative and two empty entries. None gives a folder, so the
// program's own etc/xdg moves up to directly behind the home default.
TEST_F(SettingsSearch, DefaultsWhenUnsetAndRelativeFoldersSkipped) {
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_DIRS", "relative/dir::");
    std::vector<fs::path> folders = SettingsFolders();
    ASSERT_GE(folders.size(), 3u);
    EXPECT_EQ(folders[0], root_ / "home" / ".config");
    EXPECT_EQ(folders[1], ExeDir().parent_path() / "etc" / "xdg");

    // An empty list counts as unset and brings in /etc/xdg, which the list of skipped entries
    // above did not do at this place.
    qputenv("XDG_CONFIG_DIRS", "");
    folders = SettingsFolders();
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders[1], fs::path("/etc/xdg"));
}

// The files are written from the last folder searched to the first, so each new one has to take
// over from the one before. This also shows that the search is made anew at each call. The lower
// case names in the last reading match the section and key whatever their case.
TEST_F(SettingsSearch, FirstFileFoundIsRead) {
    Ini(root_ / "b", "from-b");
    EXPECT_EQ(ReadSetting("Application", "HelpDir", ""), "from-b");
    Ini(root_ / "a", "from-a");
    EXPECT_EQ(ReadSetting("Application", "HelpDir", ""), "from-a");
    Ini(root_ / "config", "from-home");
    EXPECT_EQ(ReadSetting("application", "helpdir", ""), "from-home");
    EXPECT_EQ(FindSettingsFile(), root_ / "config" / "Tamrel.ini");
}

// The file in a is found first and lacks the key, so the default comes back although b has a
// value.
TEST_F(SettingsSearch, FileWithoutTheKeyStopsTheSearch) {
    WriteBytes(root_ / "a" / "Tamrel.ini", "[Other]\nX=1\n");
    Ini(root_ / "b", "from-b");
    EXPECT_EQ(ReadSetting("Application", "HelpDir", "DEF"), "DEF");
}

// The search also visits folders outside the temporary one, such as the program's own, so the test
// asks for a file name unlikely to exist there.
TEST_F(SettingsSearch, NoFileGivesTheDefault) {
    EXPECT_EQ(ReadSetting("Application", "HelpDir", "", "quelt-no-such-settings.ini"), "");
}

// ---- File dialog conversions -------------------------------------------------

struct TFilterCase {
    const char* Name;
    std::string_view Filter;
    std::vector<const char*> Want;
};

// The label is kept as it stands and the patterns are added in brackets, which is why "(*.cfg)"
// shows twice. "*.*" turns into "*", as it would otherwise ask for a dot in the name, and
// semicolons between patterns become spaces. A missing final bar loses no entry.
const TFilterCase kFilterCases[] = {
    {"Config",
     "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||",
     {"Config Files (*.cfg) (*.cfg)", "All Files (*.*) (*)"}},
    {"Result",
     "Test Files (*.txt)|*.txt|All Files (*.*)|*.*||",
     {"Test Files (*.txt) (*.txt)", "All Files (*.*) (*)"}},
    {"SeveralPatterns", "Texts|*.txt;*.TXT||", {"Texts (*.txt *.TXT)"}},
    {"WithoutClosingPair", "Data|*.dat|", {"Data (*.dat)"}},
    {"Empty", "", {}},
    {"OnlyClosingPair", "||", {}},
};

class FilterConversion : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(FilterConversion, GivesQtNameFilters) {
    QStringList want;
    for (const char* w : GetParam().Want) want << QString::fromUtf8(w);
    EXPECT_EQ(NameFiltersFromFilter(GetParam().Filter), want);
}

// GoogleTest requires the generated names to be unique within the suite and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(FileDialog, FilterConversion, ::testing::ValuesIn(kFilterCases),
                         quelt::testing_support::CaseName);

// ---- Text conversions --------------------------------------------------------

struct TContentCase {
    const char* Name;
    std::string_view Bytes;
    const char16_t* Want;
};

// C3 A9 is valid UTF-8 for U+00E9, while a lone E9 is not and is read as Latin-1. In the broken
// case C3 announces a second byte from 80 to BF, but "(" is 28, so C3 becomes U+00C3 by itself.
constexpr TContentCase kContentCases[] = {
    {"Ascii", "Part 1", u"Part 1"},
    {"Utf8", "Caf\xC3\xA9", u"Caf\u00E9"},
    {"Latin1", "Caf\xE9", u"Caf\u00E9"},
    {"BrokenUtf8IsLatin1", "\xC3(", u"\u00C3("},
    {"Empty", "", u""},
};

class ContentText : public ::testing::TestWithParam<TContentCase> {};

TEST_P(ContentText, DecodesUtf8OrLatin1) {
    EXPECT_EQ(QStringFromContent(GetParam().Bytes), QString::fromUtf16(GetParam().Want));
}

INSTANTIATE_TEST_SUITE_P(Text, ContentText, ::testing::ValuesIn(kContentCases),
                         quelt::testing_support::CaseName);

TEST(PathText, RoundTrips) {
    const std::string path = "/tmp/Caf\xC3\xA9 dir/f.dat";
    EXPECT_EQ(PathFromQString(QStringFromPath(path)), path);
}

// ---- Help viewer -------------------------------------------------------------

class HelpViewer : public ::testing::Test {
  protected:
    // Each topic follows another 61 paragraphs, so topic 3 has 183 above it and the anchors lie
    // well apart. The 200 at the end leave room to scroll the last topic up; without them the
    // scroll bar could stop short at its maximum.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        html_ = dir_.path().toStdString() + "/help.html";
        std::string body = "<html><body><h1>Contents</h1>";
        for (int n = 1; n <= 3; ++n) {
            body += "<p>" + std::string(2000, 'x') + "</p>";
            for (int i = 0; i < 60; ++i) body += "<p>filler</p>";
            body += "<h2><a name=\"context-" + std::to_string(n) + "\">Topic " + std::to_string(n) +
                    "</a></h2>";
        }
        for (int i = 0; i < 200; ++i) body += "<p>tail</p>";
        WriteBytes(html_, body + "</body></html>");
        // Records the address and reports success, so no desktop program starts during the tests.
        viewer_.OpenExternal = [this](const QUrl& url) {
            external_.push_back(url);
            return true;
        };
    }
    // Needs a window, so call it only after a Show that opened one; a file passed to OpenExternal
    // leaves Window() null.
    int Scroll() const { return viewer_.Window()->Browser()->verticalScrollBar()->value(); }

    QTemporaryDir dir_;
    std::string html_;
    THelpViewer viewer_;
    std::vector<QUrl> external_;
};

// Starts at topic 2 so that Contents has to scroll back, not merely stay at the top.
TEST_F(HelpViewer, ContentsAtTheTopContextsAtTheirAnchors) {
    viewer_.Show(html_, THelpCommand::Context, 2);
    ASSERT_NE(viewer_.Window(), nullptr);
    EXPECT_TRUE(viewer_.Window()->isVisible());
    EXPECT_EQ(viewer_.Window()->Anchor(), "context-2");
    viewer_.Show(html_, THelpCommand::Contents, 0);
    EXPECT_EQ(viewer_.Window()->Anchor(), "");
    EXPECT_EQ(Scroll(), 0);
    EXPECT_TRUE(viewer_.Window()->Message().isEmpty());

    // Starting from 0 requires even topic 1 to lie below the top, and each later topic further
    // down.
    int previous = 0;
    for (int n = 1; n <= 3; ++n) {
        viewer_.Show(html_, THelpCommand::Context, n);
        EXPECT_EQ(viewer_.Window()->Anchor(), QStringLiteral("context-%1").arg(n));
        EXPECT_GT(Scroll(), previous) << "context " << n;
        previous = Scroll();
    }
    EXPECT_TRUE(external_.empty());
}

TEST_F(HelpViewer, OneWindowForEveryRequest) {
    viewer_.Show(html_, THelpCommand::Contents, 0);
    // Used again after the close below, so closing may only hide the window, not delete it.
    THelpWindow* first = viewer_.Window();
    viewer_.Show(html_, THelpCommand::Context, 1);
    EXPECT_EQ(viewer_.Window(), first);
    // Closed by the user, it comes back at the next request.
    first->close();
    viewer_.Show(html_, THelpCommand::Context, 3);
    EXPECT_EQ(viewer_.Window(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->Anchor(), "context-3");
}

// The path stays the same while the content changes, so a viewer that skips loading a page already
// shown would fail here.
TEST_F(HelpViewer, FileReadAnewAtEachRequest) {
    viewer_.Show(html_, THelpCommand::Contents, 0);
    WriteBytes(html_, "<html><body><p>changed</p></body></html>");
    viewer_.Show(html_, THelpCommand::Contents, 0);
    EXPECT_TRUE(viewer_.Window()->Browser()->toPlainText().contains("changed"));
}

// The context number has no effect on such a file: the address carries no anchor, and no help
// window is created.
TEST_F(HelpViewer, OtherFilesGoToTheDesktopViewer) {
    const std::string pdf = dir_.path().toStdString() + "/help.pdf";
    WriteBytes(pdf, "%PDF-1.4");
    viewer_.Show(pdf, THelpCommand::Context, 2);
    ASSERT_EQ(external_.size(), 1u);
    EXPECT_EQ(external_[0], QUrl::fromLocalFile(QString::fromStdString(pdf)));
    EXPECT_EQ(viewer_.Window(), nullptr);
}

struct THelpMessageCase {
    const char* Name;
    const char* File;     // relative to the test folder; "" for an empty name
    const char* Content;  // nullptr: the file does not exist
    // Only a part of the message, so its wording can change as long as this stays in it.
    const char* MessageHas;
};

// With no file to name, the message names the settings file instead. missing.hlp is not HTML, yet
// it must be reported in the help window and not passed to OpenExternal.
constexpr THelpMessageCase kHelpMessages[] = {
    {"EmptyName", "", nullptr, "Tamrel.ini"},
    {"MissingHtml", "missing.html", nullptr, "missing.html"},
    {"MissingOther", "missing.hlp", nullptr, "missing.hlp"},
    {"EmptyFile", "empty.htm", "", "empty.htm"},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from HelpViewer.
class HelpMessages : public HelpViewer, public ::testing::WithParamInterface<THelpMessageCase> {};

TEST_P(HelpMessages, NameTheFileInTheHelpWindow) {
    const THelpMessageCase& c = GetParam();
    std::string file;
    // An empty name stays empty here; joined to the folder it would name the folder itself.
    if (*c.File) file = dir_.path().toStdString() + "/" + c.File;
    // Tests the pointer, not the text: "" still writes a file, of no bytes, while nullptr leaves
    // it missing.
    if (c.Content) WriteBytes(file, c.Content);
    viewer_.Show(file, THelpCommand::Contents, 0);
    ASSERT_NE(viewer_.Window(), nullptr);
    EXPECT_TRUE(viewer_.Window()->Message().contains(QString::fromUtf8(c.MessageHas)))
        << viewer_.Window()->Message().toStdString();
    // The message is the entire page, with nothing else around it.
    EXPECT_EQ(viewer_.Window()->Browser()->toPlainText(), viewer_.Window()->Message());
    EXPECT_TRUE(external_.empty());
}

INSTANTIATE_TEST_SUITE_P(Help, HelpMessages, ::testing::ValuesIn(kHelpMessages),
                         quelt::testing_support::CaseName);

}  // namespace
}  // namespace quelt
