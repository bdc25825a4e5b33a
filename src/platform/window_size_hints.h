#pragma once

#include <QObject>

namespace tw {

/// Gives every top-level window of the application the base size 0 x 0 before it is shown.
/// Qt leaves a window's base size unset (-1 x -1) and, on a scaled screen, tells the window
/// manager -2 x -2 (scale 2) together with a resize step of 2 pixels; window managers that
/// compute sizes from base and step then grow the window without end, to 65,535 pixels and
/// gigabytes of window memory. Install it once on the application object.
class TWindowSizeHints : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tw
