// The chart canvas on Win32: what a drawing draws through GDI+ shows in the
// view's pixels and in the PNG it saves (read back with GDI+), text has a
// measured size, clipping cuts drawing off, and the view asks the drawing
// for its tip as the pointer moves.

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include <windows.h>

#include <objidl.h>  // before gdiplus.h, which needs it

#include <gdiplus.h>

#include "platform/canvas.h"
#include "platform/canvas_view.h"
#include "platform/win32/complex_controls.h"
#include "tests/gui/win32/test_window.h"

namespace quelt {
namespace {

using platform::TCanvas;
using platform::TColor;
using platform::TFont;
using platform::TLineStyle;
using platform::TPoint;
using platform::TRect;
using platform::TSize;
using testing::Pump;
using testing::TPixels;
using testing::TTestWindow;

// The checks below spell this colour again as RGB(0, 0, 200), so both must change together.
constexpr TColor kBlue{0, 0, 200};
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A drawing whose content each test supplies as a function. The view calls back into it: Paint
// runs that function on the canvas, and TipAt notes each point it is asked about, so a test can
// check the calls afterwards.
class TDrawingOf : public platform::TDrawing {
  public:
    std::function<void(TCanvas&)> Draw;
    // Mutable because TipAt is const and still has to record its calls.
    mutable std::vector<TPoint> tipsAsked;
    void Paint(TCanvas& canvas) const override {
        // A test that sets no function still has a valid drawing, one that paints nothing; calling
        // an empty std::function would throw.
        if (Draw) Draw(canvas);
    }
    std::string TipAt(TPoint point) const override {
        tipsAsked.push_back(point);
        return point.X < 100 ? "left half" : "";
    }
};

// Gives each test a fresh 200 by 120 canvas in a larger window, with `drawing` already attached. A
// test sets drawing.Draw, calls Repaint and then reads the control's pixels.
class CanvasControl : public ::testing::Test {
  protected:
    void SetUp() override {
        handle = MakeCanvasControl(window, 4, {0, 0, 200, 120}, "charts");
        // A fatal failure here keeps gtest from running the test body, which would otherwise use a
        // null view.
        ASSERT_NE(handle, nullptr);
        view = CanvasOfControl(handle);
        view->SetDrawing(&drawing);
        Pump();
    }

    // The pixels of a PNG file, read back with GDI+.
    static std::vector<COLORREF> ReadPng(const std::filesystem::path& file, int& width) {
        Gdiplus::Bitmap image(file.wstring().c_str());
        width = static_cast<int>(image.GetWidth());
        std::vector<COLORREF> pixels;
        // Row by row, so pixel (x, y) ends up at index y * width + x. The checks on the saved file
        // rely on this order.
        for (UINT y = 0; y < image.GetHeight(); ++y)
            for (UINT x = 0; x < image.GetWidth(); ++x) {
                Gdiplus::Color c;
                image.GetPixel(static_cast<INT>(x), static_cast<INT>(y), &c);
                pixels.push_back(RGB(c.GetR(), c.GetG(), c.GetB()));
            }
        return pixels;
    }

    TTestWindow window{400, 300};
    TDrawingOf drawing;
    HWND handle = nullptr;
    platform::TCanvasView* view = nullptr;
};

TEST_F(CanvasControl, ShowsWhatTheDrawingDrawsAndSavesItAsPng) {
    drawing.Draw = [](TCanvas& canvas) {
        // Runs while the view paints: the drawing must see the control's own size, not that of the
        // window around it.
        EXPECT_EQ(canvas.Size(), (TSize{200, 120}));
        canvas.Line({10, 20}, {190, 20}, kBlue, 1, TLineStyle::Solid);
        canvas.Line({10, 60}, {190, 60}, kBlue, 1, TLineStyle::Dashed);
        canvas.Marker({50, 100}, platform::TMarker::Circle, 10, {200, 0, 0});
        canvas.StrokeRect({120, 80, 40, 30}, {0, 0, 0}, 1);
    };
    view->Repaint();
    const TPixels pixels(handle);
    EXPECT_EQ(pixels.At(100, 20), RGB(0, 0, 200)) << "a sharp solid line";
    EXPECT_EQ(pixels.At(100, 40), kWhite);
    int gaps = 0;
    // Looks at 176 pixels along the dashed line. A solid line would give 0 gaps and a missing one
    // 176, so the bounds 20 and 150 rule out both.
    for (int x = 12; x < 188; ++x) gaps += pixels.At(x, 60) == kWhite;
    EXPECT_GT(gaps, 20) << "dashes";
    EXPECT_LT(gaps, 150);
    EXPECT_EQ(pixels.At(50, 100), RGB(200, 0, 0)) << "the marker's middle";
    EXPECT_EQ(pixels.At(120, 95), RGB(0, 0, 0)) << "the rectangle's edge";
    EXPECT_EQ(pixels.At(140, 95), kWhite) << "only its edge";

    std::error_code error;
    const auto file = std::filesystem::temp_directory_path(error) / "quelt canvas test.png";
    ASSERT_TRUE(view->SavePng(file));
    int width = 0;
    const std::vector<COLORREF> png = ReadPng(file, width);
    ASSERT_EQ(width, 200);
    // Fatal, because the indexes below would run past the end of a smaller image.
    ASSERT_EQ(png.size(), 200u * 120u);
    // Pixel (100, 20) in rows of 200 is index 4100, the same point checked on screen above.
    EXPECT_EQ(png[20 * 200 + 100], RGB(0, 0, 200)) << "the line in the file";
    EXPECT_EQ(png[40 * 200 + 100], kWhite);
    EXPECT_EQ(png[100 * 200 + 50], RGB(200, 0, 0));
    std::filesystem::remove(file, error);
    // The folder does not exist, so saving has to report the failure through its return value.
    EXPECT_FALSE(view->SavePng(file.parent_path() / "no such folder" / "chart.png"));
}

TEST_F(CanvasControl, MeasuresTextInTheWindowsFontScaledAndBold) {
    // Filled through the lambda's references while the view paints, so they hold nothing useful
    // until the repaint below.
    TSize regular, bold, twice, empty;
    drawing.Draw = [&](TCanvas& canvas) {
        regular = canvas.MeasureText("Diameter 12.5", {});
        bold = canvas.MeasureText("Diameter 12.5", {1, true});
        twice = canvas.MeasureText("Diameter 12.5", {2, false});
        empty = canvas.MeasureText("", {});
        canvas.Text({10, 10}, "Diameter 12.5", {}, {0, 0, 0});
    };
    view->Repaint();
    const TPixels pixels(handle);
    EXPECT_GT(regular.Width, 40);
    EXPECT_GT(regular.Height, 8);
    EXPECT_GT(bold.Width, regular.Width);
    // Doubling need not be exact: with a regular height of 16, anything from 28 to 36 passes.
    EXPECT_NEAR(twice.Height, 2 * regular.Height, regular.Height / 4);
    EXPECT_EQ(empty.Width, 0);
    EXPECT_GT(empty.Height, 0) << "an empty line is still a line high";
    // The text lies within its measured box.
    const RECT box = {10, 10, 10 + static_cast<LONG>(regular.Width) + 1,
                      10 + static_cast<LONG>(regular.Height) + 1};
    EXPECT_GT(pixels.CountUnlike(box, kWhite), 20);
    const RECT beyond = {box.right + 1, 0, 200, 120};
    EXPECT_EQ(pixels.CountUnlike(beyond, kWhite), 0);
}

TEST_F(CanvasControl, ClippingCutsDrawingOffUntilUnclipped) {
    drawing.Draw = [](TCanvas& canvas) {
        canvas.Clip({0, 0, 100, 60});
        // Covers the whole canvas, so whatever stays white outside the 100 by 60 corner is the
        // clip's work.
        canvas.FillRect({0, 0, 200, 120}, kBlue);
        canvas.Unclip();
        // Lies outside the earlier clip in both directions, so it shows up just when Unclip took
        // effect.
        canvas.FillRect({150, 100, 10, 10}, {0, 150, 0});
    };
    view->Repaint();
    const TPixels pixels(handle);
    EXPECT_EQ(pixels.At(50, 30), RGB(0, 0, 200));
    EXPECT_EQ(pixels.At(150, 30), kWhite) << "beside the clip";
    EXPECT_EQ(pixels.At(50, 90), kWhite) << "below the clip";
    EXPECT_EQ(pixels.At(155, 105), RGB(0, 150, 0)) << "unclipped again";
}

TEST_F(CanvasControl, AsksTheDrawingForTipsAsThePointerMovesAndIsNamed) {
    // SendMessageW returns after the control has handled the move, so the tip requests are
    // recorded without pumping messages.
    SendMessageW(handle, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
    SendMessageW(handle, WM_MOUSEMOVE, 0, MAKELPARAM(150, 40));
    ASSERT_EQ(drawing.tipsAsked.size(), 2u);
    EXPECT_EQ(drawing.tipsAsked[0], (TPoint{30, 40}));
    EXPECT_EQ(drawing.tipsAsked[1], (TPoint{150, 40}));

    wchar_t name[64] = {};
    GetWindowTextW(handle, name, 64);
    EXPECT_STREQ(name, L"charts");
    SetAccessibleName(handle, "Run chart; Histogram");
    GetWindowTextW(handle, name, 64);
    EXPECT_STREQ(name, L"Run chart; Histogram");

    // Once detached, the drawing must get no more calls: the count stays at 2 and the control
    // paints plain white.
    view->SetDrawing(nullptr);
    SendMessageW(handle, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
    EXPECT_EQ(drawing.tipsAsked.size(), 2u) << "no drawing, nothing asked";
    const TPixels blank(handle);
    EXPECT_EQ(blank.CountUnlike({0, 0, 200, 120}, kWhite), 0);
}

TEST(CanvasView, FillsItsParentAndIsFoundByItsHandle) {
    TTestWindow window(300, 200);
    const TCanvasControl control = MakeCanvasView(window, "charts");
    ASSERT_NE(control.Handle, nullptr);
    EXPECT_EQ(CanvasOfControl(control.Handle), control.View);
    EXPECT_EQ(CanvasOfControl(window), nullptr);
    RECT parent{}, own{};
    // Client rectangles start at 0, 0, so the comparison below is of the two sizes and says
    // nothing about position.
    GetClientRect(window, &parent);
    GetClientRect(control.Handle, &own);
    EXPECT_TRUE(EqualRect(&parent, &own));
}

}  // namespace
}  // namespace quelt
