#pragma once

class QWidget;

namespace tw {

/// Shows a program window in front with the keyboard in it: while owner is on screen, the
/// window belongs to it (its transient parent, so the window manager keeps it above owner and
/// never behind), a minimised window comes back, and the window is raised and activated. A window
/// opened by a timer or from the tray would otherwise open wherever the window manager puts it,
/// behind the window the user last touched. owner may be nullptr or hidden: the window then
/// belongs to no other.
void ShowInFront(QWidget* window, QWidget* owner);

}  // namespace tw
