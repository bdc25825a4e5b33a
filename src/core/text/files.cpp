/*
 * Wraps POSIX file calls: tests for files and folders, whole-file reads, and folder cleanup that
 * works through descriptors without following links. TAtomicFile writes a hidden temporary file
 * beside the target and renames it over the target. A write runs Begin, any Write calls, then
 * Commit, or Prepare and Publish separately. Errors after Begin are kept in errno_ and reported at
 * Prepare, and Abandon, also run by the destructor, removes an unfinished temporary file.
 */
#include "core/text/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tw {
namespace {

// Reads errno as it is at the call, so callers that made other calls since the failure set errno
// back first.
std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " \"" + path + "\": " + std::strerror(errno);
}

TFileIdentity IdentityOfStat(const struct stat& st) {
    TFileIdentity id;
    id.Exists = true;
    id.Device = static_cast<std::uint64_t>(st.st_dev);
    id.Inode = static_cast<std::uint64_t>(st.st_ino);
    id.Size = static_cast<std::uint64_t>(st.st_size);
    id.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::uint64_t GetFileSize(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

TFileIdentity IdentityOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    return IdentityOfStat(st);
}

void SyncDirectory(const std::string& folder) {
    // Syncing the folder makes its entries, such as a name set by rename, reach the disk; failures
    // are ignored.
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExtractFileName(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtractFileDir(std::string_view path) {
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return "";
    // A path in the root keeps its slash: "/a" gives "/", "a/b" gives "a", and "a" gives the empty
    // text.
    return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    // Iterative wildcard match with one back-tracking point, linear in practice.
    size_t n = 0, m = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        // '?' takes any one character, and letters match regardless of ASCII case. On a mismatch
        // after a '*', the star takes one more character and matching resumes behind it;
        // "Report.TXT" against "*.txt" lets the star take "Report".
        if (m < mask.size() && (mask[m] == '?' || LowerChar(mask[m]) == LowerChar(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Works below a folder through its descriptor (taken over and closed here), never through a path
// that a link could redirect: files are found with fstatat and deleted with unlinkat relative
// to the folder, subfolders are opened with openat and O_NOFOLLOW.
void DeleteFilesIn(int folder, const std::string& mask, bool remove_folders) {
    // fdopendir takes over the descriptor, and closedir closes it; when fdopendir fails, the
    // descriptor is closed here.
    DIR* dir = fdopendir(folder);
    if (!dir) {
        close(folder);
        return;
    }
    const int fd = dirfd(dir);
    std::vector<std::string> subfolders;
    while (dirent* item = readdir(dir)) {
        const char* name = item->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat st {};
        // A link is stated as itself and is neither a folder nor a regular file, so it is never
        // entered or deleted; entries that vanish meanwhile are skipped.
        if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // Folders whose names start with a dot are never entered.
            if (name[0] != '.') subfolders.emplace_back(name);
        } else if (S_ISREG(st.st_mode) && MatchesMask(name, mask)) {
            // A file without write permission counts as read-only and stays.
            if (faccessat(fd, name, W_OK, 0) == 0) unlinkat(fd, name, 0);
        }
    }
    // Subfolders are handled after this folder's listing ends, and the mask applies in each of
    // them. A folder that still holds something, such as a read-only file or a dot folder, fails
    // AT_REMOVEDIR and stays.
    for (const std::string& sub : subfolders) {
        const int sub_fd = openat(fd, sub.c_str(), kOpenFolder);
        if (sub_fd < 0) continue;
        DeleteFilesIn(sub_fd, mask, remove_folders);
        if (remove_folders) unlinkat(fd, sub.c_str(), AT_REMOVEDIR);
    }
    closedir(dir);
}

}  // namespace

void DeleteFiles(const std::string& folder_and_mask) {
    std::string folder = ExtractFileDir(folder_and_mask);
    if (folder.empty()) folder = ".";
    const int fd = open(folder.c_str(), kOpenFolder);
    // The part after the last slash is the mask; matching files are deleted in the folder and in
    // all its subfolders, while the subfolders themselves stay.
    if (fd >= 0) DeleteFilesIn(fd, ExtractFileName(folder_and_mask), false);
}

void RemoveWorkFolder(const std::string& folder) {
    const std::string parent_path = ExtractFileDir(folder);
    const std::string name = ExtractFileName(folder);
    const int parent =
        open(parent_path.empty() ? "." : parent_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return;
    // The parent may be reached through links, but the work folder itself is opened only when it
    // is a real folder; its contents go first, as far as DeleteFilesIn removes them, then the
    // folder.
    const int fd = openat(parent, name.c_str(), kOpenFolder);
    if (fd >= 0) {
        DeleteFilesIn(fd, "*", true);
        unlinkat(parent, name.c_str(), AT_REMOVEDIR);
    }
    close(parent);
}

bool IsOwnFolder(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EnsureOwnFolder(const std::string& path, std::string* error) {
    if (mkdir(path.c_str(), 0700) == 0) return true;
    // errno is saved because the lstat in IsOwnFolder may change it before the message is built;
    // EEXIST with no real folder there means a link or a file holds the name.
    const int failure = errno;
    if (IsOwnFolder(path)) return true;
    if (!error) return false;
    errno = failure;
    *error = failure == EEXIST
                 ? "The folder \"" + path + "\" is a link or no folder; nothing is written there."
                 : ErrnoText("Cannot create folder", path);
    return false;
}

bool ReadFileBytes(const std::string& path, std::string* bytes, std::string* error) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = ErrnoText("Cannot open file", path);
        return false;
    }
    // bytes is cleared only once the file is open, so a failed open leaves it as it was.
    bytes->clear();
    struct stat st {};
    const size_t expected = fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    // Read through a small buffer into room reserved for the whole text. Sizing the string first
    // would fill it with zeros, and reading straight into it has the kernel write each new page
    // first; either way the memory of a large file is gone through twice, where the copy from a
    // buffer that stays in the cache goes through it once. A file that grows meanwhile is read on.
    bytes->reserve(expected + 1);
    char chunk[1 << 16];
    while (true) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (error) *error = ErrnoText("Cannot read file", path);
            close(fd);
            bytes->clear();
            return false;
        }
        if (got == 0) break;
        bytes->append(chunk, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

TAtomicFile::~TAtomicFile() { Abandon(); }

bool TAtomicFile::Begin(const std::string& path, std::string* error, unsigned new_file_mode,
                        bool force_mode) {
    Abandon();
    path_ = path;
    std::string dir = ExtractFileDir(path);
    // The temporary file lies in the target's folder, hidden by a leading dot, so rename stays on
    // one file system and replaces the target in one step.
    temp_ = (dir.empty() ? std::string(".") : dir) + "/." + ExtractFileName(path) + ".XXXXXX";
    fd_ = mkstemp(temp_.data());
    if (fd_ < 0) {
        if (error) *error = ErrnoText("Cannot write file", path);
        return false;
    }
    struct stat st {};
    mode_t mode;
    // An existing target keeps its permission bits; otherwise new_file_mode less the umask
    // applies. The umask is read by setting it and restoring it, since umask has no call that only
    // reads it.
    if (!force_mode && stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = static_cast<mode_t>(new_file_mode) & ~mask;
    }
    // A failed fchmod is kept and reported at Prepare, not here.
    errno_ = fchmod(fd_, mode) == 0 ? 0 : errno;
    buffer_.reserve(1 << 16);
    return true;
}

void TAtomicFile::Write(std::string_view bytes) {
    if (fd_ < 0 || errno_ != 0) return;
    // Pending bytes go out before the buffer would pass 64 KiB, and a block of 64 KiB or more is
    // written at once; after any write error, the rest is ignored.
    if (buffer_.size() + bytes.size() > (1 << 16) && !Flush()) return;
    if (bytes.size() >= (1 << 16)) {
        buffer_.assign(bytes);
        Flush();
        return;
    }
    buffer_.append(bytes);
}

bool TAtomicFile::Flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
        ssize_t put = write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // A write that returns 0 would make the loop spin forever, so it is taken as a full
            // disk.
            errno_ = put == 0 ? ENOSPC : errno;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    buffer_.clear();
    return true;
}

bool TAtomicFile::Commit(std::string* error) { return Prepare(error) && Publish(error); }

bool TAtomicFile::Prepare(std::string* error) {
    if (fd_ < 0) {
        if (error) *error = "Cannot write file \"" + path_ + "\"";
        return false;
    }
    if (errno_ == 0) Flush();
    // The data reaches the disk before the rename only when sync_ is set. fstat takes the identity
    // of the finished temporary file, and rename carries that file over to the target.
    if (errno_ == 0 && sync_ && fsync(fd_) != 0) errno_ = errno;
    struct stat st {};
    if (errno_ == 0 && fstat(fd_, &st) != 0) errno_ = errno;
    if (close(fd_) != 0 && errno_ == 0) errno_ = errno;
    fd_ = -1;
    if (errno_ != 0) {
        unlink(temp_.c_str());
        temp_.clear();
        errno = errno_;
        if (error) *error = ErrnoText("Cannot write file", path_);
        return false;
    }
    identity_ = IdentityOfStat(st);
    return true;
}

bool TAtomicFile::Publish(std::string* error) {
    // Publish works only after a successful Prepare, which leaves the temporary name set and the
    // descriptor closed.
    if (temp_.empty() || fd_ >= 0) {
        if (error) *error = "Cannot write file \"" + path_ + "\"";
        return false;
    }
    if (rename(temp_.c_str(), path_.c_str()) != 0) {
        int failure = errno;
        unlink(temp_.c_str());
        temp_.clear();
        errno = failure;
        if (error) *error = ErrnoText("Cannot write file", path_);
        return false;
    }
    temp_.clear();
    return true;
}

void TAtomicFile::Abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    buffer_.clear();
    errno_ = 0;
    sync_ = true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         unsigned new_file_mode) {
    TAtomicFile file;
    if (!file.Begin(path, error, new_file_mode)) return false;
    file.Write(bytes);
    return file.Commit(error);
}

}  // namespace tw
