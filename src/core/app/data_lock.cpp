/*
 * Takes an exclusive flock on the folder's lock file, polling every 50 ms without blocking until
 * the deadline, and keeps the descriptor until Release or destruction.
 */
#include "core/app/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace tw {

TDataFolderLock::~TDataFolderLock() { Release(); }

TDataFolderLock::TResult TDataFolderLock::Acquire(const std::string& data_dir, int wait_ms,
                                                  std::string* error) {
    // Any lock this object already holds is dropped before a new one is taken.
    Release();
    const std::string path = data_dir + "/" + kDataLockFile;
    // O_NOFOLLOW makes the open fail when the lock file is a symbolic link, which gives Failed.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error) *error = "Cannot open file \"" + path + "\": " + std::strerror(errno);
        return TResult::Failed;
    }
    // With wait_ms 0 the deadline has already passed after the first try, so a held lock gives
    // Busy at once; 3000 ms allows about 60 tries.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // An interrupted call is retried at once, without counting as a wait.
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            if (error) *error = "Cannot lock file \"" + path + "\": " + std::strerror(errno);
            close(fd);
            return TResult::Failed;
        }
        if (std::chrono::steady_clock::now() >= give_up) {
            close(fd);
            return TResult::Busy;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    fd_ = fd;
    return TResult::Locked;
}

void TDataFolderLock::Release() {
    if (fd_ < 0) return;
    // Closing the descriptor drops the lock; the file stays for the next writer.
    close(fd_);
    fd_ = -1;
}

}  // namespace tw
