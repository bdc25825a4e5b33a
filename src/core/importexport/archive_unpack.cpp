/*
 * Unpacks the program's marked ZIP archives through libarchive. TMarkedArchiveFile serves the file
 * by pread and shows bytes 0-3 as the ZIP signature, so the marker is accepted while the file
 * stays untouched. UnpackArchive walks the members in archive order and sorts each name with
 * ClassifyArchiveMember. It refuses bad names and anything but plain files, then reads every
 * accepted member through ReadMember: entry files into memory, root pictures into images_dir, all
 * others read and dropped so their CRC is still checked. One 64 KiB buffer and one running byte
 * total serve all members of a run, and the first failure ends it.
 */
#include "core/importexport/archive_unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "core/importexport/archive.h"
#include "core/importexport/import_report.h"
#include "core/ini/ini_store.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/files.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

// Served in place of the first four bytes of the file, whatever they hold.
constexpr unsigned char kZipSignature[4] = {0x50, 0x4B, 0x03, 0x04};

// The archive file as libarchive sees it: read with pread, with bytes 0-3 served as the ZIP
// signature, so the user's file is never opened for writing (a read-only file imports as well).
class TMarkedArchiveFile {
  public:
    // Also closes a descriptor that Open opened before fstat failed.
    ~TMarkedArchiveFile() {
        if (fd_ >= 0) close(fd_);
    }

    // Must succeed before Attach; size_ serves Seek from the end and the clamp in Skip.
    bool Open(const std::string& path, std::string* error) {
        fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd_ < 0 || fstat(fd_, &st) != 0) {
            *error = "Cannot open file \"" + path + "\": " + std::strerror(errno);
            return false;
        }
        size_ = st.st_size;
        buffer_.resize(1 << 16);
        return true;
    }

    // Call after the format and passphrase are set on the reader; returns libarchive's status from
    // archive_read_open1, which starts reading through these callbacks.
    int Attach(archive* a) {
        archive_read_set_callback_data(a, this);
        archive_read_set_read_callback(a, &TMarkedArchiveFile::Read);
        archive_read_set_seek_callback(a, &TMarkedArchiveFile::Seek);
        archive_read_set_skip_callback(a, &TMarkedArchiveFile::Skip);
        return archive_read_open1(a);
    }

  private:
    // A pread result of 0 at the end of the file goes back as 0, which libarchive reads as the end
    // of the data; an interrupted read is retried.
    static la_ssize_t Read(archive* a, void* data, const void** block) {
        auto* self = static_cast<TMarkedArchiveFile*>(data);
        ssize_t got;
        do got = pread(self->fd_, self->buffer_.data(), self->buffer_.size(), self->offset_);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            archive_set_error(a, errno, "Cannot read the archive file: %s", std::strerror(errno));
            return ARCHIVE_FATAL;
        }
        // Only positions 0-3 that fall inside this block are patched. Example: offset_ 2 and 100
        // bytes read put 0x03 and 0x04 at buffer indices 0 and 1; after a seek back to 0, all four
        // are patched again.
        for (la_int64_t pos = self->offset_; pos < 4 && pos < self->offset_ + got; ++pos)
            self->buffer_[static_cast<size_t>(pos - self->offset_)] = static_cast<char>(kZipSignature[pos]);
        self->offset_ += got;
        *block = self->buffer_.data();
        return got;
    }

    // Any whence other than SEEK_SET or SEEK_CUR counts from the end. A target past the end is
    // kept and the next Read returns 0; only a negative target fails.
    static la_int64_t Seek(archive*, void* data, la_int64_t offset, int whence) {
        auto* self = static_cast<TMarkedArchiveFile*>(data);
        la_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? self->offset_ : self->size_;
        if (base + offset < 0) return ARCHIVE_FATAL;
        self->offset_ = base + offset;
        return self->offset_;
    }

    // Clamped to the bytes left, never negative. Example: size 1000, offset 900, request 500 skips
    // 100.
    static la_int64_t Skip(archive*, void* data, la_int64_t request) {
        auto* self = static_cast<TMarkedArchiveFile*>(data);
        la_int64_t skip = std::max<la_int64_t>(0, std::min(request, self->size_ - self->offset_));
        self->offset_ += skip;
        return skip;
    }

    // offset_ is the position of the next Read, moved by Read, Seek and Skip alike.
    int fd_ = -1;
    la_int64_t size_ = 0;
    la_int64_t offset_ = 0;
    std::vector<char> buffer_;
};

// Frees the reader on every return path of UnpackArchive.
struct TArchiveReadDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};

// archive_error_string gives null when no error was recorded.
std::string LibraryError(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "unknown error";
}

// The member that goes past the limit, refused in the current language.
std::string TooLarge(const std::string& name, std::uint64_t limit) {
    // The limit is rounded up to whole MiB: 2 GiB gives 2048, a limit of one byte gives 1.
    const long long megabytes = static_cast<long long>((limit + (1u << 20) - 1) >> 20);
    return Format(GetText(kTextMemberTooLarge), {ReportValue(name), megabytes});
}

// Reads the data of the current member to its end, so that the library checks its CRC, and
// hands each block to the sink.
template <typename Sink>
bool ReadMember(archive* a, const std::string& name, const TUnpackLimits& limits, std::uint64_t* total,
                std::vector<char>& buffer, Sink sink, std::string* error) {
    // member counts this member only, while *total runs on across all members of the run. Both
    // limits are checked after a block is counted but before the sink sees it, so the block that
    // crosses a limit is never written or kept.
    std::uint64_t member = 0;
    while (true) {
        la_ssize_t got = archive_read_data(a, buffer.data(), buffer.size());
        if (got == 0) return true;
        if (got < 0) {
            // ARCHIVE_WARN here is a CRC or size mismatch: the member is damaged.
            *error = Format(GetText(kTextMemberDamaged), {ReportValue(name), LibraryError(a)});
            return false;
        }
        member += static_cast<std::uint64_t>(got);
        *total += static_cast<std::uint64_t>(got);
        if (member > limits.MaxMemberBytes || *total > limits.MaxTotalBytes) {
            *error =
                TooLarge(name, member > limits.MaxMemberBytes ? limits.MaxMemberBytes : limits.MaxTotalBytes);
            return false;
        }
        if (!sink(std::string_view(buffer.data(), static_cast<size_t>(got)))) return false;
    }
}

// Loops over partial writes; a write of zero bytes is reported as ENOSPC so the caller's strerror
// text has a reason.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

// Extracts the current member into a new file at the path. Whatever stood there is removed
// first and the file is created anew without following links, so nothing outside the working
// folder can be written through a name left there.
bool ExtractMember(archive* a, const std::string& name, const std::string& path, const TUnpackLimits& limits,
                   std::uint64_t* total, std::vector<char>& buffer, std::string* error) {
    // A missing file (ENOENT) is the normal case.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        *error = "Cannot replace file \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    // O_EXCL together with O_NOFOLLOW fails rather than follows if a link appears at the path
    // after the unlink; the file is readable by its owner only.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = "Cannot write file \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    auto sink = [&](std::string_view bytes) {
        if (WriteAll(fd, bytes)) return true;
        *error = "Cannot write file \"" + path + "\": " + std::strerror(errno);
        return false;
    };
    bool ok = ReadMember(a, name, limits, total, buffer, sink, error);
    // A close error replaces the message only when nothing failed before, so the first error text
    // is kept.
    if (close(fd) != 0 && ok) {
        *error = "Cannot write file \"" + path + "\": " + std::strerror(errno);
        ok = false;
    }
    // A partly written file is removed, so the caller lists only complete pictures.
    if (!ok) unlink(path.c_str());
    return ok;
}

// Reads the current member into text; a member larger than the largest text an INI store takes
// is refused before it fills the memory. The size the archive states (0: none) is only a hint for
// the room to reserve; the data decide.
bool ReadMemberText(archive* a, const std::string& name, const TUnpackLimits& limits, std::uint64_t* total,
                    std::vector<char>& buffer, std::uint64_t stated_size, std::string* text,
                    std::string* error) {
    // Limits.MaxTotalBytes still applies unchanged.
    TUnpackLimits bounded = limits;
    bounded.MaxMemberBytes = std::min<std::uint64_t>(limits.MaxMemberBytes, TIniStore::kMaxTextBytes);
    text->clear();
    // The reservation never exceeds the bounded limit, so a false stated size cannot force a huge
    // allocation; a stated size of 0 reserves nothing.
    text->reserve(static_cast<size_t>(std::min(stated_size, bounded.MaxMemberBytes)));
    auto sink = [&](std::string_view bytes) {
        text->append(bytes);
        return true;
    };
    if (ReadMember(a, name, bounded, total, buffer, sink, error)) return true;
    // No partial text is left behind; the caller then sets its flag false.
    text->clear();
    return false;
}

bool IsPictureName(std::string_view name) {
    for (const char* mask : kPictureMasks)
        if (MatchesMask(name, mask)) return true;
    return false;
}

}  // namespace

// Each name is checked in this order: absolute or empty, then drive, then every part, then the
// root names.
TArchiveMember ClassifyArchiveMember(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return TArchiveMember::Outside;
    // A second character ':' is refused whatever the first one is.
    if (name.size() >= 2 && name[1] == ':') return TArchiveMember::Outside;  // "C:..." names a drive
    size_t parts = 0;
    std::string_view last;
    // "<=" visits the part after a trailing separator: "dir/" has the parts "dir" and "", so it
    // counts two parts and is Refused. Empty parts from "a//b" are counted, not refused.
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        // Refused wherever it stands, as in "x/../y".
        if (part == "." || part == "..") return TArchiveMember::Outside;
        ++parts;
        last = part;
        start = end + 1;
    }
    // Example: "images/a/b.png" has three parts, last "b.png", so FolderPicture.
    if (parts > 1) return IsPictureName(last) ? TArchiveMember::FolderPicture : TArchiveMember::Refused;
    if (SameTextAscii(name, "entries.ini")) return TArchiveMember::EntriesFile;
    if (SameTextAscii(name, "eoptions.ini")) return TArchiveMember::EOptionsFile;
    return IsPictureName(name) ? TArchiveMember::Picture : TArchiveMember::Unused;
}

bool UnpackArchive(const std::string& file_name, const std::string& images_dir, const TUnpackLimits& limits,
                   TUnpackedArchive* unpacked, std::string* error) {
    TMarkedArchiveFile file;
    if (!file.Open(file_name, error)) return false;
    // archive_read_new may return null, reported below as out of memory.
    std::unique_ptr<archive, TArchiveReadDeleter> reader(archive_read_new());
    archive* a = reader.get();
    // The seekable reader works from the central directory, which alone knows the sizes of
    // encrypted members whose lengths follow their data.
    if (!a || archive_read_support_format_zip_seekable(a) != ARCHIVE_OK ||
        archive_read_add_passphrase(a, kArchivePassword) != ARCHIVE_OK || file.Attach(a) != ARCHIVE_OK) {
        *error =
            "The archive \"" + file_name + "\" cannot be read: " + (a ? LibraryError(a) : "out of memory");
        return false;
    }
    std::vector<char> buffer(1 << 16);
    std::uint64_t total = 0;
    while (true) {
        archive_entry* entry = nullptr;
        int status = archive_read_next_header(a, &entry);
        // The end of the archive counts as success; whether both entry files were found is left to
        // the caller.
        if (status == ARCHIVE_EOF) return true;
        // A warning here concerns the conversion of a name only; the data are checked below.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            *error = "The archive \"" + file_name + "\" cannot be read: " + LibraryError(a);
            return false;
        }
        // The native name may be null when it cannot be converted; the UTF-8 form is tried, and no
        // name at all becomes "" and is refused as Outside.
        const char* raw_name = archive_entry_pathname(entry);
        if (!raw_name) raw_name = archive_entry_pathname_utf8(entry);
        std::string name = raw_name ? raw_name : "";
        TArchiveMember kind = ClassifyArchiveMember(name);
        if (kind == TArchiveMember::Outside) {
            *error = TextWithValue(kTextMemberOutside, name);
            return false;
        }
        // Outside is reported before the type check, and the type check before Refused.
        if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) ||
            archive_entry_symlink(entry)) {
            *error = TextWithValue(kTextMemberNotPlainFile, name);
            return false;
        }
        if (kind == TArchiveMember::Refused) {
            *error = TextWithValue(kTextMemberInFolder, name);
            return false;
        }
        // A stated size over the limit is refused before any data are read; the data actually read
        // are counted again in ReadMember, whatever size was stated.
        const std::uint64_t stated_size =
            archive_entry_size_is_set(entry) ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0;
        if (stated_size > limits.MaxMemberBytes) {
            *error = TooLarge(name, limits.MaxMemberBytes);
            return false;
        }
        bool ok = true;
        switch (kind) {
        case TArchiveMember::EntriesFile:
            // The flag is true only when the text was read whole.
            ok = ReadMemberText(a, name, limits, &total, buffer, stated_size, &unpacked->EntriesText, error);
            unpacked->EntriesFile = ok;
            break;
        case TArchiveMember::EOptionsFile:
            ok = ReadMemberText(a, name, limits, &total, buffer, stated_size, &unpacked->EOptionsText, error);
            unpacked->EOptionsFile = ok;
            break;
        case TArchiveMember::Picture:
            // A root name has no separator, so the path stays inside images_dir.
            ok = ExtractMember(a, name, images_dir + "/" + name, limits, &total, buffer, error);
            if (ok) unpacked->Pictures.insert(name);
            break;
        // Unused and FolderPicture members are read and dropped: their CRC and the limits are
        // still checked.
        default:
            ok = ReadMember(
                a, name, limits, &total, buffer, [](std::string_view) { return true; }, error);
            break;
        }
        // What was read before the failure stays in unpacked.
        if (!ok) return false;
        Messages().ProcessMessages();
    }
}

}  // namespace tw
