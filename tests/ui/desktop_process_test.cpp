// The desktop program run as its own process, off-screen: how it ends when the session ends and
// how a restarted instance waits for the old one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "core/test_support.h"
#include "platform/instance.h"
#include "platform/restart.h"

extern char** environ;

namespace tw {
namespace {

using ::testing::HasSubstr;

// Only a safety net: every wait below ends on an event long before.
constexpr int kBoundMs = 30000;

// What a first run stores, but with a window narrower than the main window's least width of 400:
// the close-time routine then has a new layout to write.
constexpr const char* kOptionsNarrowWindow =
    "[Language]\r\nCurrentLang=english.twl\r\n\r\n"
    "[Program]\r\nOptionsSet=1\r\nSortDir=0\r\nSortColumn=-1\r\nAutoCloseRememberWindow=0\r\n"
    "AutoTimeSync=0\r\nTimeServer=\r\nAutostart=0\r\nThenClose=0\r\nUpdatecheck=0\r\nOnceDay=0\r\n"
    "DblList=0\r\nDblEmptyList=0\r\nRememberSound=\r\n\r\n"
    "[window]\r\nwidth=300\r\nheight=560\r\ntop=120\r\nleft=160\r\nmaximized=0\r\n\r\n"
    "[ListView]\r\nColumn1=170\r\nColumn2=80\r\nColumn3=110\r\nColumn4=160\r\nColumn5=110\r\n"
    "Column6=170\r\n\r\n"
    "[EMail]\r\nServer=\r\nPort=25\r\nAuthenticationRequired=0\r\nUsername=\r\nPassword=\r\n\r\n"
    "[RememberEMail]\r\nEMAIL_to=\r\nEMAIL_from=\r\nEMAIL_text=\r\nEMAIL_subject=\r\nEMAIL_only=0\r\n\r\n"
    "[RO]\r\nRO_standard=0\r\nRO_sound=0\r\nRO_speach=0\r\nRO_keyboard=1\r\nRO_email=0\r\n\r\n"
    "[RT]\r\nRT_standard=0\r\nRT_d0=1\r\nRT_d1=1\r\nRT_d2=0\r\nRT_d5=1\r\nRT_d10=0\r\nRT_d7=1\r\n"
    "RT_d14=1\r\nRT_d21=1\r\nRT_d28=0\r\n";

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        if (item.is_regular_file())
            files[item.path().filename().string()] = test::ReadFile(item.path().string());
    return files;
}

// The program on private folders: data, the runtime folder of its instance socket, configuration
// (the autostart entry) and home. The update check and the gift shop point at a closed port of
// this machine.
class DesktopProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* folder : {"data", "runtime", "config", "home"}) {
            std::filesystem::create_directory(base_.File(folder));
            chmod(base_.File(folder).c_str(), 0700);
        }
    }

    void TearDown() override {
        if (program_.state() == QProcess::NotRunning) return;
        program_.kill();
        program_.waitForFinished(kBoundMs);
    }

    std::string DataFile(const std::string& name) const { return base_.File("data") + "/" + name; }
    QString SocketPath() const {
        return QString::fromStdString(base_.File("runtime") + "/tagwacht-" + std::to_string(getuid()));
    }
    pid_t Pid() const { return static_cast<pid_t>(program_.processId()); }

    void Start(const QString& wait_for_pid = QString()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QString::fromLatin1(kWaitForPidVariable));
        if (!wait_for_pid.isEmpty())
            environment.insert(QString::fromLatin1(kWaitForPidVariable), wait_for_pid);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TAGWACHT_DATA_DIR"), QString::fromStdString(base_.File("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(base_.File("runtime")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(base_.File("config")));
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(base_.File("home")));
        environment.insert(QStringLiteral("TAGWACHT_SITE_URL"), QStringLiteral("http://127.0.0.1:9"));
        environment.insert(QStringLiteral("TAGWACHT_SHOP_URL"), QStringLiteral("http://127.0.0.1:9"));
        // Qt's and fontconfig's caches live until the process ends.
        const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(
            QStringLiteral("ASAN_OPTIONS"),
            (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));
        program_.setProcessEnvironment(environment);
        program_.setProgram(QStringLiteral(TAGWACHT_PROGRAM));
        // A write beyond the file size limit then fails with EFBIG instead of ending the process.
        program_.setChildProcessModifier([] { ::signal(SIGXFSZ, SIG_IGN); });
        program_.start();
        ASSERT_TRUE(program_.waitForStarted(kBoundMs));
    }

    // Waits for the condition while the program runs; false when the program ended first.
    bool WaitWhileRunning(const std::function<bool()>& condition) {
        // Which of the two ended the wait is asked below.
        (void)QTest::qWaitFor([&] { return condition() || program_.state() == QProcess::NotRunning; },
                              kBoundMs);
        return condition();
    }

    QString Stderr() {
        stderr_ += QString::fromLocal8Bit(program_.readAllStandardError());
        return stderr_;
    }

    test::TTempDir base_;
    QProcess program_;
    QString stderr_;
};

TEST_F(DesktopProcess, SessionEndWithAFullDiskReportsOnStandardErrorAndEnds) {
    test::WriteFile(DataFile("options.ini"), kOptionsNarrowWindow);
    Start();
    // The instance socket exists once the program handles the termination signal.
    ASSERT_TRUE(WaitWhileRunning([&] { return QFileInfo::exists(SocketPath()); })) << Stderr().toStdString();
    // Nothing was written at the start.
    ASSERT_EQ(test::ReadFile(DataFile("options.ini")), kOptionsNarrowWindow);

    // From here on every write that makes a file longer fails, as on a full disk, root or not.
    const rlimit full_disk{0, 0};
    ASSERT_EQ(prlimit(Pid(), RLIMIT_FSIZE, &full_disk, nullptr), 0);
    const std::map<std::string, std::string> before = FolderFiles(base_.File("data"));
    ASSERT_EQ(before.count("options.ini"), 1U);

    ASSERT_EQ(kill(Pid(), SIGTERM), 0);
    ASSERT_TRUE(program_.waitForFinished(kBoundMs)) << "an error box waits for a user who is gone";
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 1);
    EXPECT_EQ(FolderFiles(base_.File("data")), before);
    // The error text, not a box: "Tagwacht: Error:" and the file that could not be written.
    EXPECT_THAT(Stderr().toStdString(), HasSubstr("Tagwacht: Error:"));
    EXPECT_THAT(Stderr().toStdString(), HasSubstr("options.ini"));
}

// A stand-in for the old instance: a copy of sleep named "tagwacht", which the one-instance rule
// counts. Spawned without Qt, so it stays a zombie after its end until the test collects it.
class TOldInstance {
  public:
    explicit TOldInstance(const std::string& folder) : path_(folder + "/tagwacht") {
        std::filesystem::create_directory(folder);
        std::filesystem::copy_file("/bin/sleep", path_);
        chmod(path_.c_str(), 0755);
        std::string argument = "infinity";
        char* arguments[] = {path_.data(), argument.data(), nullptr};
        if (posix_spawn(&pid_, path_.c_str(), nullptr, nullptr, arguments, environ) != 0) pid_ = -1;
    }
    ~TOldInstance() {
        End();
        Collect();
    }
    pid_t Pid() const { return pid_; }
    void End() {
        if (pid_ > 0) kill(pid_, SIGKILL);
    }
    // Ended, but still in the process table.
    bool IsZombie() const { return pid_ > 0 && kill(pid_, 0) == 0 && !ProcessIsAlive(pid_); }
    void Collect() {
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    std::string path_;
    pid_t pid_ = -1;
};

TEST_F(DesktopProcess, RestartWaitsForTheOldInstanceAndTakesItsRemainsForNoInstance) {
    TOldInstance old(base_.File("old"));
    ASSERT_GT(old.Pid(), 0);
    ASSERT_TRUE(FindRunningInstances(QStringLiteral("tagwacht"), QStringLiteral("/proc"), getuid())
                    .contains(old.Pid()));

    Start(QString::number(old.Pid()));
    ASSERT_TRUE(WaitWhileRunning([&] {
        return Stderr().contains(QStringLiteral("waiting for the previous instance"));
    })) << Stderr().toStdString();
    // Waiting, it has neither looked for other instances nor touched the data folder.
    EXPECT_FALSE(QFileInfo::exists(SocketPath()));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(DataFile("options.ini"))));

    // The old one ends; its parent has not collected it yet, as a busy session may not at once.
    old.End();
    ASSERT_TRUE(QTest::qWaitFor([&] { return old.IsZombie(); }, kBoundMs));
    // No "already running" question holds it up: it goes on to listen for hand-overs.
    EXPECT_TRUE(WaitWhileRunning([&] { return QFileInfo::exists(SocketPath()); })) << Stderr().toStdString();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(DataFile("options.ini"))));
    old.Collect();

    ASSERT_EQ(kill(Pid(), SIGTERM), 0);
    ASSERT_TRUE(program_.waitForFinished(kBoundMs));
    EXPECT_EQ(program_.exitCode(), 0) << Stderr().toStdString();
}

}  // namespace
}  // namespace tw
