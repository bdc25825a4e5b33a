// The desktop program's start-up: one instance per user, the data folder, the application
// object, the windows in their order, the entries loaded before the user can act.

#include <QDir>
#include <QFileInfo>
#include <string>

#include "app/information_switches.h"
#include "app/startup.h"
#include "core/app/paths.h"
#include "core/languages/languages.h"
#include "core/text/messages.h"
#include "platform/instance.h"
#include "platform/instance_handover.h"
#include "platform/qt_messages.h"
#include "platform/restart.h"
#include "platform/tagwacht_application.h"
#include "ui/main_window.h"
#include "ui/tagwacht.h"

int main(int argc, char** argv) {
    using namespace tw;
    // --help and --version answer before the application object wants a display.
    if (const std::optional<int> status = AnswerInformationSwitches(argc, argv)) return *status;
    // A restart waits for the old instance's end before the one-instance rule looks.
    const bool previous_ended = WaitForPreviousInstance();
    TTagwachtApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tagwacht"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tagwacht"));
    QApplication::setDesktopFileName(QStringLiteral("tagwacht"));
    if (!previous_ended) {
        // No language is loaded yet; the one-instance question follows, as on any other start.
        const std::string seconds = std::to_string(kWaitForPreviousInstanceMs / 1000);
        const std::string text =
            "Das vorherige Tagwacht hat sich nach " + seconds +
            " Sekunden noch nicht beendet.\r\nThe previous Tagwacht has not ended after " + seconds +
            " seconds.";
        PlainMessageBox(text, TMsgButtons::Ok, TMsgIcon::Information);
    }
    // The program lives on in the tray when its window is hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    return RunDesktopProgram(application, QCoreApplication::arguments());
}
