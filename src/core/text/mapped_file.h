#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tw {

/// A whole file mapped read-only into memory: its text is read where the page cache holds it,
/// without clearing or copying a buffer. For short-lived readers only: a file that another
/// program shortens in place while it is mapped cannot be read past its new end. The program's
/// own writers replace files by a rename, which leaves the mapped version intact.
class TMappedFile {
  public:
    TMappedFile() = default;
    ~TMappedFile();
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    /// Maps the file; a missing or empty file gives an empty text. False with the error text
    /// when the file exists but cannot be read, or is larger than max_bytes.
    bool Open(const std::string& path, size_t max_bytes, std::string* error);

    std::string_view Text() const { return {static_cast<const char*>(data_), size_}; }

  private:
    void Close();

    void* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace tw
