/*
 * Tests the desktop notifier against a private dbus-daemon started for each test and a fake
 * notification server that records what it is sent. SetUp starts the daemon, reads the address it
 * prints and points the session bus variable at it. StartService puts the fake on that bus through
 * a named connection of its own, with its slots running on a separate thread. StopService takes
 * the fake down again, and TearDown restores the variable and kills the daemon. The cases cover
 * body escaping by server capability, a missing server, a missing or dead bus, and network
 * messages addressed to this machine.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusError>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <vector>

#include "core/net/indy_engine.h"
#include "core/test_support.h"
#include "platform/desktop_notifier.h"

namespace tw {
namespace {

// SetUp points this at the private daemon; TearDown puts back the earlier value, or unsets it when
// there was none.
constexpr const char* kBusVariable = "DBUS_SESSION_BUS_ADDRESS";

// What the fake notification server received.
struct TReceivedNotification {
    QString AppName;
    QString Summary;
    QString Body;
    int ExpireTimeout = 0;
};

// Stands in for the desktop's notification server. It lives in a thread of its own, because
// the notifier waits for the answer without running the event loop of the test's thread.
class TFakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    explicit TFakeNotifications(QStringList capabilities) : capabilities_(std::move(capabilities)) {}

    // Returns a copy under the lock, because Notify appends on the service thread while the test
    // reads on its own thread.
    std::vector<TReceivedNotification> Received() const {
        QMutexLocker lock(&mutex_);
        return received_;
    }

  public slots:
    // A case that lists "body-markup" here makes the notifier escape the body; "body" alone leaves
    // it as it is.
    QStringList GetCapabilities() { return capabilities_; }
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int expire_timeout) {
        (void)replaces_id;
        (void)app_icon;
        (void)actions;
        (void)hints;
        QMutexLocker lock(&mutex_);
        received_.push_back({app_name, summary, body, expire_timeout});
        // The id is the running count, so the first notification gets 1 and the second gets 2.
        return static_cast<uint>(received_.size());
    }

  private:
    const QStringList capabilities_;
    // Mutable so that the const Received can still lock it.
    mutable QMutex mutex_;
    std::vector<TReceivedNotification> received_;
};

// A private session bus: dbus-daemon with a configuration of its own, listening in a temporary
// folder and offering no services to start on demand (so that a missing notification server
// stays missing). The test's process uses it through DBUS_SESSION_BUS_ADDRESS; the variable and
// the daemon are restored and ended with the fixture.
class PlatformDesktopNotifier : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both values are kept because an unset variable and an empty one differ; TearDown unsets
        // when had_address_ is false.
        saved_address_ = qgetenv(kBusVariable);
        had_address_ = qEnvironmentVariableIsSet(kBusVariable);
        const std::string config = dir_.File("bus.conf");
        test::WriteFile(config,
                        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                        "<busconfig>\n"
                        "  <type>session</type>\n"
                        "  <listen>unix:path=" +
                            dir_.File("bus") +
                            "</listen>\n"
                            "  <auth>EXTERNAL</auth>\n"
                            "  <policy context=\"default\">\n"
                            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                            "    <allow eavesdrop=\"true\"/>\n"
                            "    <allow own=\"*\"/>\n"
                            "  </policy>\n"
                            "</busconfig>\n");
        // --print-address makes the daemon write its address as a line on stdout, and --nofork
        // keeps it as this QProcess's child, so kill really ends the bus.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + QString::fromStdString(config),
                       QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon_.waitForStarted(30000))
            << "needs the program dbus-daemon (Debian package dbus-daemon)";
        QElapsedTimer clock;
        clock.start();
        // Polls in 100 ms steps until a whole line has arrived, the daemon has exited or 60 s have
        // passed; a daemon that failed leaves address_ empty, and its stderr goes into the
        // assertion message.
        while (!daemon_.canReadLine() && clock.elapsed() < 60000 && daemon_.state() == QProcess::Running)
            daemon_.waitForReadyRead(100);
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        ASSERT_FALSE(address_.isEmpty()) << daemon_.readAllStandardError().toStdString();
        // Set only once the daemon is ready, so every notifier a test creates afterwards finds
        // this bus.
        qputenv(kBusVariable, address_.toUtf8());
    }

    void TearDown() override {
        // The fake and its thread are taken down first, while the daemon is still running.
        StopService();
        if (had_address_)
            qputenv(kBusVariable, saved_address_);
        else
            qunsetenv(kBusVariable);
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    // Puts the fake server on the bus under the well-known name.
    TFakeNotifications* StartService(QStringList capabilities = {}) {
        // The thread is started and the object moved into it, so calls arriving for its exported
        // slots run on service_thread_ rather than on the test's thread.
        service_ = std::make_unique<TFakeNotifications>(std::move(capabilities));
        service_thread_.start();
        service_->moveToThread(&service_thread_);
        // A named connection separate from the notifier's; StopService ends it by this name.
        QDBusConnection bus = QDBusConnection::connectToBus(address_, kServiceConnection);
        EXPECT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
        EXPECT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), service_.get(),
                                       QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        return service_.get();
    }

    void StopService() {
        if (!service_) return;
        // Order matters: disconnecting first stops new calls, and joining the thread before the
        // reset keeps a running slot from touching a deleted object.
        QDBusConnection::disconnectFromBus(kServiceConnection);
        service_thread_.quit();
        service_thread_.wait();
        service_.reset();
    }

    // A static name, so a second StartService after StopService reuses the same connection name.
    static inline const QString kServiceConnection = QStringLiteral("fake-notification-server");
    test::TTempDir dir_;
    QProcess daemon_;
    QString address_;
    QByteArray saved_address_;
    bool had_address_ = false;
    QThread service_thread_;
    std::unique_ptr<TFakeNotifications> service_;
};

TEST_F(PlatformDesktopNotifier, NotificationArrivesWithTitleAndTextEscapedOnlyForMarkupServers) {
    struct Case {
        QStringList capabilities;
        QString expected_body;
    };
    const Case cases[] = {
        {{QStringLiteral("body")}, QString::fromUtf8("Anna & Bernd <Müller> feiern > 10 Jahre")},
        {{QStringLiteral("body"), QStringLiteral("body-markup")},
         QString::fromUtf8("Anna &amp; Bernd &lt;Müller&gt; feiern &gt; 10 Jahre")},
    };
    // Each case gets a fresh server and notifier; StopService at the end frees the well-known name
    // for the next case.
    for (const Case& c : cases) {
        TFakeNotifications* service = StartService(c.capabilities);
        auto notifier = CreateDesktopNotifier();
        EXPECT_TRUE(notifier->Notify("Tagwacht Erinnerung", "Anna & Bernd <Müller> feiern > 10 Jahre"));

        const auto received = service->Received();
        // Exactly one call means the notifier sent once per Notify; the capabilities go into the
        // message to tell the cases apart.
        ASSERT_EQ(received.size(), 1u) << c.capabilities.join(' ').toStdString();
        EXPECT_EQ(received[0].AppName, QStringLiteral("Tagwacht"));
        EXPECT_EQ(received[0].Summary, QStringLiteral("Tagwacht Erinnerung"));
        EXPECT_EQ(received[0].Body, c.expected_body);
        // The notifier asks for a positive expiry rather than the server's default.
        EXPECT_GT(received[0].ExpireTimeout, 0);
        StopService();
    }
}

TEST_F(PlatformDesktopNotifier, WithoutServerFailsAndSucceedsOnceTheServerIsThere) {
    auto notifier = CreateDesktopNotifier();
    // Nobody owns the notification name yet; the same notifier then succeeds after StartService,
    // so an earlier failure is not kept.
    EXPECT_FALSE(notifier->Notify("Tagwacht", "Anna"));

    TFakeNotifications* service = StartService();
    EXPECT_TRUE(notifier->Notify("Tagwacht", "Anna"));
    EXPECT_EQ(service->Received().size(), 1u);
}

TEST_F(PlatformDesktopNotifier, WithoutBusFails) {
    struct Case {
        const char* why;
        std::string address;
    };
    const Case cases[] = {
        {"socket that nobody listens on", "unix:path=" + dir_.File("no-such-bus")},
        {"address that is no address", "no address at all"},
    };
    for (const Case& c : cases) {
        // Set before each notifier is created; TearDown restores the variable afterwards.
        qputenv(kBusVariable, QByteArray::fromStdString(c.address));
        EXPECT_FALSE(CreateDesktopNotifier()->Notify("Tagwacht", "Anna")) << c.why;
    }
}

TEST_F(PlatformDesktopNotifier, BusThatWentAwayFails) {
    TFakeNotifications* service = StartService();
    auto notifier = CreateDesktopNotifier();
    ASSERT_TRUE(notifier->Notify("Tagwacht", "Anna"));
    EXPECT_EQ(service->Received().size(), 1u);

    // Killing the daemon cuts the notifier's existing connection; the count staying at 1 shows
    // that the second Notify reached nobody.
    daemon_.kill();
    ASSERT_TRUE(daemon_.waitForFinished(60000));
    EXPECT_FALSE(notifier->Notify("Tagwacht", "Bernd"));
    EXPECT_EQ(service->Received().size(), 1u);
}

TEST_F(PlatformDesktopNotifier, NetworkMessageToThisMachineBecomesANotification) {
    TFakeNotifications* service = StartService();
    auto notifier = CreateDesktopNotifier();
    TIndyEngine engine;
    // The engine gets the raw pointer; notifier outlives engine only because it is declared first.
    engine.SetDesktopNotifier(notifier.get());

    // The subject becomes the summary and the text becomes the body, as checked below.
    EXPECT_TRUE(engine.SendNetMessage("localhost", "anna", "Tagwacht", "Anna hat heute Geburtstag."));
    // Another machine cannot be reached this way: nothing is shown here.
    EXPECT_FALSE(engine.SendNetMessage("buero-pc", "anna", "Tagwacht", "Anna hat heute Geburtstag."));

    const auto received = service->Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Summary, QStringLiteral("Tagwacht"));
    EXPECT_EQ(received[0].Body, QStringLiteral("Anna hat heute Geburtstag."));
}

}  // namespace
}  // namespace tw

#include "platform_desktop_notifier_test.moc"
