#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

/// Size in bytes of the file at the path; 0 when there is none or the path is a folder.
std::uint64_t GetFileSize(const std::string& path);

/// Deletes every file matching the mask ("*" and "?" wildcards) in the folder and, recursively,
/// in each subfolder whose name does not start with "."; folders stay. Files that cannot be
/// deleted are skipped silently. Nothing is reached through a link: when the folder itself is a
/// link (or no folder) nothing is deleted, and links inside are neither followed nor deleted.
void DeleteFiles(const std::string& folder_and_mask);

/// Deletes the files of a working folder of the program as DeleteFiles with "*" does, then removes
/// its subfolders and the folder itself where they are then empty. A folder that is a link (or no
/// folder) is left alone with everything it leads to.
void RemoveWorkFolder(const std::string& folder);

/// True when the path names a folder itself, not a link to one.
bool IsOwnFolder(const std::string& path);

/// Creates the folder (one level) when it is missing; true when it is then a folder of its own.
/// False with the error text when it cannot be created, or is a link or no folder: what is
/// written there would land outside the data folder, or in the way of a file.
bool EnsureOwnFolder(const std::string& path, std::string* error);

/// True when the name matches a file mask with "*" and "?", ignoring the case of A–Z.
bool MatchesMask(std::string_view name, std::string_view mask);

/// Reads a whole file. Returns false and fills the error text when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string* bytes, std::string* error);

/// Replaces the file's content in one step: writes a temporary file in the same folder, flushes
/// it to disk and renames it over the file, so a crash or a full disk never leaves a half-written
/// file. Returns false and fills the error text on failure; the old file is then unchanged. A new
/// file gets the permission bits given (before the umask); an existing file keeps its own.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         unsigned new_file_mode = 0666);

/// What tells one version of a file from another: a file replaced by a rename gets a new inode,
/// one rewritten in place a new size or modification time.
struct TFileIdentity {
    bool Exists = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Size = 0;
    std::int64_t ModifiedNs = 0;

    bool operator==(const TFileIdentity&) const = default;
};

/// The identity of the file at the path now; Exists is false when there is none.
TFileIdentity IdentityOf(const std::string& path);

/// Flushes the folder's own entry list to disk, so renames in it survive a power cut.
void SyncDirectory(const std::string& folder);

/// Writes a file in one step, as WriteFileAtomically does, from pieces: the content goes to a
/// temporary file in the same folder and replaces the file only at Commit. Without Commit the
/// temporary file is removed and the old file stays.
///
/// Several files that must change together are written with Prepare on each, then Publish on
/// each (see TTWIniFiles::WriteAll, which puts a journal between the two steps).
class TAtomicFile {
  public:
    TAtomicFile() = default;
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    /// Creates the temporary file; false with the error text when that fails. The file gets the
    /// mode of the file it replaces, or new_file_mode (before the umask) when it is new or when
    /// force_mode is set.
    bool Begin(const std::string& path, std::string* error, unsigned new_file_mode = 0666,
               bool force_mode = false);
    /// Appends bytes (buffered); a failure is remembered and reported by Commit.
    void Write(std::string_view bytes);
    /// Flushes, syncs and renames over the file; false with the error text on failure.
    bool Commit(std::string* error);

    /// Flushes and syncs the temporary file and closes it, leaving it beside the file; false
    /// with the error text on failure (the temporary file is then removed).
    bool Prepare(std::string* error);
    /// Without the sync, a crash of the program still finds the new file whole, but a power cut
    /// may not: for files whose loss costs only a repeated notice.
    void SkipSync() { sync_ = false; }
    /// Renames the prepared temporary file over the file; false with the error text on failure.
    bool Publish(std::string* error);

    /// The file being replaced, and the temporary file that replaces it (empty once published).
    const std::string& Path() const { return path_; }
    const std::string& TempPath() const { return temp_; }
    /// The identity the file has once published (valid after Prepare).
    const TFileIdentity& Identity() const { return identity_; }

  private:
    bool Flush();
    void Abandon();

    std::string path_;
    std::string temp_;
    std::string buffer_;
    int fd_ = -1;
    int errno_ = 0;
    bool sync_ = true;
    TFileIdentity identity_;
};

/// True when a file (not a folder) exists at the path.
bool FileExists(const std::string& path);

/// True when a folder exists at the path.
bool DirectoryExists(const std::string& path);

/// The path's last component.
std::string ExtractFileName(std::string_view path);

/// The path without its last component and without the trailing "/".
std::string ExtractFileDir(std::string_view path);

}  // namespace tw
