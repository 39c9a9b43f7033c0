// The real services on Win32, as far as they can be worked without a
// person: message boxes and file dialogs answered through their windows,
// help handed to a stand-in for the browser, the wait cursor, the settings
// file read from the user's application data.

#include "platform/win32/win32_services.h"

#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_dialog.h"
#include "platform/frame_window.h"
#include "platform/settings.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"
#include "tests/gui/win32/win32_test_support.h"
#include "tests/support/print_case.h"
#include "tests/support/test_files.h"

namespace quelt::win32 {
namespace {

namespace fs = std::filesystem;
using testing::PressButton;
using testing::TWhenOpens;
using testing_support::PrintTo;
using testing_support::TScratchDir;

// What a message box shows, read from its window.
struct TBoxSeen {
    std::wstring Text;
    // Control ids in the order the child windows are walked, which is their z-order, so a test has
    // to sort them before it compares.
    std::vector<int> Buttons;
    // Stays 0 when no visible button has the default style.
    int DefaultButton = 0;
    // True once a visible static control of the icon type is found that really holds an image.
    bool Icon = false;
    HWND Owner = nullptr;
};

// Reads a box by walking its direct children and telling buttons from statics by their window
// class. It has to run while the box is open, so the tests call it from the callback, ahead of
// PressButton.
TBoxSeen Look(HWND box) {
    TBoxSeen seen;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        const int id = GetDlgCtrlID(child);
        // Hidden children are left out, so the result holds what a user could see and not what the
        // box merely contains.
        if (!IsWindowVisible(child)) continue;
        if (lstrcmpiW(name, L"Button") == 0) {
            seen.Buttons.push_back(id);
            // The button type is a number in the low bits of the style, not a flag, so the other
            // bits are masked off before the comparison.
            if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) seen.DefaultButton = id;
        } else if (lstrcmpiW(name, L"Static") == 0) {
            // A static is either the icon or text. The icon counts only if the control returns a
            // handle for it, and one found earlier stays found; of several non-empty texts the
            // last one wins.
            if ((style & SS_TYPEMASK) == SS_ICON)
                seen.Icon = seen.Icon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
            else if (!WindowTextOf(child).empty())
                seen.Text = WindowTextOf(child);
        }
    }
    seen.Owner = GetWindow(box, GW_OWNER);
    return seen;
}

// One box to open and one button to press in it. Press is the control id given to PressButton,
// Answer is what MessageBox must return for it, and the first id in Shown must be the default
// button, so the order of Shown matters.
struct TBoxCase {
    const char* Name;
    TButtons Buttons;
    TIcon Icon;
    int Press;
    TAnswer Answer;
    std::vector<int> Shown;
};

// The id pressed and the answer need not match by name: OkClosedByEscape presses IDCANCEL in a box
// whose one button is OK, and the answer is still TAnswer::Ok.
const TBoxCase kBoxCases[] = {
    {"OkWithoutIcon", TButtons::Ok, TIcon::None, IDOK, TAnswer::Ok, {IDOK}},
    {"OkClosedByEscape", TButtons::Ok, TIcon::Information, IDCANCEL, TAnswer::Ok, {IDOK}},
    {"YesNoAnsweredYes", TButtons::YesNo, TIcon::Question, IDYES, TAnswer::Yes, {IDYES, IDNO}},
    {"YesNoAnsweredNo", TButtons::YesNo, TIcon::Exclamation, IDNO, TAnswer::No, {IDYES, IDNO}},
    {"YesNoCancelCancelled",
     TButtons::YesNoCancel,
     TIcon::Stop,
     IDCANCEL,
     TAnswer::Cancel,
     {IDYES, IDNO, IDCANCEL}},
    {"YesNoCancelAnsweredNo",
     TButtons::YesNoCancel,
     TIcon::Question,
     IDNO,
     TAnswer::No,
     {IDYES, IDNO, IDCANCEL}},
};

class Win32MessageBox : public ::testing::TestWithParam<TBoxCase> {};

// MessageBox returns only after the box is closed. What the box shows is therefore gathered by a
// callback set up beforehand, and compared once the call has returned.
TEST_P(Win32MessageBox, ShowsItsTextButtonsAndIconAndAnswersTheButtonPressed) {
    const TBoxCase& c = GetParam();
    TWin32Services services;
    TFrameWindow owner(services, "Owner", nullptr);
    owner.Show();
    TBoxSeen seen;
    // Caption and text hold characters beyond ASCII as UTF-8: C3 A4 is U+00E4, and E2 80 94 is
    // U+2014, which must arrive in the box as a single UTF-16 unit.
    const TWhenOpens answer("Caption \xC3\xA4", [&](HWND box) {
        seen = Look(box);
        PressButton(box, c.Press);
    });
    const TAnswer got = services.MessageBox(owner.Window(), "Text \xE2\x80\x94 one",
                                            "Caption \xC3\xA4", c.Buttons, c.Icon);
    // Had the callback not run, `seen` would still be empty and the checks below would say nothing
    // about the box.
    ASSERT_TRUE(answer.Ran());
    EXPECT_EQ(got, c.Answer);
    EXPECT_EQ(seen.Text, L"Text \u2014 one");
    std::vector<int> buttons = seen.Buttons;
    std::sort(buttons.begin(), buttons.end());
    // A copy is sorted, because the order of c.Shown is needed below. For YesNoCancel the sorted
    // ids are 2, 6, 7 (IDCANCEL, IDYES, IDNO), while the first of Shown is IDYES, the default
    // button expected.
    std::vector<int> want = c.Shown;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(buttons, want);
    EXPECT_EQ(seen.DefaultButton, c.Shown.front());  // the first button
    EXPECT_EQ(seen.Icon, c.Icon != TIcon::None);
    EXPECT_EQ(seen.Owner, owner.Window());
}

INSTANTIATE_TEST_SUITE_P(Win32Services, Win32MessageBox, ::testing::ValuesIn(kBoxCases),
                         quelt::testing_support::CaseName);

// The file name field of the system's file dialog (a combo box on
// Windows, an edit in some versions).
HWND FileNameField(HWND dialog) {
    // The combo box is tried first and the edit second; a dialog with neither gives nullptr, which
    // TypeAndAccept reports as a failure.
    for (int id : {cmb13, edt1})
        if (HWND field = GetDlgItem(dialog, id)) return field;
    return nullptr;
}

std::vector<std::wstring> ComboItems(HWND combo) {
    std::vector<std::wstring> items;
    // On an error CB_GETCOUNT gives CB_ERR, which is -1, so the loop does not run and the list
    // comes back empty.
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // CB_GETLBTEXTLEN does not count the terminating null, yet CB_GETLBTEXT writes one; it
        // lands in the place a std::wstring keeps behind its last character.
        std::wstring text(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)),
                          L'\0');
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        items.push_back(text);
    }
    return items;
}

// Types `name` into the dialog's file name field and presses Open/Save.
std::function<void(HWND)> TypeAndAccept(const std::wstring& name) {
    // The name is captured by value because the returned function runs later, when the dialog
    // opens, and must not depend on the caller's string. It returns void, as ASSERT_NE requires.
    return [name](HWND dialog) {
        HWND field = FileNameField(dialog);
        ASSERT_NE(field, nullptr);
        SetWindowTextW(field, name.c_str());
        PressButton(dialog, IDOK);
    };
}

// Each test gets a fixture of its own, and with it its own scratch folder object and services.
// Requests name the folder through In, and the answers are compared with paths made the same way.
class Win32FileDialog : public ::testing::Test {
  protected:
    // An empty name gives the folder with a closing backslash, since joining a path with an empty
    // part adds the separator.
    std::string In(const std::string& name) const {
        return PathFromWide((dir_.Path() / name).wstring());
    }
    TScratchDir dir_;
    TWin32Services services_;
};

TEST_F(Win32FileDialog, OpenGivesTheChosenFileInTheRequestsFolder) {
    dir_.Put("part.cfg", "x");
    std::vector<std::wstring> filters;
    const TWhenOpens answer("Select Config File", [&](HWND dialog) {
        // The filter names are read before the dialog is accepted, as its controls are gone
        // afterwards.
        filters = ComboItems(GetDlgItem(dialog, cmb1));
        TypeAndAccept(L"part.cfg")(dialog);
    });
    // The request's filter is a row of name and pattern pairs, parted by `|` and closed by `||`.
    // The combo box must list just the names, so the two pairs give two items.
    const std::optional<std::string> chosen = services_.FileOpen(
        nullptr, {"Select Config File", "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||", "cfg",
                  kHideReadOnly | kPathMustExist | kFileMustExist, In("")});
    ASSERT_TRUE(answer.Ran());
    EXPECT_EQ(chosen, In("part.cfg"));
    EXPECT_EQ(filters, (std::vector<std::wstring>{L"Config Files (*.cfg)", L"All Files (*.*)"}));
}

// Several files give the folder and the names, those with a blank quoted.
TEST_F(Win32FileDialog, MultipleSelectionGivesTheFolderAndTheNames) {
    dir_.Put("a.dat", "1");
    dir_.Put("b c.dat", "2");
    // The quotes mark where each name begins and ends, which a name with a blank such as `b c.dat`
    // needs.
    const TWhenOpens answer("Select Data Files", TypeAndAccept(L"\"a.dat\" \"b c.dat\""));
    const std::optional<std::string> chosen =
        services_.FileOpen(nullptr, {"Select Data Files", "Data Files (*.dat)|*.dat||", "dat",
                                     kMultiSelect | kFileMustExist | kHideReadOnly, In("")});
    ASSERT_TRUE(answer.Ran());
    const std::string folder = In("");
    // In("") ends in a backslash. It is cut off so that the names can be joined with exactly one:
    // `C:\x\` becomes `C:\x`, and then `C:\x\a.dat`.
    const std::string bare = folder.ends_with('\\') ? folder.substr(0, folder.size() - 1) : folder;
    EXPECT_EQ(chosen, FormatFileSelection({bare + "\\a.dat", bare + "\\b c.dat"}));
}

TEST_F(Win32FileDialog, SaveAddsTheDefaultExtensionAndCancelGivesNothing) {
    // The name is typed without an extension, so the request's `txt` must turn `result` into
    // `result.txt`.
    const TWhenOpens answer("Save Result", TypeAndAccept(L"result"));
    const std::optional<std::string> chosen = services_.FileSave(
        nullptr, {"Save Result", "Text Files (*.txt)|*.txt||", "txt", kOverwritePrompt, In("")});
    ASSERT_TRUE(answer.Ran());
    EXPECT_EQ(chosen, In("result.txt"));

    // The second dialog is left by Cancel, which must come back as nullopt and not as an empty
    // path.
    const TWhenOpens cancel("Save Result", [](HWND dialog) { PressButton(dialog, IDCANCEL); });
    EXPECT_EQ(services_.FileSave(nullptr, {"Save Result", "", "", 0, In("")}), std::nullopt);
    EXPECT_TRUE(cancel.Ran());
}

// A folder that is gone: the dialog opens in the current folder.
TEST_F(Win32FileDialog, MissingFolderOpensInTheCurrentFolder) {
    std::error_code ec;
    const fs::path before = fs::current_path(ec);
    // With the scratch folder as the current one, the path of the chosen file tells where the
    // dialog opened. The folder `gone` that the request names is never created.
    fs::current_path(dir_.Path(), ec);
    const TWhenOpens answer("Save Result", TypeAndAccept(L"here.txt"));
    const std::optional<std::string> chosen =
        services_.FileSave(nullptr, {"Save Result", "", "", 0, In("gone")});
    // Put back before the assertions: a failed ASSERT leaves the test at once and would keep the
    // process in the scratch folder for the tests that follow.
    fs::current_path(before, ec);
    ASSERT_TRUE(answer.Ran());
    EXPECT_EQ(chosen, In("here.txt"));
}

// Makes a string that keeps the nulls written inside a literal, where the usual constructor would
// stop at the first. N counts the literal's own terminator, so N - 1 drops that one alone:
// L"Data\0*.dat\0\0" has N = 13 and gives 12 characters.
template <std::size_t N>
std::wstring WithNuls(const wchar_t (&text)[N]) {
    return std::wstring(text, N - 1);
}

struct TFilterCase {
    const char* Name;
    const char* Filter;
    std::wstring System;
};

// Each `|` becomes a null and the list ends in two of them, even where the filter lacks its
// closing `||`. An empty filter stays empty and does not become a list of nulls.
const TFilterCase kFilterCases[] = {
    {"TwoPairs", "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||",
     WithNuls(L"Config Files (*.cfg)\0*.cfg\0All Files (*.*)\0*.*\0\0")},
    {"SeveralPatterns", "Results|*.txt;*.csv||", WithNuls(L"Results\0*.txt;*.csv\0\0")},
    {"WithoutTheClosingPair", "Data|*.dat", WithNuls(L"Data\0*.dat\0\0")},
    {"None", "", L""},
};

class Win32FileFilter : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(Win32FileFilter, BecomesTheSystemsFilter) {
    // Strings are compared by their full length here, so the nulls inside and at the end count as
    // well.
    EXPECT_EQ(SystemFileFilter(GetParam().Filter), GetParam().System);
}

INSTANTIATE_TEST_SUITE_P(Win32Services, Win32FileFilter, ::testing::ValuesIn(kFilterCases),
                         quelt::testing_support::CaseName);

TEST(Win32FileUrl, PathsBecomeFileUrlsWithTheirAnchor) {
    EXPECT_EQ(FileUrl("C:\\help\\quelt.html", ""), L"file:///C:/help/quelt.html");
    // A `#` or `%` that belongs to the file name must be encoded, as `%23` and `%25`; left bare,
    // the first would start the anchor and the second an escape. The one bare `#` is the one
    // before the anchor.
    EXPECT_EQ(FileUrl("C:\\a b\\#1%.html", "context-3"),
              L"file:///C:/a%20b/%231%25.html#context-3");
    // For a network path the server takes the host's place, so two slashes follow `file:` instead
    // of three.
    EXPECT_EQ(FileUrl("\\\\server\\share\\h.htm", ""), L"file://server/share/h.htm");
}

TEST(Win32FileSelection, OneFileIsItsPathSeveralAreFolderAndNames) {
    // The literal's own terminator follows the written null, which makes the double null that ends
    // a selection. A lone string is a whole path; where more follow, the first is the folder and
    // the rest are names in it.
    EXPECT_EQ(PathsOfSelection(L"C:\\data\\a.dat\0"), std::vector<std::string>{"C:\\data\\a.dat"});
    EXPECT_EQ(PathsOfSelection(L"C:\\data\0a.dat\0b.dat\0"),
              (std::vector<std::string>{"C:\\data\\a.dat", "C:\\data\\b.dat"}));
    // A drive's root already ends in a backslash, so no second one may be put before the names.
    EXPECT_EQ(PathsOfSelection(L"C:\\\0a.dat\0\u00E4.dat\0"),
              (std::vector<std::string>{"C:\\a.dat", "C:\\\xC3\xA4.dat"}));
    EXPECT_TRUE(PathsOfSelection(L"\0").empty());
}

// Help: an HTML file opens in the browser at the topic's anchor; another
// file as a whole; a file that cannot be shown gets a box naming it.
class Win32Help : public ::testing::Test {
  protected:
    void SetUp() override {
        services_.OpenHelp = [this](HWND, const std::wstring& target, bool url) {
            opened_.push_back(target);
            urls_.push_back(url);
            return opens_;
        };
    }
    TScratchDir dir_;
    TWin32Services services_;
    std::vector<std::wstring> opened_;
    std::vector<bool> urls_;
    bool opens_ = true;
};

TEST_F(Win32Help, HtmlFileOpensAtItsTopicAndOtherFilesWhole) {
    // Named through UTF-16, as the user's files are.
    const fs::path htmlPath = dir_.Path() / L"help dir" / L"qu\u00E9lt.html";
    testing_support::WriteBytes(htmlPath, "<p>");
    const std::string html = PathFromWide(htmlPath.wstring());
    const std::string pdf = dir_.Put("manual.PDF", "%PDF");
    services_.Help(nullptr, html, THelpCommand::Context, 2);
    services_.Help(nullptr, html, THelpCommand::Contents, 0);
    // A topic is given here too, but it must be dropped: the file is no HTML, so its plain path is
    // passed and not a URL.
    services_.Help(nullptr, pdf, THelpCommand::Context, 3);
    ASSERT_EQ(opened_.size(), 3u);
    EXPECT_EQ(opened_[0], FileUrl(html, "context-2"));
    EXPECT_TRUE(opened_[0].starts_with(L"file:///")) << Utf8FromWide(opened_[0]);
    // Blanks and letters beyond ASCII percent-encoded as UTF-8, as browsers
    // read file URLs.
    EXPECT_TRUE(opened_[0].ends_with(L"/help%20dir/qu%C3%A9lt.html#context-2"))
        << Utf8FromWide(opened_[0]);
    EXPECT_EQ(opened_[1], FileUrl(html, ""));
    EXPECT_EQ(opened_[1].find(L'#'), std::wstring::npos);
    EXPECT_EQ(opened_[2], WideFromPath(pdf));
    EXPECT_EQ(urls_, (std::vector<bool>{true, true, false}));
}

TEST_F(Win32Help, FileThatCannotBeShownGetsAMessageNamingIt) {
    const std::string empty = dir_.Put("empty.html", "");
    const std::string missing = (dir_.Path() / "missing.html").string();
    const std::string fine = dir_.Put("fine.html", "<p>");
    struct TCase {
        std::string File;
        std::wstring Message;
        bool Opens = true;
    };
    const TCase cases[] = {
        {"", L"No help file is named in Tamrel.ini."},
        {missing, L"The help file \"" + WideFromPath(missing) + L"\" cannot be opened."},
        {empty, L"The help file \"" + WideFromPath(empty) + L"\" is empty."},
        {fine, L"No viewer could open the help file \"" + WideFromPath(fine) + L"\".", false},
    };
    for (const TCase& c : cases) {
        opens_ = c.Opens;
        // Declared inside the loop, so a message left from an earlier case cannot pass for this
        // one's.
        std::wstring shown;
        const TWhenOpens answer("Help", [&](HWND box) {
            shown = Look(box).Text;
            PressButton(box, IDOK);
        });
        services_.Help(nullptr, c.File, THelpCommand::Context, 1);
        EXPECT_TRUE(answer.Ran()) << c.File;
        EXPECT_EQ(shown, c.Message) << c.File;
    }
}

TEST(Win32WaitCursor, CallsNest) {
    TWin32Services services;
    EXPECT_EQ(WaitCursorDepth(), 0);
    {
        const TWaitCursor outer(services);
        {
            const TWaitCursor inner(services);
            EXPECT_EQ(WaitCursorDepth(), 2);
            EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
        }
        // The inner object has ended its wait, but the outer one still holds its own, so the depth
        // is 1 and the wait cursor must stay.
        EXPECT_EQ(WaitCursorDepth(), 1);
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    }
    EXPECT_EQ(WaitCursorDepth(), 0);
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    services.EndWaitCursor();  // one too many changes nothing
    EXPECT_EQ(WaitCursorDepth(), 0);
}

// The settings file is found in quelt's folder of the user's application
// data first (the test's main points APPDATA at a folder of its own).
TEST(Win32Settings, ReadFromTamrelIniInTheUsersApplicationData) {
    const fs::path appData(WideFromPath(RoamingAppDataFolder()));
    // Without this stop, an empty folder would make the path below a relative one, and the test
    // would write into the current folder.
    ASSERT_FALSE(appData.empty());
    const std::vector<fs::path> folders = SettingsFolders();
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), appData / "quelt");
    testing_support::WriteBytes(appData / "quelt" / "Tamrel.ini",
                                "[Application]\r\nHelpDir=C:\\help\\quelt.html\r\n");
    TWin32Services services;
    // Section and key are asked for in another case than the file has them, and must still be
    // found.
    EXPECT_EQ(services.ReadSetting("application", "HELPDIR", ""), "C:\\help\\quelt.html");
    EXPECT_EQ(services.ReadSetting("Application", "Missing", "none"), "none");
    // The same services object answers with the default after the file is gone, so a value read
    // earlier must not be kept.
    fs::remove(appData / "quelt" / "Tamrel.ini");
    EXPECT_EQ(services.ReadSetting("Application", "HelpDir", ""), "");
}

}  // namespace
}  // namespace quelt::win32
