#pragma once

#include <string>

namespace tw {

/// The exclusive right to write a data folder: an flock on the file "tagwacht.lock" in it, held
/// for as long as the object lives. The kernel releases it when the process ends, however it
/// ends, so a crashed writer never blocks the folder.
class TDataFolderLock {
  public:
    enum class TResult {
        Locked,  ///< this process may write the folder now
        Busy,    ///< another process holds the lock
        Failed,  ///< the lock file cannot be opened; the error text says why
    };

    TDataFolderLock() = default;
    ~TDataFolderLock();
    TDataFolderLock(const TDataFolderLock&) = delete;
    TDataFolderLock& operator=(const TDataFolderLock&) = delete;

    /// Takes the lock of the folder, trying again for up to wait_ms milliseconds while another
    /// process holds it.
    TResult Acquire(const std::string& data_dir, int wait_ms, std::string* error);

    /// Gives the lock back; nothing when it is not held.
    void Release();

    bool Held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

/// Name of the lock file in the data folder.
inline constexpr const char* kDataLockFile = "tagwacht.lock";

}  // namespace tw
