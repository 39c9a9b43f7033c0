#pragma once
// TRecordingCanvas: a canvas for tests that draws nothing and keeps every
// call, in order, with the clip in force. It measures text by a fixed rule
// (kCharWidth pixels a character, kLineHeight a line, both times the font's
// scale), so layouts come out the same on every machine.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace quelt::platform::testing {

enum class TCallKind { Polyline, FillRect, StrokeRect, Marker, Text };

struct TDrawCall {
    TCallKind Kind = TCallKind::Polyline;
    std::vector<TPoint> Points;  // Polyline: its points; Marker and Text: where
    TRect Rect;                  // FillRect and StrokeRect; Text: where it lies
    TColor Color;
    double Width = 0;  // lines; Marker: its size
    TLineStyle Style = TLineStyle::Solid;
    TMarker Shape = TMarker::Circle;
    std::string Text;
    TFont Font;
    bool Clipped = false;
    TRect ClipRect;
};

class TRecordingCanvas : public TCanvas {
  public:
    static constexpr double kCharWidth = 7;
    static constexpr double kLineHeight = 14;

    explicit TRecordingCanvas(TSize size = {800, 300}) : size_(size) {}

    TSize Size() const override { return size_; }
    void Polyline(const std::vector<TPoint>& points, TColor color, double width,
                  TLineStyle style) override;
    void FillRect(const TRect& rect, TColor color) override;
    void StrokeRect(const TRect& rect, TColor color, double width) override;
    void Marker(TPoint centre, TMarker shape, double size, TColor color) override;
    TSize MeasureText(std::string_view text, const TFont& font) const override;
    void Text(TPoint topLeft, std::string_view text, const TFont& font, TColor color) override;
    void Clip(const TRect& rect) override;
    void Unclip() override;

    const std::vector<TDrawCall>& Calls() const { return calls_; }
    std::vector<TDrawCall> CallsOf(TCallKind kind) const;
    // The texts drawn, in order.
    std::vector<std::string> Texts() const;
    // The first text call showing exactly `text`; nullptr when none does.
    const TDrawCall* FindText(std::string_view text) const;
    // Whether a clip was in force at the end (Clip without Unclip).
    bool ClipOpen() const { return clipped_; }

  private:
    void Add(TDrawCall call);

    TSize size_;
    std::vector<TDrawCall> calls_;
    bool clipped_ = false;
    TRect clip_;
};

// Code points of UTF-8 text (continuation bytes not counted).
std::size_t CodePoints(std::string_view text);

}  // namespace quelt::platform::testing
