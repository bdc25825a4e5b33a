#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "core/test_support.h"
#include "platform/restart.h"

namespace tw {
namespace {

// Each test starts with the variable unset and leaves it so, and ends what it started.
class PlatformRestart : public ::testing::Test {
  protected:
    void SetUp() override { qunsetenv(kWaitForPidVariable); }
    void TearDown() override {
        qunsetenv(kWaitForPidVariable);
        for (qint64 pid : started_) {
            if (ProcessIsAlive(static_cast<pid_t>(pid))) kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }

    qint64 StartDetachedSleep(const QString& seconds) {
        qint64 pid = 0;
        EXPECT_TRUE(QProcess::startDetached(QStringLiteral("/bin/sleep"), {seconds}, QString(), &pid));
        started_.push_back(pid);
        return pid;
    }

    std::vector<qint64> started_;
};

// Whether the killed child reaches the state of an ended, uncollected process ("Z" in
// /proc/PID/stat) within a generous time.
bool BecomesZombie(pid_t pid) {
    QElapsedTimer clock;
    clock.start();
    const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
    while (clock.elapsed() < 30000) {
        const std::string stat = test::ReadFile(stat_path);
        const size_t name_end = stat.rfind(')');
        if (name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] == 'Z')
            return true;
        QThread::msleep(10);
    }
    return false;
}

TEST_F(PlatformRestart, WaitsUntilThePreviousInstanceHasEnded) {
    const qint64 pid = StartDetachedSleep(QStringLiteral("0.8"));
    ASSERT_TRUE(ProcessIsAlive(static_cast<pid_t>(pid)));
    qputenv(kWaitForPidVariable, QByteArray::number(pid));

    // Alive before, gone when the wait says it has ended: the wait followed the process.
    EXPECT_TRUE(WaitForPreviousInstance(60000));
    EXPECT_FALSE(ProcessIsAlive(static_cast<pid_t>(pid)));
    EXPECT_FALSE(qEnvironmentVariableIsSet(kWaitForPidVariable));
}

TEST_F(PlatformRestart, GivesUpAfterTheTimeOut) {
    const qint64 pid = StartDetachedSleep(QStringLiteral("30"));
    qputenv(kWaitForPidVariable, QByteArray::number(pid));

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(WaitForPreviousInstance(300));
    // Not before its time-out; that it ended long before the sleeper's 30 s shows in the
    // sleeper still being there.
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_TRUE(ProcessIsAlive(static_cast<pid_t>(pid)));
    EXPECT_FALSE(qEnvironmentVariableIsSet(kWaitForPidVariable));
}

TEST_F(PlatformRestart, ProcessThatEndedButIsNotYetReapedCountsAsGone) {
    // A child of this process stays a zombie until its parent collects it: the pid still exists.
    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted(5000));
    const pid_t pid = static_cast<pid_t>(child.processId());
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_TRUE(BecomesZombie(pid)) << "the ended child is still there, uncollected";
    qputenv(kWaitForPidVariable, QByteArray::number(pid));

    // Nobody collects it while the wait runs: counted as alive, the wait would time out.
    EXPECT_TRUE(WaitForPreviousInstance(60000));
    child.waitForFinished(5000);
}

TEST_F(PlatformRestart, NothingToWaitForReturnsAtOnce) {
    const QByteArray values[] = {"",
                                 "abc",
                                 "12x",
                                 "-5",
                                 "0",
                                 "99999999999999999999",
                                 QByteArray::number(QCoreApplication::applicationPid())};
    for (const QByteArray& value : values) {
        if (!value.isEmpty()) qputenv(kWaitForPidVariable, value);
        // Waiting for this very process would time out and answer false.
        EXPECT_TRUE(WaitForPreviousInstance(60000)) << value.constData();
        EXPECT_FALSE(qEnvironmentVariableIsSet(kWaitForPidVariable)) << value.constData();
    }
}

TEST_F(PlatformRestart, NewInstanceIsToldWhichProcessToWaitFor) {
    test::TTempDir dir;
    const QString out = QString::fromStdString(dir.File("told.txt"));
    qint64 pid = 0;
    ASSERT_TRUE(StartDetachedAfterThisEnds(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "printf '%s %s' \"$TAGWACHT_WAIT_FOR_PID\" \"$1\" > \"$2.part\" && mv \"$2.part\" \"$2\""),
         QStringLiteral("sh"), QStringLiteral("argument"), out},
        &pid));
    EXPECT_GT(pid, 0);
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(out) && clock.elapsed() < 10000) QThread::msleep(20);
    EXPECT_EQ(test::ReadFile(out.toStdString()),
              std::to_string(QCoreApplication::applicationPid()) + " argument");
    // This process's own environment stays as it was.
    EXPECT_FALSE(qEnvironmentVariableIsSet(kWaitForPidVariable));
}

TEST_F(PlatformRestart, MissingProgramIsReported) {
    test::TTempDir dir;
    EXPECT_FALSE(StartDetachedAfterThisEnds(QString::fromStdString(dir.File("missing")), {}));
}

}  // namespace
}  // namespace tw
