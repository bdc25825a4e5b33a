#pragma once

#include <QFont>
#include <string>

class QPaintDevice;

namespace tw {

/// Where the PDF report is drawn, page by page, in the device units of a PDF writer (origin at
/// the top left of the page, y downwards).
class TReportCanvas {
  public:
    virtual ~TReportCanvas() = default;

    /// The device that fonts are measured on: the same resolution as the drawing.
    virtual QPaintDevice& MetricsDevice() = 0;
    /// The font of the texts that follow.
    virtual void SetFont(const QFont& font) = 0;
    /// Draws text with its base line starting at (x, y); when max_width is above 0 a text wider
    /// than that is cut with an ellipsis, as QFontMetricsF::elidedText cuts it.
    virtual void DrawText(double x, double y, const std::string& text, double max_width) = 0;
    /// Ends the page and starts the next; false on failure.
    virtual bool NewPage() = 0;
};

}  // namespace tw
