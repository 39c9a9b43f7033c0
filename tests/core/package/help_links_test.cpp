// The help file: its links and pictures resolve, the forms' Help buttons find
// their sections, and every message a user can meet is explained.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/print_case.h"
#include "tests/support/test_files.h"

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

namespace fs = std::filesystem;

using quelt::testing_support::ReadBytes;

std::vector<std::string> Captures(const std::string& text, const std::regex& re) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it) {
        found.push_back((*it)[1].str());
    }
    return found;
}

// The text a reader sees: tags dropped, the few entities the file uses
// replaced, white space collapsed to single blanks.
std::string VisibleText(const std::string& html) {
    std::string text = std::regex_replace(html, std::regex("<[^>]*>"), " ");
    const std::pair<std::string_view, std::string_view> entities[] = {
        {"&quot;", "\""}, {"&#39;", "'"},  {"&lt;", "<"},
        {"&gt;", ">"},    {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        std::string::size_type at = 0;
        while ((at = text.find(entity, at)) != std::string::npos) {
            text.replace(at, entity.size(), plain);
            at += plain.size();
        }
    }
    std::string collapsed;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (blank && (collapsed.empty() || collapsed.back() == ' ')) continue;
        collapsed.push_back(blank ? ' ' : c);
    }
    return collapsed;
}

class HelpFile : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        path_ = QUELT_HELP_FILE;
        html_ = ReadBytes(path_);
    }

    static std::multiset<std::string> Anchors() {
        std::multiset<std::string> anchors;
        for (const char* re :
             {R"re(<a\s[^>]*\bname="([^"]*)")re", R"re(<[a-zA-Z0-9]+\s[^>]*\bid="([^"]*)")re"}) {
            for (auto& a : Captures(html_, std::regex(re, std::regex::icase))) anchors.insert(a);
        }
        return anchors;
    }

    static inline fs::path path_;
    static inline std::string html_;
};

TEST_F(HelpFile, IsThere) {
    ASSERT_TRUE(fs::is_regular_file(path_)) << path_;
    EXPECT_NE(html_.find("<html"), std::string::npos);
}

TEST_F(HelpFile, EveryInnerLinkHasItsAnchor) {
    const auto anchors = Anchors();
    const auto links = Captures(html_, std::regex(R"re(href="#([^"]*)")re", std::regex::icase));
    ASSERT_FALSE(links.empty()) << "the contents links to the sections";
    for (const auto& link : links) EXPECT_TRUE(anchors.contains(link)) << "#" << link;
}

TEST_F(HelpFile, NoAnchorNameStandsForTwoPlaces) {
    // A section's anchor carries its name twice, as name and id of one <a>;
    // any further copy is a second place with the same name.
    std::map<std::string, int> names, ids;
    for (auto& a :
         Captures(html_, std::regex(R"re(<a\s[^>]*\bname="([^"]*)")re", std::regex::icase)))
        ++names[a];
    for (auto& a : Captures(html_, std::regex(R"re(\bid="([^"]*)")re", std::regex::icase)))
        ++ids[a];
    for (const auto& [name, count] : names) EXPECT_EQ(count, 1) << "name=" << name;
    for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << "id=" << id;
}

TEST_F(HelpFile, PicturesAndFileLinksResolveToFilesBesideIt) {
    const fs::path dir = path_.parent_path();
    std::vector<std::string> targets =
        Captures(html_, std::regex(R"re(<img\s[^>]*\bsrc="([^"]*)")re", std::regex::icase));
    const std::size_t pictures = targets.size();
    for (auto& href :
         Captures(html_, std::regex(R"re(href="([^"#][^"]*)")re", std::regex::icase))) {
        if (std::regex_search(href, std::regex("^[a-zA-Z][a-zA-Z0-9+.-]*:"))) continue;  // a URL
        targets.push_back(href.substr(0, href.find('#')));
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto& target = targets[i];
        EXPECT_FALSE(fs::path(target).is_absolute()) << target;
        EXPECT_EQ(target.find('\\'), std::string::npos) << target;
        const fs::path file = dir / target;
        ASSERT_TRUE(fs::is_regular_file(file)) << target;
        if (i < pictures) {
            // The help window shows PNG pictures; say so by the bytes, not the name.
            EXPECT_EQ(ReadBytes(file).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << target;
        }
    }
}

struct Section {
    const char* anchor;
    const char* heading;  // words the heading right after the anchor must hold
};

void PrintTo(const Section& section, std::ostream* os) {
    *os << section.anchor;
}

constexpr Section kSections[] = {
    {"context-1", "Configuration form"}, {"context-2", "Process form"},
    {"context-3", "Config Adjust form"}, {"context-4", "Import Features dialog"},
    {"context-5", "Results window"},     {"context-6", "Options dialog"},
};

class HelpSection : public HelpFile, public testing::WithParamInterface<Section> {};

// The help window opens a form's section at its anchor (the help window
// goes by <a name>, a browser by id): both name the anchor right before that
// form's heading.
TEST_P(HelpSection, AnchorLeadsToTheFormsHeading) {
    const std::string anchor = GetParam().anchor;
    const std::string tag = "<a name=\"" + anchor + "\" id=\"" + anchor + "\"></a>";
    const auto at = html_.find(tag);
    ASSERT_NE(at, std::string::npos) << tag;
    std::smatch heading;
    const std::string rest = html_.substr(at + tag.size());
    ASSERT_TRUE(std::regex_search(rest, heading, std::regex(R"re(^<h([1-6])>([^<]*)</h\1>)re")))
        << "a heading follows " << tag << " at once";
    EXPECT_NE(heading[2].str().find(GetParam().heading), std::string::npos) << heading[0];
}

INSTANTIATE_TEST_SUITE_P(Forms, HelpSection, testing::ValuesIn(kSections), [](const auto& info) {
    std::string name = info.param.anchor;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// Every message box text, status text and command-line message a user can
// meet, as the program shows it (a line break in a box is a blank here).
constexpr const char* kMessages[] = {
    // Process form and batch run
    "Verifying Infomation",
    "No Config File Entered",
    "No Result File Entered",
    "No Files To Process",
    "Processing Config File . . .",
    "Error Processing Config File",
    "Error Opening Result File",
    "Couldn't Set Directory for File to Process",
    "Couldn't Find File to Process",
    "Error In Processing header for",
    "Continue?",
    "Error in processing header for",
    "Error Writing Result File",
    "Processing Stopped",
    "Processing Complete",
    "The Result File exists and is not a result file. Replace it?",
    // quelt-extract's own reasons and notes
    "is one of the data files",
    "is not a result file (--force replaces it)",
    "skipped: it is the result file",
    "no header line",
    "not a regular file",
    // Configuration form
    "No Address Item Entered",
    "No SY Value Entered",
    "At Least one Value item must be checked",
    "Entry Already Exists. Do you want to replace it?",
    "No Item Selected",
    "Are you sure you want to delete this item?",
    "File has Changed. Do you want to save your changes?",
    "No Records to Save",
    "File open error",
    "The Config File has changed since it was opened. Replace it?",
    "Untitled",
    "Too Many Entries: a Config File holds at most 9999",
    // Config Adjust form and quelt-adjust
    "No Start Number Entered",
    "Invalid Start Number Entered",
    "No End Number Entered",
    "Invalid End Number Entered",
    "No Amount Number Entered",
    "Invalid Amount Number Entered",
    "Start Value can not be larger than end value",
    "Could not find period in file name",
    "Could not open Temp File",
    "Could not open Config File",
    "Invalid address record in Config File",
    "Adjusted address record out of range",
    "Opening Files ...",
    "Processing Config File ...",
    "Searching for address record to Change ...",
    "Adjusting address record number ...",
    // Results window
    "Not a Result File",
    "Error Reading Result File",
    "Error Writing Chart File",
    "No program could be started for the result file",
    "Changed on disk: read again",
    "the table shows the file as read before",
    // A file named on quelt's command line
    "Neither a config file nor a result file",
    // Options dialog and quelt-extract --format
    "The options could not be saved in",
    "FORMAT must be one of csv|csv-decimal-comma|xlsx",
};

class HelpMessage : public HelpFile, public testing::WithParamInterface<const char*> {};

TEST_P(HelpMessage, IsExplained) {
    static const std::string text = VisibleText(html_);
    EXPECT_NE(text.find(GetParam()), std::string::npos) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Messages, HelpMessage, testing::ValuesIn(kMessages));

}  // namespace
