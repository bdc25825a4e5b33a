/*
 * Helpers for storing and restoring window places: one tells whether the platform reports window
 * positions at all, one reads the place to store, one finds a screen's available area and one fits
 * a place inside such an area. They are free functions that share no state.
 */
#include "ui/widgets/window_geometry.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace tw {

bool PlatformReportsWindowPosition() {
    // Any platform name that begins with wayland counts, including its variants.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QRect StoredPlace(const QWidget& window) {
    if (!window.isMaximized()) return QRect(window.frameGeometry().topLeft(), window.size());
    // A maximised window only knows its client area's normal place; the frame around it is the
    // one the window manager draws now.
    const QRect normal = window.normalGeometry();
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    // Shifts the normal client rect by the frame margins; e.g. a client area at 100,80 with a
    // 4-pixel left and 30-pixel top frame gives 96,50.
    return QRect(normal.topLeft() - QPoint(frame.left(), frame.top()), normal.size());
}

QRect FitIntoArea(const QRect& place, const QRect& area) {
    // An empty area leaves the place unchanged.
    if (area.isEmpty()) return place;
    const QSize size(std::min(place.width(), area.width()), std::min(place.height(), area.height()));
    // Area 0,0 1920×1080 and place 1800,50 800×600: the width stays 800, left is clamped to 1920 -
    // 800 = 1120, and top 50 stays within 0 to 480.
    const int left = std::clamp(place.left(), area.left(), area.left() + area.width() - size.width());
    const int top = std::clamp(place.top(), area.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(left, top), size);
}

QRect AvailableAreaAt(const QRect& place) {
    QScreen* screen = QGuiApplication::screenAt(place.center());
    // Tries the centre, then the top-left corner, then the primary screen.
    if (!screen) screen = QGuiApplication::screenAt(place.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace tw
