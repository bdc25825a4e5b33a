#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ini/folded_index.h"
#include "core/text/date_time.h"
#include "core/text/files.h"

namespace tw {

/// One INI file held in memory, in the program's own format: sections in file order, names and
/// keys compared without regard to case, the first of two equal sections or keys wins, lines
/// without "=" kept as they are, nothing trimmed, no comments. Files are read as UTF-8 when
/// valid, else as Windows-1252, and written as UTF-8 with CR LF line ends.
///
/// The store is written back whole, and only at write-back points: `WriteBackPoint` (which a
/// `TDeferredWriteBack` can hold off until a longer operation ends) and `UpdateFile`.
///
/// A key or value never holds a line break or another control character: each CR LF and every
/// other control character written becomes one blank (OneLine), so a value can never start a
/// line of its own (a key, an entry) when the file is read again.
/// A write-back never replaces a file that changed on disk since the store read or wrote it.
class TIniStore {
  public:
    TIniStore();
    ~TIniStore();
    TIniStore(const TIniStore&) = delete;
    TIniStore& operator=(const TIniStore&) = delete;

    /// Reads the whole file; a missing file gives an empty store. Returns false and fills the
    /// error text when the file exists but cannot be read (the store is then empty).
    bool Open(const std::string& path, std::string* error = nullptr);

    /// Replaces the content by the given file text without touching the disk; the store counts
    /// as changed only when duplicate sections were dropped. False with the error text (and an
    /// empty store) when the text, as UTF-8, would be larger than kMaxTextBytes.
    bool Parse(std::string bytes, std::string* error = nullptr);

    /// The largest file text a store holds (as UTF-8): far above the 40 MB of 100,000 entries,
    /// and low enough that a hostile file cannot exhaust the memory.
    static constexpr size_t kMaxTextBytes = size_t{512} << 20;

    /// The full path given to Open.
    const std::string& FileName() const { return path_; }

    bool SectionExists(std::string_view section) const;
    /// Section names in file order.
    std::vector<std::string> ReadSections() const;
    /// Keys of a section in file order (lines without "=" are not keys; a repeated key appears
    /// as often as it is written).
    std::vector<std::string> ReadSection(std::string_view section) const;
    /// Every line of a section as stored, keys and other lines alike.
    std::vector<std::string> ReadSectionLines(std::string_view section) const;
    size_t SectionCount() const { return live_sections_; }
    /// One key and its value.
    struct TValue {
        std::string_view Key;
        std::string_view Value;
    };
    /// Every line of a section that holds "=", split at its first "=", in order: what the reads
    /// see, for a reader that wants many keys of a section at once (of a repeated key the reads
    /// give the first). False, with values empty, when the section is missing. The views are valid
    /// until the store changes.
    bool ReadValues(std::string_view section, std::vector<TValue>* values) const;
    /// Calls visit(name, values) for every section in file order, values as ReadValues gives
    /// them; stops when visit returns false. The store may change inside visit, as long as no
    /// section is added: the views are then no longer valid.
    void ForEachSectionValues(
        const std::function<bool(std::string_view name, const std::vector<TValue>& values)>& visit) const;
    /// The smallest n >= 0 such that no section is named by the decimal text of n. Amortised
    /// constant time: the store remembers how far it has looked and which such names were erased.
    long long LowestFreeNumber() const;

    bool ValueExists(std::string_view section, std::string_view key) const;
    /// The value of the key, or nothing when it is missing; valid until the store changes.
    std::optional<std::string_view> FindValue(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    /// Decimal, or hexadecimal after "0x" in any case; any other text gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    /// The stored integer is non-zero; the default when the key is missing or not a number.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, long long value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    /// Writes "dd.mm.yyyy"; the time of day is not stored.
    void WriteDate(std::string_view section, std::string_view key, TDateTime value);
    /// Writes the values in order, with the same result as WriteString for each in turn. A section
    /// that does not exist yet gets its lines as one text, without a line table of its own: the
    /// many new sections of an import cost one append each.
    void WriteValues(std::string_view section, std::span<const TValue> values);
    /// Room for this many more sections and bytes of written text, so that adding many sections
    /// grows the tables once.
    void ReserveForWrites(size_t sections, size_t bytes);
    /// Appends a line as it stands (for copying sections between files).
    void AppendLine(std::string_view section, std::string_view line);

    void EraseSection(std::string_view section);
    /// Gives a section exactly these lines, as ReadSectionLines read them, keeping its place in
    /// the file (a missing section is added at the end; no lines erase it): takes a section back
    /// to what it held before a change that could not be saved.
    void ReplaceSectionLines(std::string_view section, std::span<const std::string> lines);
    void DeleteKey(std::string_view section, std::string_view key);

    /// True when the store holds changes that are not on disk.
    bool Modified() const { return modified_; }

    /// Writes the store to its file when it holds changes, atomically. Returns false and fills
    /// the error text when that fails, or when the file on disk is no longer the one this store
    /// read or wrote (another program changed it: it is not overwritten); the changes then stay
    /// in memory and are written at the next write-back.
    bool UpdateFile(std::string* error = nullptr);

    /// The first half of a write-back that commits several files together: when the store
    /// holds changes, writes them to a synced temporary file beside the file (file->TempPath())
    /// without replacing it. False with the error text as UpdateFile. Nothing is begun when the
    /// store holds no changes or is read-only.
    bool PrepareWrite(TAtomicFile* file, std::string* error);
    /// The second half, after the caller published the prepared file: the store is saved.
    void FinishWrite(const TAtomicFile& file);

    /// Stores whose files must change together: every write-back of this store (UpdateFile, a
    /// write-back point) runs the commit given instead, which writes the whole group.
    void SetGroupCommit(std::function<bool(std::string* error)> commit) { group_commit_ = std::move(commit); }

    /// Write-backs without syncing to disk (TAtomicFile::SkipSync), for a file whose loss in a
    /// power cut costs nothing but a repeated notice.
    void SetSyncOnWrite(bool sync) { sync_on_write_ = sync; }

    /// A read-only store skips every write-back silently (another process owns the folder);
    /// its changes stay in memory.
    void SetReadOnly(bool read_only) { read_only_ = read_only; }
    bool ReadOnly() const { return read_only_; }

    /// A write-back point: UpdateFile, unless a TDeferredWriteBack holds write-backs off.
    bool WriteBackPoint(std::string* error = nullptr);

    /// The whole file text as a write-back would produce it.
    std::string ToText() const;

    /// Permission bits (before the umask) of the file when the first write-back creates it; with
    /// force, of every write-back (a file holding a password stays private whatever it had).
    void SetNewFileMode(unsigned mode, bool force = false) {
        new_file_mode_ = mode;
        force_file_mode_ = force;
    }

  private:
    friend class TDeferredWriteBack;
    struct Line;
    struct LineTable;
    struct Section;

    std::string_view LineText(const Line& line) const;
    std::string_view KeyOf(const Line& line) const;
    Line MakeLine(std::string_view text);
    void NoteSectionName(std::string_view name);
    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;
    Section& SectionForWrite(std::string_view name);
    std::string_view BodyBuffer(const Section& section) const;
    LineTable& Materialize(const Section& section) const;
    long long FindKey(const Section& section, std::string_view key) const;
    const std::vector<Line>& ReadCache(const Section& section, std::vector<TValue>* values) const;
    void SectionValues(const Section& section, std::vector<TValue>* values) const;
    bool HasLines(const Section& section) const;
    std::optional<std::string_view> FindLineText(std::string_view section, std::string_view key) const;
    template <typename Visit>
    void ForEachLine(const Section& section, Visit visit) const;
    void Clear();
    template <typename Sink>
    void WriteTo(Sink& sink) const;

    std::string path_;
    std::string base_;   // the file text as read; lines point into it
    std::string extra_;  // texts written since
    std::vector<Section> sections_;
    TFoldedIndex section_index_;
    size_t live_sections_ = 0;
    mutable size_t last_section_ = SIZE_MAX;  // the section found last
    // The lines of the small, unchanged section read last (sections are read key after key).
    mutable std::vector<Line> read_cache_;
    mutable size_t read_cache_section_ = SIZE_MAX;
    // Every decimal section name below free_frontier_ exists or is in free_holes_.
    mutable long long free_frontier_ = 0;
    mutable std::set<long long> free_holes_;
    // No section was ever named by the decimal text of a number above this one, so the search
    // for a free number needs no look-up beyond it.
    long long numbered_top_ = -1;
    bool modified_ = false;
    int deferred_ = 0;
    unsigned new_file_mode_ = 0666;
    bool force_file_mode_ = false;
    bool read_only_ = false;
    bool sync_on_write_ = true;
    std::function<bool(std::string*)> group_commit_;
    TFileIdentity on_disk_;  // the file as read or last written
};

/// An integer value as the store reads it: decimal with an optional sign, or hexadecimal after
/// "0x" in any case (wrapping into 32 bits); nothing for any other text.
std::optional<int> ParseIniInteger(std::string_view text);

/// Holds off a store's write-back points while it lives; when the last one ends the store is
/// written back if changed. Long operations (loading every entry, imports) use it so that a
/// file is written once per operation, not once per repaired entry.
class TDeferredWriteBack {
  public:
    explicit TDeferredWriteBack(TIniStore& store);
    ~TDeferredWriteBack();
    TDeferredWriteBack(const TDeferredWriteBack&) = delete;
    TDeferredWriteBack& operator=(const TDeferredWriteBack&) = delete;

    /// Ends the deferral now and writes back; false with the error text when writing fails.
    bool Finish(std::string* error = nullptr);

  private:
    TIniStore* store_;
};

}  // namespace tw
