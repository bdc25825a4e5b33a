/*
 * Sets the computer's clock through systemd's time service on the system bus and, when that fails,
 * through the plain system setter. An empty string means the clock was set. Otherwise the text
 * joins both refusals.
 */
#include "platform/clock_setter.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace tw {

namespace {

// The user may take a while to answer the permission question.
constexpr int kPermissionTimeoutMs = 120000;

std::string SetThroughTimeService(std::int64_t unix_seconds) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return "The system bus cannot be reached";
    QDBusInterface service(QStringLiteral("org.freedesktop.timedate1"),
                           QStringLiteral("/org/freedesktop/timedate1"),
                           QStringLiteral("org.freedesktop.timedate1"), bus);
    if (!service.isValid()) return service.lastError().message().toStdString();
    // A short timeout would end the call with an error while the user is still answering the
    // permission question.
    service.setTimeout(kPermissionTimeoutMs);
    // Microseconds since 1970 UTC, absolute; interactive, so that the desktop may ask.
    const QDBusMessage reply =
        service.call(QDBus::BlockWithGui, QStringLiteral("SetTime"),
                     QVariant::fromValue<qlonglong>(unix_seconds * 1000000), false, true);
    if (reply.type() == QDBusMessage::ErrorMessage) return reply.errorMessage().toStdString();
    return "";
}

}  // namespace

std::string TDesktopClockSetter::Set(std::int64_t unix_seconds, TDateTime local_time) {
    const std::string service_error = SetThroughTimeService(unix_seconds);
    if (service_error.empty()) return "";
    // The fallback runs only after the service refused, and its empty result also counts as
    // success.
    const std::string system_error = TSystemClockSetter().Set(unix_seconds, local_time);
    if (system_error.empty()) return "";
    // Reached only when both ways failed, so the service's reason comes first and the system
    // setter's text follows it.
    return "Time service: " + service_error + "; " + system_error;
}

}  // namespace tw
