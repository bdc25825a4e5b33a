/*
 * Maps a whole regular file read-only with mmap and hands its bytes out through Text as a string
 * view. Open first closes any earlier mapping, and Close unmaps and resets both fields, so Text
 * gives an empty view when nothing is mapped.
 */
#include "core/text/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tw {
namespace {

std::string ErrorText(const char* what, const std::string& path, int error_number) {
    return std::string(what) + " \"" + path + "\": " + std::strerror(error_number);
}

}  // namespace

TMappedFile::~TMappedFile() { Close(); }

void TMappedFile::Close() {
    if (data_) munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

bool TMappedFile::Open(const std::string& path, size_t max_bytes, std::string* error) {
    Close();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is not an error: Open succeeds with nothing mapped, so the text is empty.
        if (errno == ENOENT) return true;
        if (error) *error = ErrorText("Cannot open file", path, errno);
        return false;
    }
    struct stat st {};
    // Folders fail with EISDIR and devices or other non-regular files with EINVAL, so only regular
    // files are ever mapped.
    const int not_readable = fstat(fd, &st) != 0 ? errno
                             : S_ISREG(st.st_mode) ? 0
                             : S_ISDIR(st.st_mode) ? EISDIR
                                                   : EINVAL;
    if (not_readable != 0) {
        close(fd);
        if (error) *error = ErrorText("Cannot read file", path, not_readable);
        return false;
    }
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        close(fd);
        if (error) *error = ErrorText("Cannot read file", path, EFBIG);
        return false;
    }
    // An empty file is not mapped, since mmap refuses a zero length; data_ stays null and the text
    // is empty.
    if (st.st_size == 0) {
        close(fd);
        return true;
    }
    // Populated at once: one call sets up every page instead of a fault per few pages.
    void* data = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    // errno is saved before close can overwrite it; the descriptor can be closed at once because
    // the mapping stays valid without it.
    const int failure = errno;
    close(fd);
    if (data == MAP_FAILED) {
        if (error) *error = ErrorText("Cannot read file", path, failure);
        return false;
    }
    data_ = data;
    size_ = static_cast<size_t>(st.st_size);
    return true;
}

}  // namespace tw
