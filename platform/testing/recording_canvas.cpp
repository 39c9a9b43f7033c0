/*
 * Turns drawing calls into a list of plain records that a test can search afterwards. Each drawing
 * method fills in just the fields its kind uses and hands the record to Add, which stamps it with
 * the current clip and appends it. Clip and Unclip add no record themselves; they change the state
 * that later records carry.
 */
#include "platform/testing/recording_canvas.h"

#include <utility>

namespace quelt::platform::testing {

std::size_t CodePoints(std::string_view text) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character. "é" is C3 A9: C3 counts, A9 & C0 gives 80
    // and does not, so the result is 1.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// The clip is copied into the record, so a later Clip or Unclip leaves earlier records as they
// were.
void TRecordingCanvas::Add(TDrawCall call) {
    call.Clipped = clipped_;
    call.ClipRect = clip_;
    calls_.push_back(std::move(call));
}

void TRecordingCanvas::Polyline(const std::vector<TPoint>& points, TColor color, double width,
                                TLineStyle style) {
    TDrawCall call;
    call.Kind = TCallKind::Polyline;
    call.Points = points;
    call.Color = color;
    call.Width = width;
    call.Style = style;
    Add(std::move(call));
}

void TRecordingCanvas::FillRect(const TRect& rect, TColor color) {
    TDrawCall call;
    call.Kind = TCallKind::FillRect;
    call.Rect = rect;
    call.Color = color;
    Add(std::move(call));
}

void TRecordingCanvas::StrokeRect(const TRect& rect, TColor color, double width) {
    TDrawCall call;
    call.Kind = TCallKind::StrokeRect;
    call.Rect = rect;
    call.Color = color;
    call.Width = width;
    Add(std::move(call));
}

void TRecordingCanvas::Marker(TPoint centre, TMarker shape, double size, TColor color) {
    TDrawCall call;
    call.Kind = TCallKind::Marker;
    call.Points = {centre};
    call.Shape = shape;
    call.Width = size;
    call.Color = color;
    Add(std::move(call));
}

TSize TRecordingCanvas::MeasureText(std::string_view text, const TFont& font) const {
    // "abc" at scale 2 measures 7 * 2 * 3 = 42 wide and 14 * 2 = 28 high. A line break counts as
    // one more character and adds no height.
    return {kCharWidth * font.Scale * static_cast<double>(CodePoints(text)),
            kLineHeight * font.Scale};
}

void TRecordingCanvas::Text(TPoint topLeft, std::string_view text, const TFont& font,
                            TColor color) {
    TDrawCall call;
    call.Kind = TCallKind::Text;
    call.Points = {topLeft};
    const TSize size = MeasureText(text, font);
    call.Rect = {topLeft.X, topLeft.Y, size.Width, size.Height};
    call.Text = std::string(text);
    call.Font = font;
    call.Color = color;
    Add(std::move(call));
}

// Clips do not nest: a second one replaces the first, and a single Unclip ends both.
void TRecordingCanvas::Clip(const TRect& rect) {
    clipped_ = true;
    clip_ = rect;
}

void TRecordingCanvas::Unclip() {
    clipped_ = false;
    clip_ = {};
}

std::vector<TDrawCall> TRecordingCanvas::CallsOf(TCallKind kind) const {
    std::vector<TDrawCall> found;
    for (const TDrawCall& call : calls_)
        if (call.Kind == kind) found.push_back(call);
    return found;
}

std::vector<std::string> TRecordingCanvas::Texts() const {
    std::vector<std::string> texts;
    for (const TDrawCall& call : calls_)
        if (call.Kind == TCallKind::Text) texts.push_back(call.Text);
    return texts;
}

// The pointer leads into the list of records, so it is good only until the next drawing call,
// which may move them.
const TDrawCall* TRecordingCanvas::FindText(std::string_view text) const {
    for (const TDrawCall& call : calls_)
        if (call.Kind == TCallKind::Text && call.Text == text) return &call;
    return nullptr;
}

}  // namespace quelt::platform::testing
