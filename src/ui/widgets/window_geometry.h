#pragma once

#include <QRect>

class QWidget;

namespace tw {

/// Whether the platform tells a program where its windows lie. Wayland does not: there every
/// window reads as lying at 0,0, and moving one does nothing.
bool PlatformReportsWindowPosition();

/// A window's place as it is stored and restored: the frame's top-left corner (what move()
/// takes) and the client area's size (what resize() takes). For a maximised window, the place
/// it returns to.
QRect StoredPlace(const QWidget& window);

/// The place fitted into the area (a screen's available part): never larger than the area, and
/// moved onto it where it would lie partly outside. A place smaller than the area keeps its size.
QRect FitIntoArea(const QRect& place, const QRect& area);

/// The available part of the screen the place lies on (its centre; else its top-left corner,
/// else the primary screen); an empty rectangle without a screen.
QRect AvailableAreaAt(const QRect& place);

}  // namespace tw
