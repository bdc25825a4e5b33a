#include "ui/widgets/window_front.h"

#include <QWidget>
#include <QWindow>

namespace tw {

void ShowInFront(QWidget* window, QWidget* owner) {
    if (!window) return;
    // Belonging to the owner through Qt's parent would disable the window with the owner, which
    // every program window disables while it is open; the native windows' link alone does not.
    window->winId();
    QWindow* parent = owner && owner != window && owner->isVisible() ? owner->windowHandle() : nullptr;
    if (QWindow* handle = window->windowHandle()) handle->setTransientParent(parent);
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace tw
