// TPage: a child window built from a template, its controls reached by id as
// on a dialog, the edges that follow the page's when it is resized, and the
// canvas control kind.

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/page.h"
#include "platform/qt/canvas_widget.h"
#include "platform/qt/control_cast.h"
#include "platform/qt/dlu.h"
#include "platform/table.h"

namespace quelt {
namespace {

enum : int { kLine = 11, kBox = 12, kList = 13, kButton = 14, kTable = 15, kCanvas = 16 };

using K = TControlKind;
// A line that grows sideways, a button that moves with the right edge, a
// table and a canvas that fill what is left, and a check box and a list
// that stay where they are.
constexpr TControlTemplate kControls[] = {
    {K::Static, kLine, "", {4, 4, 150, 9}, kGrowRight, {}, "Line"},
    {K::CheckBox, kBox, "&Box", {4, 16, 60, 10}, kTabStop},
    {K::DropDownList, kList, "", {70, 16, 60, 13}, kTabStop, "List"},
    {K::PushButton, kButton, "Go", {160, 4, 36, 14}, kTabStop | kMoveRight},
    {K::Table, kTable, "", {4, 32, 192, 40}, kTabStop | kGrowRight | kGrowDown, "Table"},
    {K::Canvas, kCanvas, "", {4, 76, 192, 80}, kGrowRight | kGrowDown, "Canvas"},
};
constexpr TDialogTemplate kTemplate = {
    .Number = 900,
    .Caption = "",
    .Rect = {0, 0, 200, 160},
    .FontName = {},
    .PointSize = 0,
    .Style = 0,
    .Menu = nullptr,
    .Controls = kControls,
};

class Page : public ::testing::Test {
  protected:
    Page() : page(&parent, kTemplate), dlu(page.Handle()->font()) {}
    QRect Rect(int id) const { return page.Control(id)->geometry(); }

    QWidget parent;
    TPage page;
    TDluConverter dlu;
};

TEST_F(Page, ControlsStandWhereTheTemplatePutsThem) {
    EXPECT_EQ(page.Handle()->parentWidget(), &parent);
    EXPECT_EQ(page.Handle()->size(), QSize(dlu.X(200), dlu.Y(160)));
    for (const TControlTemplate& c : kControls)
        EXPECT_EQ(Rect(c.Id), dlu.Rect(c.Rect)) << "control " << c.Id;
    EXPECT_EQ(page.Control(kList)->accessibleName(), "List");
    // The tab stops take the focus from the TAB key, in template order; the
    // rest only from clicks, or never.
    EXPECT_EQ(page.Control(kBox)->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(page.Control(kBox)->nextInFocusChain(), page.Control(kList));
    EXPECT_EQ(page.Control(kTable)->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(page.Control(kLine)->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(page.Control(kCanvas)->focusPolicy(), Qt::NoFocus);
}

struct TResizeCase {
    const char* Name;
    int Dx, Dy;  // pixels the page grows by
};

class PageResized : public Page, public ::testing::WithParamInterface<TResizeCase> {};

TEST_P(PageResized, EdgesFollowThePagesAsTheirStylesSay) {
    const auto [name, dx, dy] = GetParam();
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    page.Handle()->resize(dlu.X(200) + dx, dlu.Y(160) + dy);
    const auto moved = [&](int id) { return dlu.Rect(kControls[id - kLine].Rect); };
    EXPECT_EQ(Rect(kLine), moved(kLine).adjusted(0, 0, dx, 0));
    EXPECT_EQ(Rect(kBox), moved(kBox));
    EXPECT_EQ(Rect(kList), moved(kList));
    EXPECT_EQ(Rect(kButton), moved(kButton).translated(dx, 0));
    EXPECT_EQ(Rect(kTable), moved(kTable).adjusted(0, 0, dx, dy));
    EXPECT_EQ(Rect(kCanvas), moved(kCanvas).adjusted(0, 0, dx, dy));
}

const TResizeCase kResizeCases[] = {
    {"Larger", 120, 80},
    {"Smaller", -30, -10},
    {"WiderOnly", 50, 0},
};
INSTANTIATE_TEST_SUITE_P(Page, PageResized, ::testing::ValuesIn(kResizeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Page, ControlsAnswerByIdAndClicksReachTheirHandlers) {
    std::vector<int> ran;
    page.Bind(kBox, [&] { ran.push_back(kBox); });
    page.Bind(kList, [&] { ran.push_back(kList); });
    page.SetText(kLine, "3 rows");
    EXPECT_EQ(page.GetText(kLine), "3 rows");
    page.SetItems(kList, {"one", "two"});
    page.SetSelIndex(kList, 1);
    EXPECT_EQ(page.GetSelIndex(kList), 1);
    EXPECT_EQ(page.ControlAs<QComboBox>(kList)->currentText(), "two");
    page.SetCheck(kBox, true);  // the program's own change runs nothing
    EXPECT_TRUE(page.IsChecked(kBox));
    EXPECT_TRUE(ran.empty());
    page.ControlAs<QCheckBox>(kBox)->click();
    EXPECT_FALSE(page.IsChecked(kBox));
    emit page.ControlAs<QComboBox>(kList)->activated(0);
    EXPECT_EQ(ran, (std::vector<int>{kBox, kList}));
    page.Enable(kButton, false);
    EXPECT_FALSE(page.IsEnabled(kButton));
    EXPECT_NE(page.TableOf(kTable), nullptr);
    EXPECT_EQ(page.TableOf(kLine), nullptr);
}

// A canvas control is the canvas maker's view, reached by id; other ids
// have none.
TEST_F(Page, TheCanvasKindByItsId) {
    const TCanvasControl canvas = page.CanvasOf(kCanvas);
    ASSERT_NE(canvas.View, nullptr);
    EXPECT_EQ(canvas.Handle, page.Control(kCanvas));
    EXPECT_NE(dynamic_cast<TCanvasWidget*>(canvas.Handle), nullptr);
    EXPECT_EQ(page.CanvasOf(kTable).View, nullptr);
    EXPECT_EQ(page.CanvasOf(999).Handle, nullptr);

    // It shows what it is given: a filled rectangle, saved as a picture.
    class TFill : public platform::TDrawing {
      public:
        void Paint(platform::TCanvas& canvas) const override {
            const platform::TSize size = canvas.Size();
            canvas.FillRect({0, 0, size.Width, size.Height}, platform::TColor{200, 0, 0});
        }
        std::string TipAt(platform::TPoint) const override { return {}; }
    } fill;
    canvas.View->SetDrawing(&fill);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    const QImage shown = canvas.Handle->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(200, 0, 0));
    canvas.View->SetDrawing(nullptr);
}

TEST(PageLife, GoingTakesItsWindowAlongAndItsParentMayGoFirst) {
    QWidget parent;
    auto page = std::make_unique<TPage>(&parent, kTemplate);
    EXPECT_EQ(parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
    page.reset();
    EXPECT_TRUE(parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());

    auto parentFirst = std::make_unique<QWidget>();
    TPage orphan(parentFirst.get(), kTemplate);
    parentFirst.reset();  // the page's window went with it; the object still goes quietly
}

}  // namespace
}  // namespace quelt
