#include "platform/window_size_hints.h"

#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWindow>

namespace tw {

bool TWindowSizeHints::eventFilter(QObject* watched, QEvent* event) {
    // The native window exists from here on and is not yet shown; the hints go out with it.
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window && window->isTopLevel() &&
            (window->baseSize().width() < 0 || window->baseSize().height() < 0))
            window->setBaseSize(QSize(0, 0));
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tw
