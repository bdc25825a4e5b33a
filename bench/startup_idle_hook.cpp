// Linked into a build of the desktop program for startup-bench: the program ends at the first
// moment its event loop has nothing to do while the main window is shown and enabled with its
// list filled, which is where a user's wait for the start ends.

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QTimer>

namespace {

void EndWhenFilledAndIdle() {
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() != QLatin1String("fMain") || !widget->isVisible() || !widget->isEnabled())
                continue;
            const auto* list = widget->findChild<QTableView*>(QStringLiteral("Eintraege"));
            if (list && list->model() && list->model()->rowCount() > 0) _exit(0);
        }
    });
}

// Once the application object exists; the event dispatcher is there by the first timer.
void Install() { QTimer::singleShot(0, EndWhenFilledAndIdle); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
