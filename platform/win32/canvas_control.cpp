// The Win32 maker of the chart canvas (platform/canvas.h, canvas_view.h):
// a TCanvas over GDI+ (antialiased lines, dashes, markers, text in the
// window's font) and the view, a window that paints its drawing through it
// into an off-screen bitmap on WM_PAINT, shows what the drawing says lies
// under the pointer as a tooltip, and writes what it shows as a PNG with
// GDI+'s encoder.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include <commctrl.h>
#include <objidl.h>  // before gdiplus.h, which needs it
#include <windowsx.h>

#include <gdiplus.h>

#include "platform/canvas.h"
#include "platform/canvas_view.h"
#include "platform/win32/complex_controls.h"
#include "platform/win32/control_support.h"
#include "platform/win32/text.h"

namespace quelt {
namespace {

namespace gp = Gdiplus;
using platform::TColor;
using platform::TFont;
using platform::TPoint;
using platform::TRect;
using platform::TSize;
using win32::WideFromUtf8;

constexpr wchar_t kCanvasClass[] = L"QueltCanvas";
// The window property that ties a window to its view. Proc sets it at WM_NCCREATE and removes it
// at WM_NCDESTROY, and Of reads it in between.
constexpr wchar_t kCanvasProperty[] = L"QueltCanvasView";

// GDI+ for the program's life, started by the first canvas.
void StartGdiplus() {
    static std::once_flag once;
    // call_once makes a second thread wait until the startup has finished. The token is not kept,
    // as nothing here shuts GDI+ down.
    std::call_once(once, [] {
        ULONG_PTR token = 0;
        gp::GdiplusStartupInput input;
        gp::GdiplusStartup(&token, &input, nullptr);
    });
}

gp::Color ColorOf(TColor c) {
    return gp::Color(c.A, c.R, c.G, c.B);
}

// A thin line along the pixel grid lands on the middle of a pixel, so that
// it is drawn sharp instead of smeared over two.
double Sharp(double at, double width) {
    // At width 1, both 10.3 and 10.9 become 10.5, the middle of pixel 10; at width 2, 10.3 stays
    // 10.3. The limit of 1.01 still takes in a computed width that came out a hair over 1.
    return width <= 1.01 ? std::floor(at) + 0.5 : at;
}

gp::REAL Real(double value) {
    return static_cast<gp::REAL>(value);
}

// The canvas over a GDI+ surface (a window's off-screen bitmap or an image).
class TGdiplusCanvas : public platform::TCanvas {
  public:
    // The surface is held by reference and must outlive the canvas. The font is only read here,
    // into font_, from which FontOf derives the sizes and weights asked for.
    TGdiplusCanvas(gp::Graphics& graphics, TSize size, HFONT font)
        : graphics_(graphics), size_(size), format_(gp::StringFormat::GenericTypographic()) {
        GetObjectW(font, sizeof font_, &font_);
        // The typographic format adds no padding at the sides, so measured widths can be laid end
        // to end. Without the trailing-spaces flag, "a " would measure as wide as "a"; without the
        // no-wrap flag, text could break into lines.
        format_.SetFormatFlags(format_.GetFormatFlags() |
                               gp::StringFormatFlagsMeasureTrailingSpaces |
                               gp::StringFormatFlagsNoWrap);
        // The screen's DC, which FontOf needs to turn a LOGFONTW into a GDI+ font. It is held
        // until the destructor releases it.
        screen_ = GetDC(nullptr);
    }
    // A copy would release the same screen DC a second time.
    TGdiplusCanvas(const TGdiplusCanvas&) = delete;
    TGdiplusCanvas& operator=(const TGdiplusCanvas&) = delete;
    ~TGdiplusCanvas() override { ReleaseDC(nullptr, screen_); }

    TSize Size() const override { return size_; }

    void Polyline(const std::vector<TPoint>& points, TColor color, double width,
                  platform::TLineStyle style) override {
        if (points.size() < 2) return;
        gp::Pen pen(ColorOf(color), Real(width));
        // A mitred join would shoot out past the point where a curve turns sharply; a round one
        // stays within half the pen's width of it.
        pen.SetLineJoin(gp::LineJoinRound);
        pen.SetDashStyle(style == platform::TLineStyle::Dashed   ? gp::DashStyleDash
                         : style == platform::TLineStyle::Dotted ? gp::DashStyleDot
                                                                 : gp::DashStyleSolid);
        // Only a single upright or level line is moved to the pixel grid. A curve of more points
        // keeps its exact positions, since rounding them one by one would bend it. A width 1 line
        // from (10.2, 0) to (10.2, 50) is drawn at X = 10.5.
        if (points.size() == 2 && (points[0].X == points[1].X || points[0].Y == points[1].Y)) {
            TPoint a = points[0], b = points[1];
            if (a.X == b.X) a.X = b.X = Sharp(a.X, width);
            if (a.Y == b.Y) a.Y = b.Y = Sharp(a.Y, width);
            graphics_.DrawLine(&pen, Real(a.X), Real(a.Y), Real(b.X), Real(b.Y));
            return;
        }
        std::vector<gp::PointF> line;
        line.reserve(points.size());
        for (const TPoint& p : points) line.emplace_back(Real(p.X), Real(p.Y));
        graphics_.DrawLines(&pen, line.data(), static_cast<INT>(line.size()));
    }

    void FillRect(const TRect& r, TColor color) override {
        gp::SolidBrush brush(ColorOf(color));
        graphics_.FillRectangle(&brush, Real(r.X), Real(r.Y), Real(r.Width), Real(r.Height));
    }

    void StrokeRect(const TRect& r, TColor color, double width) override {
        gp::Pen pen(ColorOf(color), Real(width));
        // Each edge is sharpened by itself and the size taken from the results, so the far edges
        // are sharp too. At width 1, a left edge of 10.2 and a right edge of 20.7 become 10.5 and
        // 20.5, a width of 10.
        const double x = Sharp(r.X, width), y = Sharp(r.Y, width);
        graphics_.DrawRectangle(&pen, Real(x), Real(y), Real(Sharp(r.Right(), width) - x),
                                Real(Sharp(r.Bottom(), width) - y));
    }

    void Marker(TPoint c, platform::TMarker shape, double size, TColor color) override {
        gp::SolidBrush brush(ColorOf(color));
        // `c` is the centre and `size` the full width: a marker of size 6 at X = 20 reaches from
        // 17 to 23.
        const double half = size / 2;
        if (shape == platform::TMarker::Circle)
            graphics_.FillEllipse(&brush, Real(c.X - half), Real(c.Y - half), Real(size),
                                  Real(size));
        else
            graphics_.FillRectangle(&brush, Real(c.X - half), Real(c.Y - half), Real(size),
                                    Real(size));
    }

    TSize MeasureText(std::string_view text, const TFont& font) const override {
        const gp::Font& f = FontOf(font);
        const std::wstring wide = WideFromUtf8(text);
        gp::RectF bounds;
        // Empty text skips the measuring and gives width 0, but still the height of a line, so a
        // layout can count on the height. Uses the same font and format as Text, so that what is
        // measured is what is drawn.
        if (!wide.empty())
            graphics_.MeasureString(wide.c_str(), static_cast<INT>(wide.size()), &f,
                                    gp::PointF(0, 0), &format_, &bounds);
        return {bounds.Width, f.GetHeight(&graphics_)};
    }

    void Text(TPoint topLeft, std::string_view text, const TFont& font, TColor color) override {
        const std::wstring wide = WideFromUtf8(text);
        if (wide.empty()) return;
        gp::SolidBrush brush(ColorOf(color));
        graphics_.DrawString(wide.c_str(), static_cast<INT>(wide.size()), &FontOf(font),
                             gp::PointF(Real(topLeft.X), Real(topLeft.Y)), &format_, &brush);
    }

    void Clip(const TRect& r) override {
        // SetClip replaces the clip in force instead of narrowing it, so clips do not nest: after
        // a second Clip, one Unclip leaves the whole surface open.
        graphics_.SetClip(gp::RectF(Real(r.X), Real(r.Y), Real(r.Width), Real(r.Height)));
    }
    void Unclip() override { graphics_.ResetClip(); }

  private:
    // The window's font, scaled and bold as asked; made once per kind.
    const gp::Font& FontOf(const TFont& font) const {
        const auto key = std::make_pair(font.Scale, font.Bold);
        auto it = fonts_.find(key);
        if (it == fonts_.end()) {
            LOGFONTW face = font_;
            // The sign of lfHeight survives the scaling, and with it the meaning: negative is the
            // height of the characters, positive that of the cell. For example, -12 at scale 1.5
            // gives -18.
            face.lfHeight = static_cast<LONG>(std::lround(face.lfHeight * font.Scale));
            // A height of 0 would make the system choose its default size, so a tiny scale would
            // give large text. Where -12 at scale 0.02 rounds to 0, -1 is used.
            if (face.lfHeight == 0) face.lfHeight = font_.lfHeight < 0 ? -1 : 1;
            face.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
            it = fonts_.emplace(key, std::make_unique<gp::Font>(screen_, &face)).first;
        }
        return *it->second;
    }

    gp::Graphics& graphics_;
    TSize size_;
    LOGFONTW font_{};
    gp::StringFormat format_;
    HDC screen_ = nullptr;
    // Filled by FontOf on first use, also from the const MeasureText, hence mutable. Render makes
    // a new canvas each time, so the fonts last for one drawing and cannot outdate a changed
    // window font.
    mutable std::map<std::pair<double, bool>, std::unique_ptr<gp::Font>> fonts_;
};

// Sets `graphics` up as every canvas draws: antialiased, on white, and
// pixel (i, j) the square from (i, j) to (i + 1, j + 1) as the canvas has
// it, where GDI+ puts a pixel's centre on whole coordinates.
void Prepare(gp::Graphics& graphics) {
    graphics.SetSmoothingMode(gp::SmoothingModeAntiAlias);
    graphics.SetPixelOffsetMode(gp::PixelOffsetModeNone);
    graphics.SetTextRenderingHint(gp::TextRenderingHintAntiAliasGridFit);
    graphics.Clear(gp::Color(255, 255, 255, 255));
    // Moves everything half a pixel up and left to get from the canvas's grid to GDI+'s: a line
    // that Sharp put at 10.5 lands on 10.0, the centre of pixel 10. Canvas calls, clips included,
    // must run with this transform in place.
    graphics.TranslateTransform(-0.5f, -0.5f);
}

bool PngEncoder(CLSID& clsid) {
    UINT count = 0, size = 0;
    if (gp::GetImageEncodersSize(&count, &size) != gp::Ok || size == 0) return false;
    // The size in bytes exceeds `count` structures, because the strings they point to, MimeType
    // among them, lie in the same buffer. The class id is therefore copied out before the buffer
    // goes.
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<gp::ImageCodecInfo*>(buffer.data());
    if (gp::GetImageEncoders(count, size, encoders) != gp::Ok) return false;
    for (UINT i = 0; i < count; ++i)
        if (std::wstring_view(encoders[i].MimeType) == L"image/png") {
            clsid = encoders[i].Clsid;
            return true;
        }
    return false;
}

// The view and its window live together: the window finds the view by its property, and the view
// is deleted by Proc when the window ends. Repaint only marks the window invalid; the drawing
// itself happens in Render, which PaintOn and SavePng share, so the screen and the PNG get the
// same picture.
class TCanvasWindow : public platform::TCanvasView {
  public:
    TCanvasWindow(HWND parent, int id, const RECT& pixels, std::string_view name) {
        StartGdiplus();
        win32::RegisterControlClass(kCanvasClass, Proc);
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        // The result is not needed, as Proc stores the handle in window_ at WM_NCCREATE, from the
        // `this` passed last. Proc already runs on this object during the call, which works
        // because the members have their initial values before the constructor's body starts.
        CreateWindowExW(0, kCanvasClass, WideFromUtf8(name).c_str(), WS_CHILD | WS_VISIBLE,
                        pixels.left, pixels.top, pixels.right - pixels.left,
                        pixels.bottom - pixels.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
        if (!window_) return;
        tip_ =
            CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                            WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance, nullptr);
        // Setting a maximum width also lets the tip show line breaks and wrap; without it a
        // tooltip is a single line.
        SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, win32::Scaled(500, win32::DpiOf(window_)));
        TOOLINFOW info = Tool();
        info.lpszText = tipText_.data();
        SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }

    HWND Handle() const { return window_; }

    void SetDrawing(const platform::TDrawing* drawing) override {
        // The drawing is neither copied nor owned. It has to live until another one, or null, is
        // set here or the window is gone; null leaves a plain white canvas.
        drawing_ = drawing;
        Repaint();
    }

    void Repaint() override {
        // FALSE leaves out erasing the background, since Render clears the whole surface anyway.
        if (window_) InvalidateRect(window_, nullptr, FALSE);
    }

    bool SavePng(const std::filesystem::path& file) const override {
        RECT client{};
        // A window shrunk to nothing has no picture to save, and a bitmap of no size cannot be
        // made, so the answer is false. A client rectangle starts at (0, 0), which makes right and
        // bottom its size.
        if (!window_ || !GetClientRect(window_, &client) || client.right <= 0 || client.bottom <= 0)
            return false;
        gp::Bitmap image(client.right, client.bottom, PixelFormat32bppARGB);
        {
            // The block ends the Graphics before the image is saved, so that its drawing is
            // complete and the bitmap is no longer in use.
            gp::Graphics graphics(&image);
            Render(graphics, client);
        }
        CLSID png{};
        return PngEncoder(png) && image.Save(file.wstring().c_str(), &png, nullptr) == gp::Ok;
    }

    // What the view shows, drawn on `dc` (its paint, WM_PRINTCLIENT).
    void PaintOn(HDC dc) const {
        RECT client{};
        GetClientRect(window_, &client);
        if (client.right <= 0 || client.bottom <= 0) return;
        // Drawn off-screen first, so that nothing flickers.
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
        const HGDIOBJ old = SelectObject(memory, bitmap);
        {
            // Destroyed before the BitBlt below, so that what GDI+ may still hold back has reached
            // the bitmap when GDI copies it.
            gp::Graphics graphics(memory);
            Render(graphics, client);
        }
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back in
        // first.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }

    static TCanvasWindow* Of(HWND window) {
        return window ? static_cast<TCanvasWindow*>(GetPropW(window, kCanvasProperty)) : nullptr;
    }

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
        if (message == WM_NCCREATE) {
            auto* self =
                static_cast<TCanvasWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
            self->window_ = window;
            SetPropW(window, kCanvasProperty, self);
            return DefWindowProcW(window, message, w, l);
        }
        // Messages that come before WM_NCCREATE, or after the property is removed, find no view
        // and get the default handling.
        TCanvasWindow* self = Of(window);
        if (!self) return DefWindowProcW(window, message, w, l);
        switch (message) {
            case WM_PAINT: {
                PAINTSTRUCT paint;
                HDC dc = BeginPaint(window, &paint);
                self->PaintOn(dc);
                EndPaint(window, &paint);
                return 0;
            }
            case WM_PRINTCLIENT:
                self->PaintOn(reinterpret_cast<HDC>(w));
                return 0;
            case WM_ERASEBKGND:
                // Claims the background as erased, as PaintOn covers the whole client area;
                // erasing first would flicker.
                return 1;
            case WM_SIZE:
                // The drawing is laid out for the canvas's size, so a new size means drawing all
                // of it again, not just the part uncovered.
                InvalidateRect(window, nullptr, FALSE);
                return 0;
            case WM_SETFONT:
                // The font stays the property of whoever sent it and must live as long as the
                // window uses it. While none is set, Render takes the message font.
                self->font_ = reinterpret_cast<HFONT>(w);
                if (l) InvalidateRect(window, nullptr, FALSE);
                return 0;
            case WM_GETFONT:
                return reinterpret_cast<LRESULT>(self->font_);
            case WM_MOUSEMOVE:
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_MOUSELEAVE:
                self->MouseAt(message, w, l);
                return 0;
            case WM_DESTROY:
                // The tooltip is owned by the top-level window, not a child.
                if (self->tip_) DestroyWindow(self->tip_);
                // Makes MouseAt return early, should a mouse message still arrive while the window
                // is being torn down.
                self->tip_ = nullptr;
                return 0;
            case WM_NCDESTROY:
                RemovePropW(window, kCanvasProperty);
                // WM_NCDESTROY is the last message a window gets, so nothing reaches the view
                // after this. The property goes first, so that Of gives null from then on; the
                // default call uses only the parameters, never `self`.
                delete self;
                return DefWindowProcW(window, message, w, l);
            default:
                return DefWindowProcW(window, message, w, l);
        }
    }

    void Render(gp::Graphics& graphics, const RECT& client) const {
        Prepare(graphics);
        if (!drawing_) return;
        TGdiplusCanvas canvas(graphics, {double(client.right), double(client.bottom)},
                              font_ ? font_ : win32::MessageFont(win32::DpiOf(window_)));
        drawing_->Paint(canvas);
    }

    TOOLINFOW Tool() {
        TOOLINFOW info{};
        // The size of the older structure, which both generations of the common controls accept;
        // with the full size, the older one refuses the tool and no tip would show.
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        // The window and uId together identify the tool, so adding it and updating its text must
        // use the same pair.
        info.hwnd = window_;
        info.uId = 1;
        // Larger than a window gets, so the tool need not be changed when the window is resized.
        info.rect = {0, 0, 32767, 32767};
        return info;
    }

    // The drawing is asked what lies under the pointer as it moves; the tip
    // shows once the pointer rests, and goes where the drawing has none.
    void MouseAt(UINT message, WPARAM w, LPARAM l) {
        if (!tip_) return;
        const POINT at = {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        if (message == WM_MOUSEMOVE) {
            const std::string tip =
                drawing_ ? drawing_->TipAt({double(at.x), double(at.y)}) : std::string();
            std::wstring wide = WideFromUtf8(tip);
            // The text is sent only when it changes, so moving about within one spot of the chart
            // does not disturb a tip that is showing.
            if (wide != tipText_) {
                tipText_ = std::move(wide);
                // An empty text means nothing lies under the pointer, so a tip still on screen is
                // taken down at once.
                if (tipText_.empty()) SendMessageW(tip_, TTM_POP, 0, 0);
                TOOLINFOW info = Tool();
                info.lpszText = tipText_.data();
                SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
            }
        }
        MSG relayed = {window_, message, w, l, static_cast<DWORD>(GetMessageTime()), at};
        // The tool has no TTF_SUBCLASS flag, so the tooltip sees no mouse messages of its own
        // accord. It needs these passed on to time when the pointer rests, even where the text
        // stays the same.
        SendMessageW(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }

    HWND window_ = nullptr;
    HWND tip_ = nullptr;
    HFONT font_ = nullptr;
    const platform::TDrawing* drawing_ = nullptr;
    std::wstring tipText_;
};

}  // namespace

// The caller gets the handle only; the window owns the view, and destroying the window, or its
// parent, deletes it.
HWND MakeCanvasControl(HWND parent, int id, const RECT& pixels, std::string_view name) {
    auto* view = new TCanvasWindow(parent, id, pixels, name);
    if (HWND handle = view->Handle()) return handle;
    delete view;
    return nullptr;
}

platform::TCanvasView* CanvasOfControl(HWND control) {
    // Null for a null handle and for a window without the property. The pointer is good only until
    // that window is destroyed.
    return TCanvasWindow::Of(control);
}

TCanvasControl MakeCanvasView(TWindowHandle parent, std::string_view name) {
    RECT client{};
    // The canvas fills the parent's client area as it is now. It does not follow later changes of
    // the parent's size, so whoever lays out the parent has to move it.
    GetClientRect(parent, &client);
    const HWND handle = MakeCanvasControl(parent, 0, client, name);
    // If no window could be made, both the view and the handle are null.
    return {CanvasOfControl(handle), handle};
}

void SetAccessibleName(TWindowHandle control, std::string_view name) {
    // The window's text is the name the system's accessibility proxy gives
    // a control of its own class.
    if (control) SetWindowTextW(control, WideFromUtf8(name).c_str());
}

}  // namespace quelt
