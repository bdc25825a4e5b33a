#pragma once

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <QVector>
#include <chrono>
#include <functional>
#include <string>

namespace tw {

/// The executable name the one-instance rule looks for.
inline constexpr const char* kProgramExecutableName = "tagwacht";

/// True when any argument, argument 0 (the program path) included, equals name, ignoring the
/// case of the letters A to Z only (so "AUTOSTART" matches "autostart", but no other letters
/// are folded).
bool HasSwitch(const QStringList& arguments, const QString& name);

/// The ids of the processes of the given user whose executable file name equals
/// executable_name, ignoring the case of A to Z. The name is the file name of the link
/// "<proc_root>/<pid>/exe" (a " (deleted)" mark of a replaced program file is dropped); when the
/// link cannot be read, the first line of "<proc_root>/<pid>/comm". The owner is the real user
/// id of "<proc_root>/<pid>/status". Processes that have ended (state Z or X in that file, a
/// zombie not yet collected by its parent) or end while the list is read are left out; an
/// unreadable proc_root gives an empty list.
QVector<pid_t> FindRunningInstances(const QString& executable_name, const QString& proc_root, uid_t uid);

/// The number of such processes of the current user under /proc unless told otherwise.
int CountRunningInstances(const QString& executable_name = QString::fromLatin1(kProgramExecutableName),
                          const QString& proc_root = QStringLiteral("/proc"));

/// True when more than one process of the current user runs as "tagwacht" (this process is
/// one of them).
bool IsAlreadyRunning(const QString& proc_root = QStringLiteral("/proc"));

/// How long a start gives an instance that is ending before the one-instance rule looks.
inline constexpr std::chrono::milliseconds kEndingInstanceWait{300};

/// Waits while another instance runs or another process holds the data folder's lock, at most
/// kEndingInstanceWait: an instance that is ending (a quick second start, the one a change of
/// language replaces) gets that long to let go. A start with neither goes on at once. True when
/// neither is there any more.
bool WaitForEndingInstance(const std::string& data_dir);

/// True when another process holds the data folder's lock (a folder that cannot be locked at all
/// has nobody to wait for).
bool DataFolderBusy(const std::string& data_dir);

/// The clock and the sleep a wait runs on; tests give their own.
struct TWaitClock {
    std::function<std::chrono::steady_clock::time_point()> Now;
    std::function<void(std::chrono::milliseconds)> Sleep;
};

/// Asks busy at once and then every few milliseconds, until it says no or wait has passed.
/// True when busy said no.
bool WaitWhileBusy(const std::function<bool()>& busy, std::chrono::milliseconds wait, const TWaitClock& clock);

}  // namespace tw
