// The help file in the program's own help window: each help request shows
// the right section at the top of the window, and every picture loads.
#include <gtest/gtest.h>

#include <ostream>

#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include "platform/qt/help_viewer.h"
#include "platform/qt/testing/qt_test.h"
#include "platform/testing/gui_test.h"
#include "tests/support/print_case.h"

namespace {

using quelt::testing_support::PrintTo;

using quelt::THelpCommand;
using quelt::THelpViewer;

// The text of the first non-empty block at the top of the browser's view.
QString TopHeading(QTextBrowser& browser) {
    QTextBlock block = browser.cursorForPosition(QPoint(4, 4)).block();
    while (block.isValid() && block.text().trimmed().isEmpty()) block = block.next();
    return block.text();
}

struct Request {
    const char* Name;
    THelpCommand command;
    int context;
    const char* heading;  // words of the heading the window must show first
};

constexpr Request kRequests[] = {
    {"Contents", THelpCommand::Contents, 0, "quelt Help"},
    {"ConfigurationForm", THelpCommand::Context, 1, "The Configuration form"},
    {"ProcessForm", THelpCommand::Context, 2, "The Process form"},
    {"ConfigAdjustForm", THelpCommand::Context, 3, "The Config Adjust form"},
};

class HelpWindow : public testing::TestWithParam<Request> {};

TEST_P(HelpWindow, ShowsTheSectionAtTheTop) {
    const Request& r = GetParam();
    THelpViewer viewer;
    // A request after another must move the view too, so ask for the last
    // section first.
    viewer.Show(QUELT_BUILD_HELP_FILE, THelpCommand::Context, 3);
    viewer.Show(QUELT_BUILD_HELP_FILE, r.command, r.context);
    ASSERT_NE(viewer.Window(), nullptr);
    ASSERT_TRUE(viewer.Window()->Message().isEmpty()) << viewer.Window()->Message().toStdString();
    QTextBrowser& browser = *viewer.Window()->Browser();
    quelt::testing::PumpEvents(50);
    if (r.command == THelpCommand::Contents) {
        EXPECT_EQ(browser.verticalScrollBar()->value(), 0);
    }
    EXPECT_TRUE(TopHeading(browser).contains(QString::fromUtf8(r.heading)))
        << TopHeading(browser).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Requests, HelpWindow, testing::ValuesIn(kRequests),
                         quelt::testing_support::CaseName);

TEST(HelpWindowPictures, EveryPictureLoads) {
    THelpViewer viewer;
    viewer.Show(QUELT_BUILD_HELP_FILE, THelpCommand::Contents, 0);
    ASSERT_NE(viewer.Window(), nullptr);
    QTextBrowser& browser = *viewer.Window()->Browser();

    QFile file(QString::fromUtf8(QUELT_BUILD_HELP_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    int pictures = 0;
    auto it = QRegularExpression(QStringLiteral("<img[^>]*src=\"([^\"]+)\"")).globalMatch(html);
    while (it.hasNext()) {
        const QString src = it.next().captured(1);
        ++pictures;
        // The window resolves a picture against the help file, as it draws it.
        const QVariant data = browser.loadResource(QTextDocument::ImageResource, QUrl(src));
        EXPECT_FALSE(data.toByteArray().isEmpty()) << src.toStdString();
    }
    EXPECT_GT(pictures, 0);
}

}  // namespace
