#include "platform/qt_messages.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

namespace tw {

namespace {

// The core's texts separate lines with CR LF; a Qt label wants LF only.
QString BoxText(const std::string& text) {
    QString result = QString::fromStdString(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

bool g_terminating = false;

TMsgAnswer ShowBox(QWidget* owner, const std::string& text, TMsgButtons buttons, TMsgIcon icon) {
    if (g_terminating) {
        std::fprintf(stderr, "Tagwacht: %s\n", BoxText(text).toLocal8Bit().constData());
        std::fflush(stderr);
        return buttons == TMsgButtons::Ok ? TMsgAnswer::Ok : TMsgAnswer::No;
    }
    QMessageBox box(owner);
    box.setWindowTitle(QStringLiteral("Tagwacht"));
    box.setText(BoxText(text));
    box.setIcon(icon == TMsgIcon::Error         ? QMessageBox::Critical
                : icon == TMsgIcon::Information ? QMessageBox::Information
                : icon == TMsgIcon::Question    ? QMessageBox::Question
                                                : QMessageBox::NoIcon);
    if (buttons == TMsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // A window-modal box keeps the window it belongs to from taking input while it is open. It
    // becomes a sheet of that window, though, which Qt's Wayland platform shows without a title
    // bar: there the box holds up the whole program instead.
    const bool bare_sheets = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    box.setWindowModality(owner && !bare_sheets ? Qt::WindowModal : Qt::ApplicationModal);
    const int pressed = box.exec();
    if (buttons == TMsgButtons::Ok) return TMsgAnswer::Ok;
    return pressed == QMessageBox::Yes ? TMsgAnswer::Yes : TMsgAnswer::No;
}

}  // namespace

void SetTerminating() { g_terminating = true; }
bool IsTerminating() { return g_terminating; }

TMsgAnswer PlainMessageBox(const std::string& text, TMsgButtons buttons, TMsgIcon icon) {
    return ShowBox(nullptr, text, buttons, icon);
}

TMsgAnswer TQtMessages::MsgBox(const std::string& text, TMsgButtons buttons, TMsgIcon icon) {
    QWidget* owner = QApplication::activeWindow();
    if (!owner || !owner->isVisible()) owner = main_window_;
    if (owner && !owner->isVisible()) owner = nullptr;
    return ShowBox(owner, text, buttons, icon);
}

void TQtMessages::SetStatusText(const std::string& text) {
    if (status_sink_) status_sink_(text);
}

void TQtMessages::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TQtMessages::WaitProcessing(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool TQtMessages::OpenDocument(const std::string& path_or_address) {
    const QString target = QString::fromStdString(path_or_address);
    // A mail address has no "//" after its scheme, and is no file either.
    const bool is_address = target.contains(QStringLiteral("://")) ||
                            target.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
    return QDesktopServices::openUrl(is_address ? QUrl(target)
                                                : QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()));
}

void TQtMessages::FatalStop() {
    if (fatal_stop_) fatal_stop_();
    // Going on would act on data found faulty.
    std::abort();
}

}  // namespace tw
