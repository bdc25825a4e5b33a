#include "core/entries/entries.h"

#include <charconv>

#include "core/entries/entry_files.h"
#include "core/entries/remember_read_ahead.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/files.h"
#include "core/text/messages.h"
#include "core/text/quiet_read.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

std::optional<int> SectionId(const std::string& name) {
    int id = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
    if (ec != std::errc() || end != name.data() + name.size() || id < 0) return std::nullopt;
    // "05" or "+5" would be read as entry 5 but name another section than the entry's own.
    if (std::to_string(id) != name) return std::nullopt;
    return id;
}

}  // namespace

long long TTWEntries::IndexOfId(int id) const {
    auto hit = last_index_.find(id);
    return hit == last_index_.end() ? -1 : static_cast<long long>(hit->second);
}

TTWEntry* TTWEntries::FindId(int id) {
    long long i = IndexOfId(id);
    return i < 0 ? nullptr : entries_[static_cast<size_t>(i)].get();
}

const TTWEntry* TTWEntries::FindId(int id) const { return const_cast<TTWEntries*>(this)->FindId(id); }

bool TTWEntries::NameExists(const std::string& name) const {
    for (const auto& entry : entries_)
        if (SameTextAscii(entry->Name, name)) return true;
    return false;
}

void TTWEntries::Index(size_t position) {
    auto [slot, added] = last_index_.insert_or_assign(entries_[position]->Id, position);
    if (!added) ++duplicates_;
}

template <typename ReadOne>
bool TTWEntries::Load(TIniStore& entries_ini, const std::vector<std::string>& names, size_t count,
                      const TProgress& progress, ReadOne read_one) {
    Clear();
    entries_.reserve(names.size());
    last_index_.reserve(names.size());
    std::vector<std::optional<int>> ids(count);
    for (size_t i = 0; i < count; ++i) ids[i] = SectionId(names[i]);
    std::optional<TRememberReadAhead> ahead;
    if constexpr (ReadOne::kReadsAhead) ahead.emplace(read_one.Reminders(), ids);
    for (size_t i = 0; i < count; ++i) {
        const std::string& name = names[i];
        entries_ini.WriteBackPoint();
        const std::optional<int>& id = ids[i];
        if (!id) {
            if (AbandonQuietRead()) return false;
            // Not a section the program writes; it stays in the file and is not shown.
            ShowError(GetText(kTextErrorInEntry) + " \"" + name + "\"");
            continue;
        }
        auto entry = std::make_unique<TTWEntry>();
        TReadEntryResult result = read_one(*entry, *id, ahead ? ahead->Settings(i) : nullptr);
        if (result == TReadEntryResult::Valid) {
            entries_.push_back(std::move(entry));
            Index(entries_.size() - 1);
        } else if (read_one.StopsOnInvalid) {
            return false;
        }
        if (progress) progress();
    }
    return true;
}

namespace {

// The readers of one entry for Load; known is what TRememberReadAhead read of the reminder
// settings in the store Reminders() gives (nullptr: read them here). Only stores that nothing
// else reads meanwhile are read ahead (kReadsAhead): the program's own files may be read by
// whatever the window messages handled during a load set off.
struct ReadOwn {
    TTWIniFiles* Files;
    static constexpr bool StopsOnInvalid = true;
    static constexpr bool kReadsAhead = false;
    TReadEntryResult operator()(TTWEntry& entry, int id, const TRememberSettings* known) const {
        return ReadEntry(entry, id, *Files, known);
    }
};

struct ReadOther {
    TIniStore* Entries;
    TIniStore* Reminders_;
    static constexpr bool StopsOnInvalid = false;
    static constexpr bool kReadsAhead = true;  // the unpacked files of an archive
    TIniStore& Reminders() const { return *Reminders_; }
    TReadEntryResult operator()(TTWEntry& entry, int id, const TRememberSettings* known) const {
        return ReadEntry(entry, id, *Entries, *Reminders_, known);
    }
};

// Reads an entry of the program's own files as ReadOwn does, for a quiet reading: an invalid
// entry ends it (the usual loading moves the entry aside and reports it).
struct ReadOwnQuietly {
    TIniStore* Entries;
    TIniStore* Reminders_;
    static constexpr bool StopsOnInvalid = true;
    static constexpr bool kReadsAhead = true;  // the stores read ahead of the start
    TIniStore& Reminders() const { return *Reminders_; }
    TReadEntryResult operator()(TTWEntry& entry, int id, const TRememberSettings* known) const {
        const TReadEntryResult result = ReadEntry(entry, id, *Entries, *Reminders_, known);
        // Loading the own files forgets a picture that is no longer there.
        if (!entry.Image.empty() && !FileExists(entry.Image)) entry.Image.clear();
        return result;
    }
};

void ReportWriteError(bool ok, const std::string& error) {
    if (!ok) ShowError(error);
}

}  // namespace

bool TTWEntries::LoadEntries(TTWIniFiles& files, const TProgress& progress) {
    return LoadEntries(files, {}, progress);
}

bool TTWEntries::LoadEntries(TTWIniFiles& files, std::vector<std::unique_ptr<TTWEntry>> written,
                             const TProgress& progress) {
    // The written entries must be the last sections, in their order; else all are read.
    const std::vector<std::string> names = files.EntriesIni.ReadSections();
    bool at_end = written.size() <= names.size();
    for (size_t i = 0; at_end && i < written.size(); ++i)
        at_end = names[names.size() - written.size() + i] == std::to_string(written[i]->Id);
    if (!at_end) written.clear();
    bool completed;
    {
        // Repairs made while loading reach the disk once per file, when loading ends.
        TDeferredWriteBack entries_write(files.EntriesIni), options_write(files.EOptionsIni);
        completed = Load(files.EntriesIni, names, names.size() - written.size(), progress, ReadOwn{&files});
        for (size_t i = 0; completed && i < written.size(); ++i) {
            completed = AddWritten(std::move(written[i]), files);
            if (progress) progress();
        }
        if (!completed) return false;
        // Complete before the write-backs: what follows a commit of the files may read the list.
        complete_ = true;
        std::string error;
        ReportWriteError(entries_write.Finish(&error), error);
        ReportWriteError(options_write.Finish(&error), error);
    }
    return completed;
}

bool TTWEntries::LoadEntriesQuietly(TIniStore& entries, TIniStore& reminders) {
    TQuietRead quiet;
    const std::vector<std::string> names = entries.ReadSections();
    const bool completed = Load(entries, names, names.size(), {}, ReadOwnQuietly{&entries, &reminders});
    if (completed && !quiet.Abandoned()) {
        complete_ = true;
        return true;
    }
    Clear();
    return false;
}

void TTWEntries::LoadEntries(TIniStore& entries, TIniStore& reminders, const TProgress& progress) {
    TDeferredWriteBack entries_write(entries), options_write(reminders);
    const std::vector<std::string> names = entries.ReadSections();
    Load(entries, names, names.size(), progress, ReadOther{&entries, &reminders});
}

long long TTWEntries::NextFreeId(const TIniStore& entries_ini) { return entries_ini.LowestFreeNumber(); }

bool TTWEntries::AddEntry(int id, TTWIniFiles& files) {
    auto entry = std::make_unique<TTWEntry>();
    if (ReadEntry(*entry, id, files) != TReadEntryResult::Valid) return false;
    entries_.push_back(std::move(entry));
    Index(entries_.size() - 1);
    return true;
}

bool TTWEntries::AddWritten(TTWEntry entry, TTWIniFiles& files) {
    return AddWritten(std::make_unique<TTWEntry>(std::move(entry)), files);
}

bool TTWEntries::AddWritten(std::unique_ptr<TTWEntry> entry, TTWIniFiles& files) {
    if (!WrittenEntryAsRead(*entry)) return AddEntry(entry->Id, files);
    // Reading passes the write-back points of both files; outside a deferral they write.
    files.EntriesIni.WriteBackPoint();
    files.EOptionsIni.WriteBackPoint();
    entries_.push_back(std::move(entry));
    Index(entries_.size() - 1);
    return true;
}

TTWEntry& TTWEntries::Append(TTWEntry entry) {
    entries_.push_back(std::make_unique<TTWEntry>(std::move(entry)));
    Index(entries_.size() - 1);
    return *entries_.back();
}

void TTWEntries::RemoveEntry(int id) {
    long long found = IndexOfId(id);
    if (found < 0) return;
    size_t index = static_cast<size_t>(found);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    last_index_.erase(id);
    // An earlier entry with the same id becomes the last one; later entries move down a place.
    for (size_t i = duplicates_ > 0 ? index : 0; i-- > 0;)
        if (entries_[i]->Id == id) {
            last_index_[id] = i;
            break;
        }
    for (size_t i = index; i < entries_.size(); ++i)
        if (last_index_[entries_[i]->Id] == i + 1) last_index_[entries_[i]->Id] = i;
}

void TTWEntries::Reserve(size_t more) {
    entries_.reserve(entries_.size() + more);
    last_index_.reserve(last_index_.size() + more);
}

std::vector<std::unique_ptr<TTWEntry>> TTWEntries::Release() {
    std::vector<std::unique_ptr<TTWEntry>> entries = std::move(entries_);
    Clear();
    return entries;
}

void TTWEntries::Clear() {
    entries_.clear();
    last_index_.clear();
    duplicates_ = 0;
    complete_ = false;
}

}  // namespace tw
