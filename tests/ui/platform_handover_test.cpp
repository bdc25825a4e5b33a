#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

#include "core/test_support.h"
#include "platform/instance_handover.h"

namespace tw {
namespace {

// The client blocks while it waits for the acknowledgement, so it runs on a thread of its own
// while this thread's event loop lets the server answer. The work gets copies of what it needs:
// a thread that never ends is left behind rather than waited for.
template <typename T>
class TBesideEventLoop {
  public:
    explicit TBesideEventLoop(std::function<T()> work) {
        std::packaged_task<T()> task(std::move(work));
        result_ = task.get_future();
        std::thread(std::move(task)).detach();
    }
    bool Done() const { return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    /// Runs this thread's events until the work has ended; the bound only ends a failing test.
    bool Finish() {
        return QTest::qWaitFor([this] { return Done(); }, 60000);
    }
    T Result() { return result_.get(); }

  private:
    std::future<T> result_;
};

// A time-out the tests never see run out: a failure that comes back at all was not waited for.
constexpr int kDayMs = 24 * 60 * 60 * 1000;

class PlatformHandOver : public ::testing::Test {
  protected:
    test::TTempDir dir_;
    const QString name_ = QString::fromStdString(dir_.File("tagwacht-test"));

    // Hands the lines over; false also when the hand-over never ended.
    bool HandOver(const QStringList& lines, int timeout_ms = 60000) {
        const QString name = name_;
        TBesideEventLoop<bool> run(
            [lines, timeout_ms, name] { return HandOverToRunningInstance(lines, timeout_ms, name); });
        if (!run.Finish()) {
            ADD_FAILURE() << "the hand-over never ended";
            return false;
        }
        return run.Result();
    }

    // A socket file as a crashed instance leaves it: bound once, nobody listening any more.
    void LeaveStaleSocket() {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name_);
        ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
        close(fd);
        ASSERT_TRUE(QFileInfo::exists(name_));
    }
};

TEST_F(PlatformHandOver, RunningInstanceReceivesTheLinesInOrder) {
    TInstanceServer server;
    ASSERT_TRUE(server.Listen(name_)) << server.ErrorText().toStdString();
    QSignalSpy received(&server, &TInstanceServer::LinesReceived);

    const QList<QStringList> handed = {
        {QStringLiteral("/home/anna/Geburtstage 2024.twf")},
        {QStringLiteral("/tmp/a.twf"), QString::fromUtf8("/tmp/Müller\nzwei Zeilen.twf")},
        {},
    };
    for (const QStringList& lines : handed) EXPECT_TRUE(HandOver(lines));

    ASSERT_EQ(received.count(), handed.size());
    for (qsizetype i = 0; i < handed.size(); ++i) {
        EXPECT_EQ(received.at(i).at(0).toStringList(), handed[i]);
    }
}

TEST_F(PlatformHandOver, NobodyListeningIsReportedWithoutWaitingOutTheTimeOut) {
    EXPECT_FALSE(HandOver({QStringLiteral("/tmp/a.twf")}, kDayMs));
    LeaveStaleSocket();
    EXPECT_FALSE(HandOver({QStringLiteral("/tmp/a.twf")}, kDayMs));
}

TEST_F(PlatformHandOver, StaleSocketOfACrashedInstanceDoesNotBlockTheNextStart) {
    LeaveStaleSocket();
    TInstanceServer server;
    ASSERT_TRUE(server.Listen(name_)) << server.ErrorText().toStdString();
    QSignalSpy received(&server, &TInstanceServer::LinesReceived);
    EXPECT_TRUE(HandOver({QStringLiteral("/tmp/a.twf")}));
    ASSERT_EQ(received.count(), 1);
}

TEST_F(PlatformHandOver, SecondServerDoesNotTakeTheNameOfALiveOne) {
    TInstanceServer first;
    ASSERT_TRUE(first.Listen(name_));
    TInstanceServer second;
    EXPECT_FALSE(second.Listen(name_));
    EXPECT_FALSE(second.ErrorText().isEmpty());

    QSignalSpy to_first(&first, &TInstanceServer::LinesReceived);
    EXPECT_TRUE(HandOver({QStringLiteral("/tmp/a.twf")}));
    EXPECT_EQ(to_first.count(), 1);
}

TEST_F(PlatformHandOver, InstanceThatNeverAnswersTimesOut) {
    QLocalServer silent;  // accepts connections, reads nothing, acknowledges nothing
    ASSERT_TRUE(silent.listen(name_));
    EXPECT_FALSE(HandOver({QStringLiteral("/tmp/a.twf")}, 300));
}

// The other side of the time-out: the sender waits for the acknowledgement. This instance holds
// it back until it has the whole frame and has seen that the sender is still waiting.
TEST_F(PlatformHandOver, LateAcknowledgementWithinTheTimeOutIsTaken) {
    QLocalServer late;
    ASSERT_TRUE(late.listen(name_));
    QLocalSocket* peer = nullptr;
    QByteArray frame;
    QObject::connect(&late, &QLocalServer::newConnection, [&] {
        peer = late.nextPendingConnection();
        QObject::connect(peer, &QLocalSocket::readyRead, [&] { frame += peer->readAll(); });
    });
    const QString name = name_;
    TBesideEventLoop<bool> run(
        [name] { return HandOverToRunningInstance({QStringLiteral("/tmp/a.twf")}, kDayMs, name); });

    // A frame is its length (4 bytes, big-endian) and the lines.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return frame.size() >= 4 && frame.size() == 4 + qFromBigEndian<quint32>(frame.constData()); },
        60000));
    EXPECT_FALSE(run.Done());
    peer->write("\x01", 1);
    peer->flush();
    ASSERT_TRUE(run.Finish());
    EXPECT_TRUE(run.Result());
}

TEST_F(PlatformHandOver, OversizedFrameIsDroppedWithoutSignal) {
    TInstanceServer server;
    ASSERT_TRUE(server.Listen(name_));
    QSignalSpy received(&server, &TInstanceServer::LinesReceived);
    const QString name = name_;
    TBesideEventLoop<bool> run([name] {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(60000)) return false;
        socket.write(QByteArray("\xFF\xFF\xFF\xFF", 4));  // claims 4 GiB of lines
        socket.waitForBytesWritten(60000);
        return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(60000);
    });
    ASSERT_TRUE(run.Finish());
    EXPECT_TRUE(run.Result());  // closed by the server
    EXPECT_EQ(received.count(), 0);
}

TEST(PlatformHandOverLines, ArgumentsAfterTheProgramWithRelativeFilesMadeAbsolute) {
    test::TTempDir dir;
    test::WriteFile(dir.File("liste.twf"), "PK");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.Path())));
    const QStringList lines = HandOverLines({QStringLiteral("tagwacht"), QStringLiteral("liste.twf"),
                                             QStringLiteral("/abs/olut.twf"), QStringLiteral("fehlt.twf")});
    QDir::setCurrent(previous);

    const QString absolute = QFileInfo(QString::fromStdString(dir.File("liste.twf"))).absoluteFilePath();
    EXPECT_EQ(lines, (QStringList{absolute, QStringLiteral("/abs/olut.twf"), QStringLiteral("fehlt.twf")}));
}

}  // namespace
}  // namespace tw
