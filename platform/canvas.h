#pragma once
// A surface to draw on, without any toolkit: lines (solid, dashed, dotted),
// rectangles, markers and text in pixels from the top left corner, clipped
// to a rectangle when asked, and the view that shows a drawing in a window.
// The chart code draws through TCanvas alone; each backend has one maker of
// TCanvasView (platform/qt/canvas_widget.h on Qt), and tests record what is
// drawn with TRecordingCanvas (platform/testing/recording_canvas.h).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::platform {

struct TColor {
    std::uint8_t R = 0, G = 0, B = 0, A = 255;
    bool operator==(const TColor&) const = default;
};

struct TPoint {
    double X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TSize {
    double Width = 0, Height = 0;
    bool operator==(const TSize&) const = default;
};

struct TRect {
    double X = 0, Y = 0, Width = 0, Height = 0;
    double Right() const { return X + Width; }
    double Bottom() const { return Y + Height; }
    bool Contains(TPoint p) const {
        return p.X >= X && p.X <= Right() && p.Y >= Y && p.Y <= Bottom();
    }
    bool operator==(const TRect&) const = default;
};

enum class TLineStyle : std::uint8_t { Solid, Dashed, Dotted };
enum class TMarker : std::uint8_t { Circle, Square };

// Text in the window's font, scaled, and bold if asked.
struct TFont {
    double Scale = 1;
    bool Bold = false;
    bool operator==(const TFont&) const = default;
};

class TCanvas {
  public:
    virtual ~TCanvas() = default;

    // The area drawn on, in pixels.
    virtual TSize Size() const = 0;

    // A line through the points in order; two points for a plain line.
    virtual void Polyline(const std::vector<TPoint>& points, TColor color, double width,
                          TLineStyle style) = 0;
    void Line(TPoint from, TPoint to, TColor color, double width, TLineStyle style) {
        Polyline({from, to}, color, width, style);
    }
    virtual void FillRect(const TRect& rect, TColor color) = 0;
    virtual void StrokeRect(const TRect& rect, TColor color, double width) = 0;
    // A filled marker of `size` pixels across, centred on `centre`.
    virtual void Marker(TPoint centre, TMarker shape, double size, TColor color) = 0;

    // The size `text` (UTF-8, one line) takes in `font`.
    virtual TSize MeasureText(std::string_view text, const TFont& font) const = 0;
    // Draws `text` with its top left corner at `topLeft`.
    virtual void Text(TPoint topLeft, std::string_view text, const TFont& font, TColor color) = 0;

    // Drawing outside `rect` is cut off until Unclip.
    virtual void Clip(const TRect& rect) = 0;
    virtual void Unclip() = 0;
};

// What a view shows: it paints on request, and tells what lies under a
// point of what it painted last (a tooltip's text, empty for nothing): the
// view asks it as the pointer moves.
class TDrawing {
  public:
    virtual ~TDrawing() = default;
    virtual void Paint(TCanvas& canvas) const = 0;
    virtual std::string TipAt(TPoint point) const = 0;
};

// A control that shows a drawing; the backend makes it.
class TCanvasView {
  public:
    virtual ~TCanvasView() = default;
    // The drawing shown; nullptr for none. The view does not own it.
    virtual void SetDrawing(const TDrawing* drawing) = 0;
    // The drawing changed: paint it again.
    virtual void Repaint() = 0;
    // Writes what the view shows into a PNG file; false when it could not.
    virtual bool SavePng(const std::filesystem::path& file) const = 0;
};

}  // namespace quelt::platform
